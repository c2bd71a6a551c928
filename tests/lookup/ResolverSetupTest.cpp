/*
 * Runs ResolverSetup against a SettingsStore kept in a temporary directory. Values come in through
 * read, are changed as plain members and go back through write, while accept and typeIndex work on
 * the members alone. The tests that need a store make their own, so a key is absent until the test
 * writes it.
 */
#include "lookup/ResolverSetup.h"

#include "app/SettingsStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ResolverSetupTest, ReadsDefaultsAndWritesAllNineKeysBack)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("s.conf"));
    const ResolverSetup defaults = ResolverSetup::read(settings);
    EXPECT_EQ(defaults.defaultServer, "");
    EXPECT_EQ(defaults.rootServer, "a.root-servers.net.");
    EXPECT_EQ(defaults.queryType, 1);
    EXPECT_EQ(defaults.options, ResolverOptions{});
    EXPECT_EQ(defaults.options.timeoutSeconds, 5);
    EXPECT_EQ(defaults.options.retries, 1);
    EXPECT_TRUE(defaults.options.recursion && defaults.options.appendDefaultDomain);
    EXPECT_FALSE(defaults.options.virtualCircuit || defaults.options.verbose);

    ResolverSetup changed = defaults;
    // The names, the type and the two numbers differ from the defaults checked above, so a value
    // lost by write or read would come back as its default and fail below.
    changed.defaultServer = "ns.example.test";
    changed.rootServer = "b.root-servers.net.";
    changed.queryType = 15;
    changed.options = {2000, 40, true, false, false, true};
    changed.write(settings);
    const ResolverSetup back = ResolverSetup::read(settings);
    EXPECT_EQ(back.defaultServer, "ns.example.test");
    EXPECT_EQ(back.rootServer, "b.root-servers.net.");
    EXPECT_EQ(back.queryType, 15);
    // A number typed beyond the up-down range stays as typed.
    EXPECT_EQ(back.options, changed.options);
    // The round trip alone would also pass if read and write shared a wrong key name. These loops
    // look up each key itself, with fallbacks that the test does not store.
    for (const char* key : {"DefaultServer", "RootServer"})
        EXPECT_NE(settings.readText("NSLOOKUPSetup", key, "<unset>"), "<unset>") << key;
    for (const char* key : {"QueryType", "Timeout", "Retries", "VirtualCircuit", "Recursion",
                            "AppendDefaultDomainName", "VerboseMode"})
        EXPECT_NE(settings.readInt("NSLOOKUPSetup", key, -12345), -12345) << key;
}

TEST(ResolverSetupTest, TypesTheDialogDoesNotOfferReadAndWriteAsA)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("s.conf"));
    for (int stored : {16, 0, 252, 99999}) {
        settings.writeInt("NSLOOKUPSetup", "QueryType", stored);
        ResolverSetup setup = ResolverSetup::read(settings);
        EXPECT_EQ(setup.queryType, 1) << stored;
        EXPECT_EQ(setup.typeIndex(), 0);
        // write replaces the unsupported number in the store: 16 is read as 1 and 1 is what stays
        // there.
        setup.write(settings);
        EXPECT_EQ(settings.readInt("NSLOOKUPSetup", "QueryType", -1), 1);
    }
    // The position in this array is the expected index, so 15 at position 3 must give typeIndex()
    // 3.
    const int radios[] = {1, 255, 13, 15, 2, 6};
    for (int i = 0; i < 6; ++i) {
        ResolverSetup setup;
        setup.queryType = radios[i];
        EXPECT_EQ(setup.typeIndex(), i);
    }
}

TEST(ResolverSetupTest, OkTrimsAndAppliesTheRootChoiceOrNamesWhatIsMissing)
{
    struct Case {
        QString current, root;
        bool useRoot;
        std::optional<QString> message;
        QString becomesCurrent;
    };
    const QString missingDefault = "Missing default name server. Enter a name server.";
    const QString missingRoot = "Root server missing. Normally, a.root-servers.net. should appear here.";
    const Case cases[] = {
        {" ns.example.test ", "a.root-servers.net.", false, std::nullopt, "ns.example.test"},
        {"ns.example.test", " b.root-servers.net. ", true, std::nullopt, "b.root-servers.net."},
        {"", "a.root-servers.net.", false, missingDefault, ""},
        {" \t", "a.root-servers.net.", false, missingDefault, ""},
        {"ns.example.test", "  ", false, missingRoot, "ns.example.test"},
        // The root choice makes the root server current first.
        {"ns.example.test", "", true, missingDefault, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.current + "|" + c.root).toStdString());
        ResolverSetup setup;
        setup.defaultServer = c.current;
        setup.rootServer = c.root;
        setup.useRootServer = c.useRoot;
        // accept changes the members even when it returns a message: a root of two blanks is
        // trimmed to "" and then reported missing. The default server is checked before the root,
        // so the last case names the default although both are empty.
        EXPECT_EQ(setup.accept(), c.message);
        EXPECT_EQ(setup.defaultServer, c.becomesCurrent);
        EXPECT_EQ(setup.rootServer, c.root.trimmed());
    }
}
