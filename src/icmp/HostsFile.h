#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <vector>

// The hosts file's text, taken apart and put together: pure functions on the
// file's bytes, no file access (HostsFileStore does that).
class HostsFile {
public:
    // A line's text is cut after this many characters; the reader takes one
    // more, drops it, and reads the rest of a longer line as the next line.
    static constexpr int kMaxLineLength = 511;
    // A name written into the file is at most this long.
    static constexpr int kMaxNameLength = 255;

    // One line as the reader takes it apart: spaces trimmed, the comment from
    // "#" on dropped, then split at white space into the address token and the
    // names that follow it. Blank and comment-only lines have no tokens.
    struct Line {
        QByteArray address;
        std::vector<QByteArray> names;
    };
    // Every line of the file, the last one too when it has no line end. A
    // carriage return ends a line's text; reading stops at a zero byte.
    static std::vector<Line> parseLines(QByteArrayView contents);

    // True when a line's address is `address` and one of its names is `name`,
    // ignoring case. Addresses compare as numbers, so "10.0.0.1" never stands
    // for "10.0.0.12".
    static bool holds(QByteArrayView contents, std::uint32_t address, const QString& name);

    // A name that may go into the file: 1 to kMaxNameLength printable ASCII
    // characters, no white space and no "#", so that no answer of a name
    // server can add a line or a comment to the file.
    static bool isValidHostName(const QString& name);

    // The bytes to append to `contents` for the scan's marker line, and for
    // the entry of `address` with `name` (a valid host name): the address, four
    // spaces and the name, then the same in capitals when that differs. Each
    // line ends in LF; when the file's last line has none, one goes first.
    static QByteArray markerBytes(QByteArrayView contents);
    static QByteArray entryBytes(QByteArrayView contents, std::uint32_t address, const QString& name);

    // An address of the file that Verify pings: the line's address as a number,
    // and its first two tokens as the file has them (the name may be empty).
    struct VerifyEntry {
        std::uint32_t address = 0;
        QString addressToken;
        QString nameToken;
    };
    // The lines Verify pings, in file order: those whose address token is a
    // dotted IPv4 address (IPv6 lines and others are skipped).
    static std::vector<VerifyEntry> verifyEntries(QByteArrayView contents);

    // Verify's results: the entry's line as it starts ("address<TAB>name"), its
    // verdict that ends it, and the status line of attempt `attempt`.
    static QString entryText(const VerifyEntry& entry);
    static QString verdictText(bool answered);
    static QString attemptStatus(int attempt, const VerifyEntry& entry);
};
