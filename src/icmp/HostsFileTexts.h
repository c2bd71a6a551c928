#pragma once

// The texts of the hosts file tools, kept together. Results texts end lines in
// CR LF; the lines written into the file itself end in LF (see HostsFile).
namespace HostsFileTexts {
inline constexpr const char* kNoFolder = "Error locating hosts file directory/folder."; // 57524
inline constexpr const char* kCannotOpenForMarker =
    "Unable to open hosts file. Uncheck the \"Add responding IPs to hosts file\" button."; // 57433
inline constexpr const char* kNotFound = "Unable to open hosts file--file not found.\nIf you are using "
                                         "Windows 95, use hosts.sam to create one."; // 57459
inline constexpr const char* kEmpty = "Hosts file is 0 bytes long. Nothing to do.";  // 57458
inline constexpr const char* kNoMemory = "Cannot allocate memory for hosts file.";   // 57460

inline constexpr const char* kMarker =
    "#Lanterna IP entries entered after this point in normal and uppercase.";
inline constexpr const char* kEntrySeparator = "    ";

// Lines of the scan's results for an entry that could not be added.
inline constexpr const char* kErrorOpening = "\r\nError opening hosts file.";
inline constexpr const char* kErrorWriting = "\r\nError writing hosts file.";
inline constexpr const char* kNameRefused = "\r\nName not added to hosts file: not a valid host name.";

// Verify.
inline constexpr const char* kVerifyStatus = "Ping %1-> %2 %3";
inline constexpr const char* kVerdictOk = "\tOK\r\n";
inline constexpr const char* kVerdictNoResponse = "\tNo response\r\n";
} // namespace HostsFileTexts
