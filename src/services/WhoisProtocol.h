#pragma once

#include <QByteArray>
#include <QString>

// The whois exchange as pure functions on texts and bytes: the header written
// above an answer, the request line and the line ends of what comes back.
class WhoisProtocol {
public:
    // The header above the answer of `server`; `proxy` empty when none is used.
    static QString header(const QString& query, const QString& server, const QString& proxy);
    // The query line: the query, "@" and the whois host when it goes through a
    // proxy, and CR LF. It is never cut short, however long its parts.
    static QByteArray request(const QString& query, const QString& whoisHost, bool throughProxy);
    // The line sent back to a question: the answer and CR LF, since a server that
    // reads lines would otherwise wait forever.
    static QByteArray answer(const QString& text);
    // One received chunk with CR LF line ends: a lone LF or a lone CR becomes
    // CR LF. `endedWithCR` carries the state from the previous chunk of the same
    // reply: a CR at the end of one chunk and the LF that begins the next are one
    // line end, not two. NUL bytes are dropped, so that they do not end the text
    // early.
    static QByteArray convertLineEnds(const QByteArray& chunk, bool* endedWithCR);
    // A question mark in a chunk may be a question the server waits to have answered.
    static bool asksQuestion(const QByteArray& chunk) { return chunk.contains('?'); }
};
