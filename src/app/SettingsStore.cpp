#include "app/SettingsStore.h"

#include "support/FileWriter.h"

#include "app/SettingsDocument.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <chrono>
#include <map>
#include <sys/stat.h>

namespace {

constexpr int staleLockMs = 5000;
constexpr int lockWaitMs = 5000;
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
    SettingsDocument document;
    // A regular file that cannot be read or is not a settings file; it reads as empty.
    bool damaged = false;
};

LoadedFile load(const QString& path)
{
    LoadedFile loaded{stampOf(path), {}, false};
    if (!loaded.stamp || !loaded.stamp->isRegular)
        return loaded;
    QFile file(path);
    const auto document =
        file.open(QIODevice::ReadOnly) ? SettingsDocument::parse(file.readAll()) : std::nullopt;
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

    const SettingsDocument& current();
    std::optional<QString> rawValue(const QString& section, const QString& key);
    void write(const QString& section, const QString& key, const QString& rawValue);
};

const SettingsDocument& SettingsStore::Impl::current()
{
    const auto stamp = stampOf(path);
    const bool recentlyChanged = stamp && stamp->modifiedNs > cachedAtNs - timestampSlackNs;
    if (!cache || cache->stamp != stamp || recentlyChanged) {
        cachedAtNs = nowNs();
        cache = load(path);
    }
    return cache->document;
}

std::optional<QString> SettingsStore::Impl::rawValue(const QString& section, const QString& key)
{
    return current().rawValue(section, key);
}

void SettingsStore::Impl::write(const QString& section, const QString& key, const QString& rawValue)
{
    overrides.erase(overrideKey(section, key));
    cache.reset();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    // The lock makes read-change-write one step against other instances.
    QLockFile lock(path + ".lock");
    lock.setStaleLockTime(staleLockMs);
    if (!lock.tryLock(lockWaitMs))
        return;
    LoadedFile loaded = load(path);
    if (loaded.damaged && !moveAside(path))
        return;
    if (!loaded.document.setRawValue(section, key, rawValue))
        return;
    FileWriter::replace(path, loaded.document.toBytes());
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
    return raw ? SettingsDocument::decodeText(*raw).value_or(defaultValue) : defaultValue;
}

void SettingsStore::writeInt(const QString& section, const QString& key, int value)
{
    d->write(section, key, SettingsDocument::encodeInt(value));
}

void SettingsStore::writeText(const QString& section, const QString& key, const QString& value)
{
    d->write(section, key, SettingsDocument::encodeText(value));
}

void SettingsStore::setOverride(const QString& section, const QString& key, const QString& value)
{
    d->overrides[overrideKey(section, key)] = value;
}
