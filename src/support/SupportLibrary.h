#pragma once

// Shared operations that every tab uses: checksum, text conversion, history
// and log files, saving and copying through the page's view.

#include "support/FileWriter.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class PageView;

// Internet checksum (RFC 1071) of `lengthBytes` bytes starting at `words`, ready to
// be stored unchanged into a header (it is in the same byte order as the data).
std::uint16_t in_cksum(const std::uint16_t* words, int lengthBytes);

// Received bytes as text with CR LF line ends: LF, CR and CR LF each become CR LF;
// NUL bytes are dropped. The result is at most twice as long as the input.
// `afterCR` carries a CR LF split between two pieces of one text: on entry, true
// when the piece before ended in a CR (so a leading LF completes that line end);
// on return, whether this piece does. Null: the input stands alone.
QByteArray CleanupUNIXText(const QByteArray& input, bool* afterCR = nullptr);

// Adds `entry` (ending in "\r\n") at the end of the history file at `filePath`,
// keeping the newest 100 entries; blank lines are dropped, the other lines kept
// as they are. Stores nothing when `historyEnabled` is false. The file is
// replaced atomically under the lock "<file>.lock", so that instances adding at
// the same time all keep their entries. Says why when it could not be written;
// the file is then as it was.
FileWriter::Result AddToDiskMRUList(const QString& filePath, const QString& entry, bool historyEnabled);

// Appends `text` to the log at `filePath`, creating it, under the lock
// "<file>.lock". Says why on failure, and then the log is as it was before.
FileWriter::Result LogToFile(const QString& filePath, const QString& text);

// Asks the view for a file name and, once the user has chosen one, writes `text`
// into it exactly, atomically. Returns at once; `done` (if any) then learns
// whether the text was saved: false when the user cancelled or the write failed,
// and a failed write has been reported through the view's message box.
void SaveToDisk(PageView& view, const QString& caption, const QString& text,
                std::function<void(bool saved)> done = {});

// Puts `text` on the clipboard as plain text.
void CopyTextToClipboard(PageView& view, const QString& text);

// Code of the running system, nonzero. On this platform setting the clock needs
// administrator (root) privileges, so it is the code that says so.
constexpr std::uint32_t kOsCodeClockNeedsPrivileges = 0x98765432u;
constexpr std::uint32_t kOsCodeClockSetFailed = 0x23456789u;
std::uint32_t IDOperatingSystem();

// Version text of this library.
QString GetDUDEVERE_DLLVersion();
