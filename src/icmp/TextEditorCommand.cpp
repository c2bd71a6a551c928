/*
 * Chooses the program that opens a text file and launches it: forFile() builds the command from
 * the two variables, and start() runs it detached or hands the file to the desktop when no program
 * is set.
 */
#include "icmp/TextEditorCommand.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

TextEditorCommand TextEditorCommand::forFile(const QString& filePath, const QString& visual,
                                             const QString& editor)
{
    for (const QString& variable : {visual, editor}) {
        // "myedit -w" gives the program myedit with the arguments -w and the file; an unset or
        // blank variable gives no words, and the next one is tried.
        QStringList words = QProcess::splitCommand(variable);
        if (words.isEmpty())
            continue;
        TextEditorCommand command;
        command.program = words.takeFirst();
        command.arguments = words << filePath;
        return command;
    }
    return {};
}

TextEditorCommand TextEditorCommand::forFile(const QString& filePath)
{
    return forFile(filePath, qEnvironmentVariable("VISUAL"), qEnvironmentVariable("EDITOR"));
}

bool TextEditorCommand::start(const TextEditorCommand& command, const QString& filePath)
{
    if (command.program.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
    return QProcess::startDetached(command.program, command.arguments);
}
