#pragma once

#include <QString>
#include <QStringList>

// How to open a text file in the user's editor: the command of $VISUAL, else
// of $EDITOR, with the file as its last argument; with neither, the desktop's
// default handler for the file.
struct TextEditorCommand {
    QString program; // empty: open the file with the default handler
    QStringList arguments;

    static TextEditorCommand forFile(const QString& filePath, const QString& visual, const QString& editor);
    // With the variables of this process.
    static TextEditorCommand forFile(const QString& filePath);
    // Starts `command` on `filePath` without waiting for it; false when it
    // could not be started.
    static bool start(const TextEditorCommand& command, const QString& filePath);
};
