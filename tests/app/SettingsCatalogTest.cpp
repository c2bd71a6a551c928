/*
 * Checks the table of known settings and the two places where its ranges take effect. Reading
 * through SettingsStore brings a stored or overridden number into its range, while overrideError
 * turns a bad override into a message before it is used. The first test guards the table itself,
 * since the other two rely on its names, defaults and bounds.
 */
#include "app/SettingsCatalog.h"

#include "app/SettingsStore.h"
#include "fixtures/TestFiles.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SettingsCatalog, NamesAreUniqueAndDefaultsLieInTheirRanges)
{
    QSet<QString> names;
    for (const KnownSetting& setting : SettingsCatalog::settings()) {
        const QString name = QString("%1/%2").arg(setting.section, setting.key);
        // Settings are found without regard to case, as "pingsetup" with "FREQUENCY" shows below,
        // so two names that differ just in case would collide.
        EXPECT_FALSE(names.contains(name.toCaseFolded())) << name.toStdString();
        names.insert(name.toCaseFolded());
        if (setting.isInteger()) {
            EXPECT_LE(setting.minimum, setting.maximum) << name.toStdString();
            EXPECT_TRUE(setting.inRange(setting.defaultNumber)) << name.toStdString();
        }
    }
}

TEST(SettingsCatalog, StoredValuesOutOfRangeReadAsTheNearestBoundOrTheDefault)
{
    // Numbers with a span of values go to the nearest bound: -1 packets read as 1, a length of
    // 8192 as 4000. Choices do not: TTLOption takes 0 to 2, yet 7 reads as 0 and not as 2. Text
    // that is no number ("soon") and a key absent from the file, such as AutoPingFrequency, give
    // the default.
    QTemporaryDir dir;
    const QString path = dir.path() + "/s.conf";
    ASSERT_TRUE(writeAll(path, "[PingSetup]\n"
                               "NumberOfPackets=-1\n"
                               "Frequency=0\n"
                               "PacketLength=8192\n"
                               "TTL=255\n"
                               "Timeout=soon\n"
                               "ViewType=3\n"
                               "colWidth0=-40\n"
                               "[Preferences]\n"
                               "TTLOption=7\n"
                               "SavePreviousEntries=0\n"
                               "Banner=-1\n"
                               "[NSLOOKUPSetup]\n"
                               "Timeout=0\n"
                               "Retries=0\n"));
    struct Case {
        const char* section;
        const char* key;
        int expected;
    };
    const Case cases[] = {
        {"PingSetup", "NumberOfPackets", 1}, {"PingSetup", "Frequency", 1},
        {"PingSetup", "PacketLength", 4000}, {"PingSetup", "TTL", 255},
        {"PingSetup", "Timeout", 3000},      {"PingSetup", "ViewType", 0},
        {"PingSetup", "colWidth0", 0},       {"PingSetup", "AutoPingFrequency", 30},
        {"Preferences", "TTLOption", 0},     {"Preferences", "SavePreviousEntries", 0},
        {"Preferences", "Banner", 1},        {"NSLOOKUPSetup", "Timeout", 1},
        {"NSLOOKUPSetup", "Retries", 0},
    };
    SettingsStore store(path);
    for (const Case& c : cases)
        EXPECT_EQ(store.readInt(SettingsCatalog::setting(c.section, c.key)), c.expected) << c.key;

    // A value given for the run only is held to the same range.
    store.setOverride("PingSetup", "Timeout", "99999");
    EXPECT_EQ(store.readInt(SettingsCatalog::setting("PingSetup", "Timeout")), 20000);
}

TEST(SettingsCatalog, OverrideErrorsNameTheSettingAndItsRange)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* error; // empty: accepted
    };
    // Blanks around a number and the case of the names are accepted, but a unit ("3s") or an empty
    // value is not. Choices list their values in the message instead of a span. A text setting
    // takes what it is given, and a name outside the table is an error, so a typo does not pass
    // unnoticed.
    const Case cases[] = {
        {"PingSetup", "Frequency", "1", ""},
        {"pingsetup", "FREQUENCY", " 5000 ", ""},
        {"PingSetup", "Frequency", "0", "PingSetup/Frequency takes an integer from 1 to 5000, not \"0\""},
        {"PingSetup", "PacketLength", "8192",
         "PingSetup/PacketLength takes an integer from 4 to 4000, not \"8192\""},
        {"PingSetup", "Timeout", "3s", "PingSetup/Timeout takes an integer from 1 to 20000, not \"3s\""},
        {"PingSetup", "Timeout", "", "PingSetup/Timeout takes an integer from 1 to 20000, not \"\""},
        {"NSLOOKUPSetup", "Timeout", "0",
         "NSLOOKUPSetup/Timeout takes an integer from 1 to 86400, not \"0\""},
        {"Preferences", "TTLOption", "2", ""},
        {"Preferences", "TTLOption", "7", "Preferences/TTLOption takes 0, 1 or 2, not \"7\""},
        {"Preferences", "Banner", "yes", "Preferences/Banner takes 0 or 1, not \"yes\""},
        {"PingSetup", "lastQuery", "any text at all", ""},
        {"PingSetup", "Timout", "1000", "unknown setting \"PingSetup/Timout\""},
        {"TraceSetup", "MaxHops", "30", "unknown setting \"TraceSetup/MaxHops\""},
    };
    for (const Case& c : cases) {
        const auto error = SettingsCatalog::overrideError(c.section, c.key, c.value);
        // No error becomes an empty string here, so accepted and rejected cases share one
        // comparison.
        EXPECT_EQ(error.value_or(QString()), c.error) << c.key << "=" << c.value;
    }
}
