// A history file as the input field and the history file editor read it. The
// field shows each entry as one line of text, and the editor, opened and
// closed with OK, or after moving and deleting entries, writes back every
// entry it did not delete with its bytes as they were. The input is a few
// editing steps, then the file.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "app/HistoryEditor.h"
#include "app/HostHistory.h"

#include <QFile>
#include <QTemporaryDir>

using FuzzCheck::require;

namespace {

void checkEntries(const QByteArray& contents)
{
    const QList<QByteArray> entries = HostHistory::splitEntries(contents);
    for (const QByteArray& entry : entries) {
        require(!entry.isEmpty() && !entry.contains('\n') && !entry.startsWith('\r'),
                "an entry is part of one line");
        const QString text = HostHistory::entryText(entry);
        require(!text.isEmpty() && !text.contains(u'\r') && !text.contains(u'\n'),
                "an entry shows as one line");
    }
    QByteArray written;
    for (const QByteArray& entry : entries)
        written += entry + "\r\n";
    require(HostHistory::splitEntries(written) == entries, "entries written back read as the same entries");

    const QByteArray newest = HostHistory::keepNewestLines(contents, HostHistory::kMaxLoadedLines);
    require(contents.endsWith(newest) && newest.count('\n') <= HostHistory::kMaxLoadedLines,
            "the newest lines are the end of the file");
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The editor on the file, with `steps` applied (select, up, down, delete);
// what it saves holds the hidden entries, then the shown ones oldest first.
void checkEditor(const QByteArray& contents, const QByteArray& steps)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.dat"));
    QFile file(path);
    require(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size(),
            "the file is written");
    file.close();

    HistoryEditor editor(path);
    const QList<QByteArray> entries = HostHistory::splitEntries(contents);
    require(editor.hiddenCount() + editor.entries().size() == entries.size(), "the editor holds every entry");
    qsizetype deleted = 0;
    for (const char step : steps) {
        switch (static_cast<std::uint8_t>(step) % 4) {
        case 0:
            editor.select(static_cast<std::uint8_t>(step) / 4);
            break;
        case 1:
            editor.moveUp();
            break;
        case 2:
            editor.moveDown();
            break;
        case 3:
            deleted += editor.selected() >= 0 ? 1 : 0;
            editor.remove();
            break;
        }
    }
    const QStringList shown = editor.entries();
    require(!editor.save().has_value(), "the edited file is written");
    const QList<QByteArray> saved = HostHistory::splitEntries(readAll(path));
    require(saved.size() == entries.size() - deleted, "only deleted entries are gone");
    require(saved.mid(0, editor.hiddenCount()) == entries.mid(0, editor.hiddenCount()),
            "the hidden entries stay as they were, first");
    QStringList savedShown;
    for (qsizetype i = saved.size() - 1; i >= editor.hiddenCount(); --i)
        savedShown << HostHistory::entryText(saved[i]);
    require(savedShown == shown, "the shown entries are saved in their order");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const QByteArray steps = input.takePiece();
    const QByteArray contents = input.rest();
    checkEntries(contents);
    checkEditor(contents, steps);
    return 0;
}
