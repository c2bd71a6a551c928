/*
 * Checks how EchoStatus turns ICMP errors and local errno values into one set of status numbers,
 * and those numbers into text.
 */
#include "icmp/EchoStatus.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// An unknown code such as 12345 reads "type 0" just as success does, so the text alone can't tell
// the two apart.
TEST(EchoStatusTest, TextsWithTypeZeroForSuccessAndUnknownCodes)
{
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "type 0"},
        {11001, "Buffer to small."},
        {11003, "type 3: Host unreachable"},
        {11010, "Request timed out."},
        {11013, "type 11"},
        {11014, "type 11: Fragment reassembly time exceeded"},
        {11016, "type 4: Source quench"},
        {11050, "General failure."},
        {11255, "Pending."},
        {11023, "type 0"},
        {12345, "type 0"},
    };
    for (const auto& [status, text] : cases)
        EXPECT_EQ(EchoStatus::text(status), QString(text)) << status;
}

TEST(EchoStatusTest, IcmpErrorsMapToTheirStatus)
{
    struct Case {
        int type;
        int code;
        std::uint32_t status;
    };
    // Several errors share a status: 3/0 and 3/6 give 11002, while 3/1, 3/7 and 3/13 give 11003. A
    // redirect, 5/1, has none of its own and falls to the general failure 11050.
    const Case cases[] = {
        {11, 0, 11013}, {11, 1, 11014}, {3, 0, 11002}, {3, 1, 11003}, {3, 2, 11004},
        {3, 3, 11005},  {3, 4, 11009},  {3, 5, 11012}, {3, 6, 11002}, {3, 7, 11003},
        {3, 13, 11003}, {12, 0, 11015}, {4, 0, 11016}, {5, 1, 11050},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EchoStatus::fromIcmpError(c.type, c.code), c.status) << c.type << "/" << c.code;
}

TEST(EchoStatusTest, LocalErrorsMapToTheirStatus)
{
    EXPECT_EQ(EchoStatus::fromLocalError(ENETUNREACH), 11002u);
    EXPECT_EQ(EchoStatus::fromLocalError(EHOSTUNREACH), 11003u);
    EXPECT_EQ(EchoStatus::fromLocalError(EMSGSIZE), 11009u);
    EXPECT_EQ(EchoStatus::fromLocalError(ENOBUFS), 11006u);
    // EPERM stands for the errors without a status of their own.
    EXPECT_EQ(EchoStatus::fromLocalError(EPERM), 11050u);
}

} // namespace
