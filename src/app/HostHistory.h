#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class PageView;
class WriteReporter;

// The earlier entries of one input field, kept in a history file of CR LF lines,
// oldest first. In memory the entries are newest first, as the field's drop-down
// list shows them.
class HostHistory {
public:
    static constexpr int kMaxLoadedLines = 100;
    static constexpr int kMaxEntryLength = 511;

    // The contents of a file, or the cause why reading failed.
    struct FileRead {
        bool opened = false;
        QByteArray contents;
        int error = 0; // errno of a failed read; 0 when the whole file was read
    };

    // `reporter` (if any) hears how each write of the file went.
    explicit HostHistory(QString filePath, WriteReporter* reporter = nullptr);

    const QString& filePath() const { return filePath_; }
    const QStringList& entries() const { return entries_; }

    // Fills the entries from the newest lines of the file. A file that cannot be
    // opened loads nothing, silently. A read error beeps and shows its cause in a
    // stop box with `caption` on `view` (if any). Returns false when not opened.
    bool load(PageView* view, const QString& caption);

    // Records `text` (already trimmed) when it is not empty, holds no line break
    // and is not yet an entry (letter case ignored): appended to the file,
    // inserted as the newest entry. Returns true when it was inserted.
    bool add(const QString& text, bool historyEnabled);

    bool contains(const QString& text) const { return entries_.contains(text, Qt::CaseInsensitive); }

    // The entries of file contents in file order, as their bytes: each line up
    // to its CR, empty lines skipped, lines longer than kMaxEntryLength
    // characters split. The bytes between an entry's CR and the line feed stay
    // with it, so an entry written back is its line as it was.
    static QList<QByteArray> splitEntries(const QByteArray& contents);
    // The text the field shows for an entry of splitEntries().
    static QString entryText(const QByteArray& entry);
    // The texts of splitEntries().
    static QStringList parseLines(const QByteArray& contents);
    // Drops lines from the start until at most `maxLineFeeds` line feeds are left.
    static QByteArray keepNewestLines(const QByteArray& contents, int maxLineFeeds);
    static FileRead readFile(const QString& filePath);
    // The message for a failed file operation, by its errno cause.
    static QString errorText(int error);

private:
    QString filePath_;
    WriteReporter* reporter_;
    QStringList entries_;
};
