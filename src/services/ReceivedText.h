#pragma once

#include <QByteArray>
#include <QString>

// A reply's bytes as text for the results, chunk by chunk: line ends made
// CR LF (LF, CR and CR LF each become one), NUL bytes dropped, UTF-8 decoded.
// A CR LF pair or a UTF-8 character split between two chunks is carried over,
// so that a reply reads the same however the network cut it.
class ReceivedText {
public:
    QString convert(const QByteArray& chunk);
    // What is still held once the reply has ended: a character cut off by the
    // end of the reply shows as U+FFFD.
    QString finish();

private:
    QByteArray undecoded_; // the start of a character split between chunks
    bool afterCR_ = false; // the reply so far ends in a CR, whose LF may come next
};
