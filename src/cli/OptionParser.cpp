#include "cli/OptionParser.h"

#include "app/SettingsCatalog.h"

#include <climits>

namespace {
const ToolOption* findLong(const ToolDeclaration& tool, const QString& name)
{
    for (const ToolOption& option : tool.options) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

const ToolOption* findShort(const ToolDeclaration& tool, QChar name)
{
    for (const ToolOption& option : tool.options) {
        if (option.shortName != 0 && name == QLatin1Char(option.shortName))
            return &option;
    }
    return nullptr;
}

QString wordList(const ToolOption& option)
{
    QStringList words;
    for (const OptionWord& word : option.words)
        words << QString::fromLatin1(word.word);
    const QString last = words.takeLast();
    return words.isEmpty() ? last : words.join(QLatin1String(", ")) + QStringLiteral(" or ") + last;
}

// What the option's argument must be: "needs a number from 1 to 5".
QString needs(const ToolOption& option)
{
    if (!option.words.empty())
        return QStringLiteral("takes ") + wordList(option);
    if (option.isNumber()) {
        const bool seconds = QLatin1String(option.argument) == QLatin1String("SECONDS");
        return QStringLiteral("needs a number %1from %2 to %3")
            .arg(seconds ? QStringLiteral("of seconds ") : QString())
            .arg(option.minimum)
            .arg(option.maximum);
    }
    return QStringLiteral("needs ") + QLatin1String(option.argument);
}

// Checks `value` for `option` and files it; false (with `result.error`) when it is wrong.
bool take(const ToolOption& option, QString value, OptionParser::Result& result)
{
    const QString name = QStringLiteral("--") + QLatin1String(option.name);
    const auto wrong = [&](const QString& needed) {
        result.error = QStringLiteral("%1 %2, not \"%3\"").arg(name, needed, value);
        return false;
    };
    if (option.takesArgument() && value.trimmed().isEmpty()) {
        result.error = name + u' ' + needs(option);
        return false;
    }
    if (!option.words.empty()) {
        const OptionWord* match = nullptr;
        for (const OptionWord& word : option.words) {
            if (value.compare(QLatin1String(word.word), Qt::CaseInsensitive) == 0)
                match = &word;
        }
        if (!match)
            return wrong(needs(option));
        value = option.standsForSetting() ? QString::number(match->value) : QString::fromLatin1(match->word);
    }
    if (option.isNumber()) {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok || number < option.minimum || number > option.maximum)
            return wrong(needs(option));
    }
    if (option.standsForSetting()) {
        const QString section = QLatin1String(option.section);
        const QString key = QLatin1String(option.key);
        value = option.takesArgument() ? value.trimmed() : QString::fromLatin1(option.flagValue);
        if (SettingsCatalog::overrideError(section, key, value))
            return wrong(QStringLiteral("takes ") + SettingsCatalog::find(section, key)->rangeText());
        result.overrides.append({section, key, value});
    }
    result.arguments.addOption(QLatin1String(option.name), value);
    return true;
}

qsizetype fewestPositionals(const ToolDeclaration& tool)
{
    qsizetype count = 0;
    for (const ToolPositional& positional : tool.positionals) {
        if (positional.count == ToolPositional::Count::One ||
            positional.count == ToolPositional::Count::OneOrMore)
            ++count;
    }
    return count;
}

qsizetype mostPositionals(const ToolDeclaration& tool)
{
    qsizetype count = 0;
    for (const ToolPositional& positional : tool.positionals) {
        if (positional.count == ToolPositional::Count::OneOrMore ||
            positional.count == ToolPositional::Count::Any)
            return LLONG_MAX;
        ++count;
    }
    return count;
}

// The name of the first argument that `given` arguments leave out.
QString missingName(const ToolDeclaration& tool, qsizetype given)
{
    for (const ToolPositional& positional : tool.positionals) {
        const bool needed = positional.count == ToolPositional::Count::One ||
                            positional.count == ToolPositional::Count::OneOrMore;
        if (needed && given-- <= 0)
            return QLatin1String(positional.name);
    }
    return {};
}
} // namespace

OptionParser::Result OptionParser::parse(const ToolDeclaration& tool, const QStringList& args)
{
    Result result;
    QStringList positionals;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--")) {
            positionals << args.mid(i + 1);
            break;
        }
        if (arg.startsWith(QLatin1String("--"))) {
            const qsizetype equals = arg.indexOf(u'=');
            const QString name = arg.mid(2, equals < 0 ? -1 : equals - 2);
            if (name == QLatin1String("help") && equals < 0) {
                result.help = true;
                return result;
            }
            if (name == QLatin1String("json") && equals < 0) {
                result.json = true;
                continue;
            }
            const ToolOption* option = findLong(tool, name);
            if (!option) {
                result.error = QStringLiteral("unknown option \"--%1\"").arg(name);
                return result;
            }
            if (!option->takesArgument() && equals >= 0) {
                result.error = QStringLiteral("--%1 takes no argument").arg(name);
                return result;
            }
            QString value;
            if (equals >= 0) {
                value = arg.mid(equals + 1);
            } else if (option->takesArgument()) {
                if (i + 1 >= args.size()) {
                    result.error = QStringLiteral("--%1 %2").arg(name, needs(*option));
                    return result;
                }
                value = args.at(++i);
            }
            if (!take(*option, value, result))
                return result;
            continue;
        }
        // A lone "-" is an argument, as it is to getopt.
        if (arg.startsWith(u'-') && arg.size() > 1) {
            for (qsizetype at = 1; at < arg.size(); ++at) {
                const QChar letter = arg.at(at);
                if (letter == u'h') {
                    result.help = true;
                    return result;
                }
                const ToolOption* option = findShort(tool, letter);
                if (!option) {
                    result.error = QStringLiteral("unknown option \"-%1\"").arg(letter);
                    return result;
                }
                QString value;
                if (option->takesArgument()) {
                    if (at + 1 < arg.size()) {
                        value = arg.mid(at + 1);
                    } else if (i + 1 < args.size()) {
                        value = args.at(++i);
                    } else {
                        result.error = QStringLiteral("-%1 %2").arg(letter).arg(needs(*option));
                        return result;
                    }
                    at = arg.size();
                }
                if (!take(*option, value, result))
                    return result;
            }
            continue;
        }
        positionals << arg;
    }
    if (positionals.size() < fewestPositionals(tool)) {
        result.error = QStringLiteral("%1 is missing").arg(missingName(tool, positionals.size()));
        return result;
    }
    if (positionals.size() > mostPositionals(tool)) {
        result.error =
            QStringLiteral("unexpected argument \"%1\"").arg(positionals.at(mostPositionals(tool)));
        return result;
    }
    for (const QString& positional : positionals)
        result.arguments.addPositional(positional);
    if (tool.check)
        result.error = tool.check(result.arguments);
    return result;
}
