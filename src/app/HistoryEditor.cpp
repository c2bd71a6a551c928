/*
 * Splits a history file into entries, lets the newest be reordered or removed in memory, and
 * writes them back on request. The constructor reads the file and parts its entries into hidden
 * and shown; the edits touch only the shown list, through one selected index, and save() joins
 * both lists again in file order. Nothing reaches the disk before save().
 */
#include "app/HistoryEditor.h"

#include "app/HostHistory.h"

#include "support/FileLock.h"
#include "support/FileWriter.h"

HistoryEditor::HistoryEditor(QString filePath) : filePath_(std::move(filePath))
{
    if (filePath_.isEmpty())
        return;
    const HostHistory::FileRead read = HostHistory::readFile(filePath_);
    if (!read.opened || read.error != 0)
        return;
    const QList<QByteArray> lines = HostHistory::splitEntries(read.contents);
    // With 150 entries the first 49 are hidden and 101 are shown; with 101 or fewer none is
    // hidden.
    const qsizetype firstShown = qMax<qsizetype>(0, lines.size() - kMaxShown);
    hidden_ = lines.mid(0, firstShown);
    for (qsizetype i = firstShown; i < lines.size(); ++i)
        shown_.prepend(lines[i]);
}

QStringList HistoryEditor::entries() const
{
    QStringList texts;
    for (const QByteArray& entry : shown_)
        texts.append(HostHistory::entryText(entry));
    return texts;
}

void HistoryEditor::select(int index)
{
    selected_ = index >= 0 && index < shown_.size() ? index : -1;
}

void HistoryEditor::moveUp()
{
    if (selected_ > 0)
        swapSelectedWith(selected_ - 1);
}

void HistoryEditor::moveDown()
{
    if (selected_ >= 0 && selected_ + 1 < shown_.size())
        swapSelectedWith(selected_ + 1);
}

void HistoryEditor::remove()
{
    if (selected_ < 0)
        return;
    shown_.removeAt(selected_);
    // The same index now names the next older entry; removing the oldest one clears the selection.
    select(selected_);
}

void HistoryEditor::swapSelectedWith(int other)
{
    shown_.swapItemsAt(selected_, other);
    selected_ = other;
}

std::optional<QString> HistoryEditor::save() const
{
    if (filePath_.isEmpty())
        return std::nullopt;
    QByteArray contents;
    for (const QByteArray& entry : hidden_)
        contents += entry + "\r\n";
    // The shown list is newest first, so it is walked backwards to write the oldest line first.
    for (auto it = shown_.crbegin(); it != shown_.crend(); ++it)
        contents += *it + "\r\n";

    // Under the lock of AddToDiskMRUList: an entry another instance adds at
    // the same moment then lands in the edited file instead of undoing the edit.
    const FileLock lock(FileLock::pathFor(filePath_));
    const FileWriter::Result written = FileWriter::replace(filePath_, contents);
    if (written)
        return std::nullopt;
    if (written.couldNotOpen)
        return QStringLiteral("Error: Cannot access file %1.").arg(filePath_);
    return HostHistory::errorText(written.osError);
}
