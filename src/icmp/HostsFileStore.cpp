#include "icmp/HostsFileStore.h"

#include "icmp/HostsFile.h"
#include "icmp/HostsFileTexts.h"
#include "support/FileLock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The whole file from its start; false when a read fails or it is too large.
bool readAllOf(int fd, QByteArray& contents)
{
    char chunk[8192];
    for (;;) {
        // The offset is the number of bytes held so far, so a short read is continued where it
        // ended. The caller must pass contents in empty.
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, contents.size());
        if (got < 0 && errno == EINTR)
            continue;
        // Tested before the append, so contents never grows past the limit; a file of exactly
        // kMaxReadBytes still passes.
        if (got < 0 || contents.size() + got > HostsFileStore::kMaxReadBytes)
            return false;
        if (got == 0)
            return true;
        contents.append(chunk, got);
    }
}

} // namespace

// Appends what `bytesFor` makes of the file's contents, in one write, while
// the file is locked; nothing when it makes nothing.
std::optional<HostsFileStore::WriteOutcome>
HostsFileStore::appendLocked(const std::function<QByteArray(QByteArrayView contents)>& bytesFor) const
{
    using Outcome = HostsFileStore::WriteOutcome;
    // No O_CREAT: a missing hosts file is a fault to report, not one to make.
    const Descriptor file{
        ::open(QFile::encodeName(path_).constData(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0)
        return Outcome::CouldNotOpen;
    const FileLock lock(file.fd);
    if (!lock.locked() && lock.osError() == EWOULDBLOCK)
        return std::nullopt;
    struct stat status {};
    QByteArray contents;
    if (!lock.locked() || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        !readAllOf(file.fd, contents))
        return Outcome::CouldNotOpen;

    const QByteArray bytes = bytesFor(contents);
    if (bytes.isEmpty())
        return Outcome::AlreadyPresent;
    // One write, so that the entry is whole or, cut back, not there at all.
    const ssize_t written = ::write(file.fd, bytes.constData(), bytes.size());
    if (written == bytes.size())
        return Outcome::Written;
    if (written > 0)
        (void)::ftruncate(file.fd, contents.size());
    return Outcome::WriteFailed;
}

QString HostsFileStore::systemPath()
{
    const QString overridden = qEnvironmentVariable("LANTERNA_HOSTS_FILE");
    // A variable that is set but empty counts as not set.
    return overridden.isEmpty() ? QStringLiteral("/etc/hosts") : overridden;
}

HostsFileStore::ReadResult HostsFileStore::read() const
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return {ReadResult::Outcome::CouldNotOpen, {}};
    // One byte more than allowed is asked for, since that byte alone tells a file that is too
    // large from one that just fits.
    QByteArray contents = file.read(kMaxReadBytes + 1);
    if (contents.size() > kMaxReadBytes)
        return {ReadResult::Outcome::TooLarge, {}};
    if (contents.isEmpty())
        return {ReadResult::Outcome::Empty, {}};
    return {ReadResult::Outcome::Read, std::move(contents)};
}

std::optional<HostsFileStore::WriteOutcome> HostsFileStore::tryAddMarker() const
{
    return appendLocked([](QByteArrayView contents) { return HostsFile::markerBytes(contents); });
}

std::optional<HostsFileStore::WriteOutcome> HostsFileStore::tryAddEntry(std::uint32_t address,
                                                                        const QString& name) const
{
    if (!HostsFile::isValidHostName(name))
        return WriteOutcome::NameRefused;
    return appendLocked([&](QByteArrayView contents) {
        return HostsFile::holds(contents, address, name) ? QByteArray()
                                                         : HostsFile::entryBytes(contents, address, name);
    });
}

QString HostsFileStore::resultsLine(WriteOutcome outcome)
{
    switch (outcome) {
    case WriteOutcome::CouldNotOpen:
        return QString::fromLatin1(HostsFileTexts::kErrorOpening);
    case WriteOutcome::WriteFailed:
        return QString::fromLatin1(HostsFileTexts::kErrorWriting);
    case WriteOutcome::NameRefused:
        return QString::fromLatin1(HostsFileTexts::kNameRefused);
    case WriteOutcome::Written:
    case WriteOutcome::AlreadyPresent:
        break;
    }
    return {};
}

QString HostsFileStore::outcomeName(WriteOutcome outcome)
{
    switch (outcome) {
    case WriteOutcome::Written:
        return QStringLiteral("written");
    case WriteOutcome::AlreadyPresent:
        return QStringLiteral("already_present");
    case WriteOutcome::NameRefused:
        return QStringLiteral("name_refused");
    case WriteOutcome::CouldNotOpen:
        return QStringLiteral("could_not_open");
    case WriteOutcome::WriteFailed:
        break;
    }
    return QStringLiteral("write_failed");
}
