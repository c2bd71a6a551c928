/*
 * Keeps one field's earlier entries both in memory and on disk. Loading reads the whole file, cuts
 * it down to its newest lines, splits those into entries and puts each at the front of the list,
 * without clearing the list first. Adding checks the text against that list, hands it to the file
 * writer and then puts it at the front.
 */
#include "app/HostHistory.h"

#include "app/PageView.h"
#include "app/WriteReporter.h"
#include "support/SupportLibrary.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

HostHistory::HostHistory(QString filePath, WriteReporter* reporter)
    : filePath_(std::move(filePath)), reporter_(reporter)
{
}

bool HostHistory::load(PageView* view, const QString& caption)
{
    const FileRead read = readFile(filePath_);
    if (!read.opened)
        return false;
    // Text read before the failure is not loaded. The result is still true, since it tells only
    // that the file was opened.
    if (read.error != 0) {
        if (view) {
            view->beep();
            view->messageBox(errorText(read.error), caption, PageView::Icon::Stop);
        }
        return true;
    }
    // File lines a, b, c end up as c, b, a, because each one goes in front of those before it.
    for (const QString& entry : parseLines(keepNewestLines(read.contents, kMaxLoadedLines)))
        entries_.prepend(entry);
    return true;
}

bool HostHistory::add(const QString& text, bool historyEnabled)
{
    // A line break would make the file hold the text as several entries.
    if (text.isEmpty() || text.contains(u'\r') || text.contains(u'\n') || contains(text))
        return false;
    // A history file that cannot be written only loses this entry; the field works on.
    const FileWriter::Result written =
        AddToDiskMRUList(filePath_, text + QStringLiteral("\r\n"), historyEnabled);
    if (reporter_)
        reporter_->note(filePath_, written);
    entries_.prepend(text);
    return true;
}

QList<QByteArray> HostHistory::splitEntries(const QByteArray& contents)
{
    QList<QByteArray> entries;
    for (QByteArray line : contents.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype cr = line.indexOf('\r');
        const qsizetype end = cr < 0 ? line.size() : cr;
        // Counted in characters: a UTF-8 continuation byte belongs to the character before it.
        qsizetype start = 0;
        int characters = 0;
        for (qsizetype i = 0; i < end; ++i) {
            if ((line[i] & 0xC0) == 0x80)
                continue;
            // The cut falls before the first byte of the next character, so a line of 600 ASCII
            // letters gives entries of 511 and 89.
            if (characters == kMaxEntryLength) {
                entries.append(line.mid(start, i - start));
                start = i;
                characters = 0;
            }
            ++characters;
        }
        // An empty line, or one that begins with a CR, has nothing before `end` and gives no
        // entry. Otherwise the last piece runs past `end` to keep the bytes after the CR.
        if (start < end)
            entries.append(line.mid(start));
    }
    return entries;
}

QString HostHistory::entryText(const QByteArray& entry)
{
    const qsizetype cr = entry.indexOf('\r');
    return QString::fromUtf8(cr < 0 ? entry : entry.left(cr));
}

QStringList HostHistory::parseLines(const QByteArray& contents)
{
    QStringList texts;
    for (const QByteArray& entry : splitEntries(contents))
        texts.append(entryText(entry));
    return texts;
}

QByteArray HostHistory::keepNewestLines(const QByteArray& contents, int maxLineFeeds)
{
    // With 103 line feeds and a limit of 100, `start` moves past the third. An unterminated last
    // line is not counted and stays as well.
    qsizetype excess = contents.count('\n') - maxLineFeeds;
    qsizetype start = 0;
    while (excess-- > 0)
        start = contents.indexOf('\n', start) + 1;
    return contents.mid(start);
}

HostHistory::FileRead HostHistory::readFile(const QString& filePath)
{
    FileRead result;
    const int fd = ::open(QFile::encodeName(filePath).constData(), O_RDONLY | O_CLOEXEC);
    // `error` stays 0 here, so callers must test `opened` first.
    if (fd < 0)
        return result;
    result.opened = true;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            result.contents.append(buffer, n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // An interrupted read is tried again. Any other cause is saved before close(), which
            // may change errno.
            result.error = errno;
            break;
        }
    }
    ::close(fd);
    return result;
}

QString HostHistory::errorText(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("The file could not be found.");
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return QStringLiteral("All or part of the path is invalid.");
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return QStringLiteral("The file could not be accessed.");
    case EIO:
        return QStringLiteral("There was a hardware error.");
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // over the file size limit: no room for it, as on a full disk
        return QStringLiteral("Disk is full.");
    default:
        return QStringLiteral("Unknown disk error.");
    }
}
