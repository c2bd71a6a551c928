// The main of a fuzz target built without libFuzzer: it runs the target on
// each file given, and on each file of a folder given, so that a corpus or a
// crash found elsewhere replays in any build.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool replayFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    // Named first, so that a broken invariant is seen to be this file's.
    std::fprintf(stderr, "%s\n", qPrintable(path));
    const QByteArray bytes = file.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QStringList files{path};
        if (QFileInfo(path).isDir()) {
            files.clear();
            for (const QFileInfo& entry : QDir(path).entryInfoList(QDir::Files, QDir::Name))
                files << entry.filePath();
            if (files.isEmpty()) {
                std::fprintf(stderr, "no files in %s\n", qPrintable(path));
                return 2;
            }
        }
        for (const QString& file : files) {
            if (!replayFile(file))
                return 2;
        }
    }
    return 0;
}
