// The hosts file's reader and its presence test. An entry the scan appends is
// found there afterwards, whatever the file held before (up to a zero byte,
// where reading stops), so that a second scan does not add it again; and what
// Verify shows of a line is the line's own text on one line. The input is an
// address and a name, then the file.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "icmp/HostsFile.h"

using FuzzCheck::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint32_t address = input.takeUint32();
    const QString name = input.takeText();
    const QByteArray contents = input.rest();

    for (const HostsFile::Line& line : HostsFile::parseLines(contents)) {
        require(!line.address.isEmpty() || line.names.empty(), "names follow an address");
        std::vector<QByteArray> tokens = line.names;
        tokens.push_back(line.address);
        for (const QByteArray& token : tokens) {
            require(!token.contains('\n') && !token.contains('\r') && !token.contains('#') &&
                        !token.contains(' ') && !token.contains('\t') && !token.contains('\0'),
                    "a token holds no line end, comment, blank or zero byte");
        }
    }
    for (const HostsFile::VerifyEntry& entry : HostsFile::verifyEntries(contents)) {
        const QString text = HostsFile::entryText(entry) + HostsFile::attemptStatus(1, entry);
        require(!text.contains(u'\n') && !text.contains(u'\r'), "a Verify line is one line");
    }

    if (!HostsFile::isValidHostName(name) || contents.contains('\0'))
        return 0;
    const QByteArray marked = contents + HostsFile::markerBytes(contents);
    const QByteArray added = marked + HostsFile::entryBytes(marked, address, name);
    require(added.startsWith(contents), "the scan only appends");
    require(HostsFile::holds(added, address, name), "an appended entry is found");
    require(HostsFile::holds(added, address, name.toUpper()) &&
                HostsFile::holds(added, address, name.toLower()),
            "an appended entry is found in any letter case");
    return 0;
}
