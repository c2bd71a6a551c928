#include "app/SettingsStore.h"

#include "support/FileLock.h"
#include "support/FileWriter.h"

#include "app/SettingsCatalog.h"
#include "app/SettingsDocument.h"
#include "app/WriteReporter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <chrono>
#include <map>
#include <sys/stat.h>

namespace {

// File times come from a coarse clock: a file changed within this span of our
// reading it may have changed again without a visible change of its time.
constexpr qint64 timestampSlackNs = 1'000'000'000;

// What tells one version of the file from another without reading it.
struct FileStamp {
    qint64 device = 0;
    qint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool isRegular = false;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    auto ns = [](const timespec& time) { return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec; };
    return FileStamp{qint64(info.st_dev), qint64(info.st_ino), qint64(info.st_size),
                     ns(info.st_mtim),    ns(info.st_ctim),    S_ISREG(info.st_mode)};
}

qint64 nowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

struct LoadedFile {
    std::optional<FileStamp> stamp;
    QByteArray bytes;
    SettingsDocument document;
    // A regular file that cannot be read as text; it reads as empty.
    bool damaged = false;
};

// Reads the file; bytes equal to those of `previous` keep its document, since
// parsing is the costly part and most loads find the file as it was.
LoadedFile load(const QString& path, const std::optional<LoadedFile>& previous)
{
    LoadedFile loaded{stampOf(path), {}, {}, false};
    if (!loaded.stamp || !loaded.stamp->isRegular)
        return loaded;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.damaged = true;
        return loaded;
    }
    loaded.bytes = file.readAll();
    if (previous && previous->stamp && previous->stamp->isRegular && previous->bytes == loaded.bytes) {
        loaded.document = previous->document;
        loaded.damaged = previous->damaged;
        return loaded;
    }
    const auto document = SettingsDocument::parse(loaded.bytes);
    if (document)
        loaded.document = *document;
    else
        loaded.damaged = true;
    return loaded;
}

// A damaged file is kept beside the new one, for the user to look at.
bool moveAside(const QString& path)
{
    const QString asidePath = path + ".damaged-" + QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss");
    return QFile::rename(path, asidePath);
}

// Whether the stored raw value already reads as the one to be written does, as
// a text or as an integer: then the line stays as the user wrote it.
bool readsAlike(const QString& stored, const QString& written, bool text)
{
    if (text)
        return SettingsDocument::decodeText(stored) == SettingsDocument::decodeText(written);
    const std::optional<int> number = SettingsDocument::decodeInt(stored);
    return number && number == SettingsDocument::decodeInt(written);
}

using OverrideKey = std::pair<QString, QString>;

OverrideKey overrideKey(const QString& section, const QString& key)
{
    return {section.toCaseFolded(), key.toCaseFolded()};
}

} // namespace

struct SettingsStore::Impl {
    QString path;
    std::optional<LoadedFile> cache;
    qint64 cachedAtNs = 0;
    std::map<OverrideKey, QString> overrides;
    WriteReporter* reporter = nullptr;

    const SettingsDocument& current();
    std::optional<QString> rawValue(const QString& section, const QString& key);
    void remember(LoadedFile loaded);
    void write(const QString& section, const QString& key, const QString& rawValue, bool text);
    // The write itself; nullopt when nothing was to be written.
    std::optional<FileWriter::Result> store(const QString& section, const QString& key,
                                            const QString& rawValue, bool text);
};

void SettingsStore::Impl::remember(LoadedFile loaded)
{
    cachedAtNs = nowNs();
    cache = std::move(loaded);
}

const SettingsDocument& SettingsStore::Impl::current()
{
    const auto stamp = stampOf(path);
    const bool recentlyChanged = stamp && stamp->modifiedNs > cachedAtNs - timestampSlackNs;
    if (!cache || cache->stamp != stamp || recentlyChanged)
        remember(load(path, cache));
    return cache->document;
}

std::optional<QString> SettingsStore::Impl::rawValue(const QString& section, const QString& key)
{
    return current().rawValue(section, key);
}

void SettingsStore::Impl::write(const QString& section, const QString& key, const QString& rawValue,
                                bool text)
{
    overrides.erase(overrideKey(section, key));
    const std::optional<FileWriter::Result> written = store(section, key, rawValue, text);
    if (written && reporter)
        reporter->note(path, *written);
}

std::optional<FileWriter::Result> SettingsStore::Impl::store(const QString& section, const QString& key,
                                                             const QString& rawValue, bool text)
{
    errno = 0;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return FileWriter::Result{false, true, errno, QStringLiteral("cannot make its folder")};
    // The lock makes read-change-write one step against other instances; the
    // kernel releases it with its holder, so a killed instance delays no one.
    const FileLock lock(path + ".lock");
    if (!lock.locked())
        return lock.refusal();
    LoadedFile loaded = load(path, cache);
    // Rewriting a value as it stands would only wake everyone watching the file.
    const std::optional<QString> stored = loaded.document.rawValue(section, key);
    if (!loaded.damaged && stored && readsAlike(*stored, rawValue, text)) {
        remember(std::move(loaded));
        return std::nullopt;
    }
    errno = 0;
    if (loaded.damaged && !moveAside(path)) {
        cache.reset();
        return FileWriter::Result{false, true, errno, QStringLiteral("cannot move the damaged file aside")};
    }
    if (!loaded.document.setRawValue(section, key, rawValue))
        return std::nullopt;
    const QByteArray bytes = loaded.document.toBytes();
    const FileWriter::Result written = FileWriter::replace(path, bytes);
    if (!written) {
        cache.reset();
        return written;
    }
    remember({stampOf(path), bytes, std::move(loaded.document), false});
    return written;
}

SettingsStore::SettingsStore(QString filePath) : d(new Impl{std::move(filePath), {}, 0, {}})
{
}

SettingsStore::~SettingsStore()
{
    delete d;
}

QString SettingsStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/Corvane/Lanterna 3.00.conf";
}

QString SettingsStore::filePath() const
{
    return d->path;
}

int SettingsStore::readInt(const KnownSetting& setting) const
{
    return setting.bounded(readInt(QString::fromLatin1(setting.section), QString::fromLatin1(setting.key),
                                   setting.defaultNumber));
}

int SettingsStore::readInt(const QString& section, const QString& key, int defaultValue) const
{
    const auto override = d->overrides.find(overrideKey(section, key));
    const auto raw = override != d->overrides.end() ? std::optional(override->second.trimmed())
                                                    : d->rawValue(section, key);
    return raw ? SettingsDocument::decodeInt(*raw).value_or(defaultValue) : defaultValue;
}

QString SettingsStore::readText(const QString& section, const QString& key, const QString& defaultValue) const
{
    const auto override = d->overrides.find(overrideKey(section, key));
    if (override != d->overrides.end())
        return override->second;
    const auto raw = d->rawValue(section, key);
    return raw ? SettingsDocument::decodeText(*raw) : defaultValue;
}

void SettingsStore::writeInt(const QString& section, const QString& key, int value)
{
    d->write(section, key, SettingsDocument::encodeInt(value), false);
}

void SettingsStore::writeText(const QString& section, const QString& key, const QString& value)
{
    d->write(section, key, SettingsDocument::encodeText(value), true);
}

void SettingsStore::setWriteReporter(WriteReporter* reporter)
{
    d->reporter = reporter;
}

void SettingsStore::setOverride(const QString& section, const QString& key, const QString& value)
{
    d->overrides[overrideKey(section, key)] = value;
}
