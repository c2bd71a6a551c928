/*
 * Runs OptionParser::parse on argument lists and checks what comes back: options taken,
 * positionals, setting overrides, the JSON and help flags, or an error text. The rules are tried
 * on a small tool declared here, so those tables don't depend on what the real tools offer. For
 * accepted lines, taken() flattens the result into one string, which lets a table row state the
 * whole outcome. The last two tests turn to ToolRegistry: one parses with real declarations, the
 * other checks the declarations themselves against the settings catalog.
 */
#include "cli/OptionParser.h"
#include "app/SettingsCatalog.h"
#include "tabs/ToolRegistry.h"

#include <QSet>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// The order shows in the error text, "--mode takes fast or slow", and the spelling is what a match
// returns: "SLOW" comes back as "slow".
constexpr OptionWord kModes[] = {{"fast", 0}, {"slow", 1}};
// One entry for each kind of option: plain flags, free text, a bounded number, a word from a list,
// and two that stand for settings. "packets" gives no bounds here, yet 0 is refused with the range
// 1 to 256. "quiet" takes no argument; its presence stores the flagValue "0". An option added here
// must also be named in taken(), or the tables won't notice it.
constexpr ToolOption kOptions[] = {
    {.name = "udp", .shortName = 'u', .help = ""},
    {.name = "verbose", .shortName = 'v', .help = ""},
    {.name = "output", .shortName = 'o', .argument = "FILE", .help = ""},
    {.name = "count", .argument = "N", .help = "", .minimum = 1, .maximum = 5},
    {.name = "mode", .argument = "MODE", .help = "", .words = kModes},
    {.name = "packets", .argument = "N", .help = "", .section = "PingSetup", .key = "NumberOfPackets"},
    {.name = "quiet", .help = "", .section = "PingSetup", .key = "ResolveIPtoName", .flagValue = "0"},
};
// HOST is required, so an empty command line fails with "HOST is missing"; TEXT may be left out,
// and a third argument is refused as unexpected.
constexpr ToolPositional kArguments[] = {{"HOST"}, {"TEXT", ToolPositional::Count::Optional}};
constexpr ToolDeclaration kTool{"probe", "", "", kOptions, kArguments, ""};

// Options and positionals as one line, for comparing whole results.
QString taken(const OptionParser::Result& result)
{
    QStringList parts;
    // This fixed order, not the order typed, decides how options appear in the expected strings. A
    // flag has an empty value and shows as "udp=".
    for (const char* name : {"udp", "verbose", "output", "count", "mode", "packets", "quiet"}) {
        if (result.arguments.has(name))
            parts << QString("%1=%2").arg(name, result.arguments.value(name));
    }
    for (const OptionParser::SettingOverride& setting : result.overrides)
        parts << QString("%1/%2:%3").arg(setting.section, setting.key, setting.value);
    // Added even when the list is empty, so a lost positional changes the string.
    parts << "[" + result.arguments.positionals().join(',') + "]";
    if (result.json)
        parts << "json";
    return parts.join(' ');
}

TEST(OptionParser, TakesArgumentsByGetoptsRules)
{
    // Some rows hold more than one rule. In "-uof", u is a flag and o takes the rest of the word,
    // "f", as its argument. "--count 5 --count 2" shows that the upper bound is accepted and that
    // the last value wins. " 7 " is trimmed before it is stored.
    const std::pair<QStringList, const char*> cases[] = {
        {{"h1"}, "[h1]"},
        // Options and arguments in any order.
        {{"h1", "--udp", "text"}, "udp= [h1,text]"},
        {{"--output", "f", "h1"}, "output=f [h1]"},
        {{"--output=f", "h1"}, "output=f [h1]"},
        {{"-uv", "h1"}, "udp= verbose= [h1]"},
        {{"-uof", "h1"}, "udp= output=f [h1]"},
        {{"-o", "f", "h1"}, "output=f [h1]"},
        {{"--count", "5", "--count", "2", "h1"}, "count=2 [h1]"},
        {{"--mode", "SLOW", "h1"}, "mode=slow [h1]"},
        // What stands for a setting becomes the setting's value for the run.
        {{"--packets", " 7 ", "--quiet", "h1"},
         "packets=7 quiet=0 PingSetup/NumberOfPackets:7 "
         "PingSetup/ResolveIPtoName:0 [h1]"},
        {{"--json", "h1"}, "[h1] json"},
        {{"h1", "--json"}, "[h1] json"},
        // "--" ends the options; a lone "-" is an argument.
        {{"--", "--udp", "-v"}, "[--udp,-v]"},
        {{"h1", "--", "--json"}, "[h1,--json]"},
        {{"-", "h1"}, "[-,h1]"},
    };
    for (const auto& [args, expected] : cases) {
        const OptionParser::Result result = OptionParser::parse(kTool, args);
        EXPECT_EQ(result.error, "") << args.join(' ').toStdString();
        EXPECT_EQ(taken(result), expected) << args.join(' ').toStdString();
    }
}

TEST(OptionParser, NamesWhatIsWrong)
{
    // The messages name the option as typed, "-o" or "--output", and for "-uZ" just the letter
    // that failed. An empty argument counts as a missing one.
    const std::pair<QStringList, const char*> cases[] = {
        {{"--bogus", "h1"}, "unknown option \"--bogus\""},
        {{"-uZ", "h1"}, "unknown option \"-Z\""},
        {{"--udp=1", "h1"}, "--udp takes no argument"},
        {{"h1", "--output"}, "--output needs FILE"},
        {{"h1", "-o"}, "-o needs FILE"},
        {{"--output", "", "h1"}, "--output needs FILE"},
        {{"--count", "6", "h1"}, "--count needs a number from 1 to 5, not \"6\""},
        {{"--count", "two", "h1"}, "--count needs a number from 1 to 5, not \"two\""},
        {{"--mode", "medium", "h1"}, "--mode takes fast or slow, not \"medium\""},
        {{"--packets", "0", "h1"}, "--packets takes an integer from 1 to 256, not \"0\""},
        {{}, "HOST is missing"},
        {{"--udp"}, "HOST is missing"},
        {{"h1", "t", "extra"}, "unexpected argument \"extra\""},
        // An option that comes after an error is not looked at.
        {{"--bogus", "--help"}, "unknown option \"--bogus\""},
    };
    for (const auto& [args, expected] : cases) {
        const OptionParser::Result result = OptionParser::parse(kTool, args);
        EXPECT_EQ(result.error, expected) << args.join(' ').toStdString();
        EXPECT_FALSE(result.help);
    }
}

TEST(OptionParser, HelpWinsOverWhatFollowsIt)
{
    // "--help" alone passes without the required HOST, and "a b c" is one positional more than the
    // tool takes.
    for (const QStringList& args :
         {QStringList{"--help"}, {"h1", "-h", "--bogus-after"}, {"-uh"}, {"--help", "a", "b", "c"}}) {
        const OptionParser::Result result = OptionParser::parse(kTool, args);
        EXPECT_TRUE(result.help) << args.join(' ').toStdString();
    }
    EXPECT_FALSE(OptionParser::parse(kTool, {"--", "--help"}).help);
}

// What users tripped over: the words after "--" are the query or the text, never options.
TEST(OptionParser, RealToolsTakeWhatFollowsTheEndOfOptionsAsArguments)
{
    // The result of find() is dereferenced at once, so the tool names used in this test must be in
    // the registry.
    const OptionParser::Result whois =
        OptionParser::parse(*ToolRegistry::find("whois")->declaration, {"--", "--timeout", "5"});
    EXPECT_EQ(whois.error, "");
    EXPECT_FALSE(whois.arguments.has("timeout"));
    EXPECT_EQ(whois.arguments.positionals(), QStringList({"--timeout", "5"}));

    const OptionParser::Result echo =
        OptionParser::parse(*ToolRegistry::find("echo")->declaration, {"127.0.0.1", "--", "--udp"});
    EXPECT_EQ(echo.error, "");
    EXPECT_FALSE(echo.arguments.has("udp"));
    EXPECT_EQ(echo.arguments.positionals(), QStringList({"127.0.0.1", "--udp"}));

    // What only the tool knows is wrong comes before anything starts, as a usage error does.
    const std::tuple<const char*, QStringList, const char*> mixes[] = {
        {"scan", {"--verify", "10.0.0.1"}, "give START and END, or --verify without them"},
        {"scan", {"10.0.0.1"}, "give START and END, or --verify without them"},
        {"scan", {"--verify"}, ""},
        {"echo", {"127.0.0.1", ""}, "TEXT is empty"},
        {"whois", {"--enum", "example.com"}, "--enum takes no QUERY"},
        {"whois", {"--enum"}, ""},
    };
    // An empty expected error marks a line that must be accepted, which shows that the check on
    // the mix doesn't refuse the valid form too.
    for (const auto& [tool, args, error] : mixes)
        EXPECT_EQ(OptionParser::parse(*ToolRegistry::find(tool)->declaration, args).error, error)
            << tool << " " << args.join(' ').toStdString();

    const OptionParser::Result ping =
        OptionParser::parse(*ToolRegistry::find("ping")->declaration, {"--help"});
    EXPECT_TRUE(ping.help);
    EXPECT_TRUE(ping.arguments.positionals().isEmpty());
}

// A declaration that names a setting the catalog lacks would make every run refuse it.
TEST(OptionParser, EveryDeclaredOptionNamesAKnownSettingAndOneToolName)
{
    QStringList names;
    for (const ToolRegistry::Tool& tool : ToolRegistry::allTools()) {
        names << tool.declaration->name;
        for (const ToolOption& option : tool.declaration->options) {
            if (option.standsForSetting())
                EXPECT_NE(SettingsCatalog::find(option.section, option.key), nullptr)
                    << tool.declaration->name << " --" << option.name;
            // The parser takes --help, -h and --json itself, though kOptions doesn't declare them,
            // so a tool's own option of that name would clash.
            EXPECT_FALSE(option.name == QLatin1String("help") || option.name == QLatin1String("json") ||
                         option.shortName == 'h')
                << tool.declaration->name << " --" << option.name;
        }
    }
    // A set drops duplicates: two tools sharing a name would make it smaller than the list.
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size())
        << names.join(' ').toStdString();
    // "lanterna help ping" asks for a tool's help, so "help" can't also name a tool.
    EXPECT_FALSE(names.contains("help"));
}

} // namespace
