// Fuzz target of the page formatter. Built with clang it is a libFuzzer
// target (-DLANTERNA_FUZZ=ON); otherwise it replays the files given on its
// command line, for a corpus or a crash found elsewhere.
#include "services/PageFormatter.h"

#include <QFile>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const PageFormatter::Page page =
        PageFormatter::format(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    // Every line end is CR LF and no control character other than TAB is left.
    for (const QString* text : {&page.fullText, &page.plainText}) {
        for (qsizetype i = 0; i < text->size(); ++i) {
            const char16_t c = text->at(i).unicode();
            const bool lineEnd = (c == u'\r' && i + 1 < text->size() && text->at(i + 1) == u'\n') ||
                                 (c == u'\n' && i > 0 && text->at(i - 1) == u'\r');
            if ((c < 0x20 && c != u'\t' && !lineEnd) || (c >= 0x7F && c <= 0x9F))
                __builtin_trap();
        }
    }
    return 0;
}

#ifndef LANTERNA_LIBFUZZER
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        const QByteArray bytes = file.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               static_cast<std::size_t>(bytes.size()));
    }
    return 0;
}
#endif
