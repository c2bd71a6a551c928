#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Turns a web server's reply, as received, into the two texts the Get URL tab
// shows: the full text (headers and tags, line ends made CR LF, control
// characters blanked) and the plain text (the body with its tags removed).
// Pure: bytes in, texts out. The work is linear in the reply's size, and the
// texts are built in place: a large page is never held in more than a few forms.
class PageFormatter {
public:
    struct Page {
        QString fullText;
        QString plainText;
    };

    static Page format(const QByteArray& reply);
    // The reply after its header block, chunked coding undone, as format() reads it.
    static QByteArray body(const QByteArray& reply);

    // The reply split at its first empty line when it begins with "H" (an HTTP
    // status line); otherwise it has no header block. `bodyStart` is where the
    // body begins, after the empty line.
    struct Split {
        qsizetype headerEnd = 0;
        qsizetype bodyStart = 0;
    };
    static Split splitHeader(const QByteArray& reply);

    // Whether the header block says the body is in chunked coding.
    static bool isChunked(QByteArrayView header);
    // The body's length by the header block's Content-Length; -1 when it gives none.
    static qint64 contentLength(QByteArrayView header);
    // The charset named by a Content-Type header in `header`, or by a meta
    // element near the start of `body`; empty when neither names one.
    static QByteArray declaredCharset(QByteArrayView header, QByteArrayView body);
    // The body decoded: by `charset` when it is one we know, else as UTF-8 when
    // it is valid UTF-8, else as Latin-1.
    static QString decode(QByteArrayView body, const QByteArray& charset);
    // Undoes "Transfer-Encoding: chunked"; nullopt-like empty `ok` when the
    // coding is broken, and the body is then kept as it came.
    static QByteArray unchunk(const QByteArray& body, bool* ok);
    // Control characters other than TAB, CR and LF blanked, every line end CR LF.
    static QString cleanText(QStringView text);
    // The text of an HTML document with each tag, comment and declaration
    // written as two blanks, entities decoded, script and style content
    // dropped, and then cleaned as by cleanText(). CRs of `html` are passed
    // over, so CR LF line ends reach the parser as LF.
    static QString stripTags(QStringView html);
};
