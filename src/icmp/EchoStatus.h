#pragma once

#include <QString>
#include <cstdint>

// Status codes of an echo through the echo service, in the numbering of the
// platform ICMP library the tools were written for, and their texts.
namespace EchoStatus {

inline constexpr std::uint32_t kSuccess = 0;
inline constexpr std::uint32_t kBufferTooSmall = 11001;
inline constexpr std::uint32_t kNetUnreachable = 11002;
inline constexpr std::uint32_t kHostUnreachable = 11003;
inline constexpr std::uint32_t kProtocolUnreachable = 11004;
inline constexpr std::uint32_t kPortUnreachable = 11005;
inline constexpr std::uint32_t kNoResources = 11006;
inline constexpr std::uint32_t kBadOption = 11007;
inline constexpr std::uint32_t kHardwareError = 11008;
inline constexpr std::uint32_t kPacketTooBig = 11009;
inline constexpr std::uint32_t kTimedOut = 11010;
inline constexpr std::uint32_t kBadRequest = 11011;
inline constexpr std::uint32_t kBadRoute = 11012;
inline constexpr std::uint32_t kTtlExpiredTransit = 11013;
inline constexpr std::uint32_t kTtlExpiredReassembly = 11014;
inline constexpr std::uint32_t kParameterProblem = 11015;
inline constexpr std::uint32_t kSourceQuench = 11016;
inline constexpr std::uint32_t kGeneralFailure = 11050;

// The reply text of a status, "type 0" for success and for unknown codes.
QString text(std::uint32_t status);

// The status for an ICMP error message of `type` and `code` that came back
// for a request.
std::uint32_t fromIcmpError(int type, int code);

// The status for a request that failed on this host with `errnoValue`.
std::uint32_t fromLocalError(int errnoValue);

} // namespace EchoStatus
