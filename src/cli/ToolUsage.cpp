/*
 * Builds a tool's help as plain strings from its declaration and keeps no state between calls. The
 * synopsis is first collected as a list of words, so that line breaks fall between options and
 * never inside one, and a greedy filler then lays out that list or a text split at its blanks. The
 * full help joins the usage, the description, one block per option and an example, with the first
 * three laid out to end at column 78.
 */
#include "cli/ToolUsage.h"

#include "tabs/ToolRegistry.h"

#include <QStringList>

namespace {
// For a positional named HOST the four cases give HOST, [HOST], HOST... and [HOST...]: brackets
// mean it may be left out, dots that it may repeat.
QString positionalText(const ToolPositional& positional)
{
    const QString name = QLatin1String(positional.name);
    switch (positional.count) {
    case ToolPositional::Count::One:
        return name;
    case ToolPositional::Count::Optional:
        return u'[' + name + u']';
    case ToolPositional::Count::OneOrMore:
        return name + QStringLiteral("...");
    case ToolPositional::Count::Any:
        return u'[' + name + QStringLiteral("...]");
    }
    return name;
}

// `words` in lines of at most `width` characters, each after `indent` blanks.
QString wrapped(const QStringList& words, int indent, int width)
{
    QStringList lines;
    QString line;
    for (const QString& word : words) {
        // The 1 is the blank that would join the word to the line: at width 10, a line of 6 takes
        // a word of 3 but not one of 4. A word longer than the width gets a line of its own,
        // uncut.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    lines << line;
    // The first line gets no indent, because the caller has already filled those columns, as
    // "Usage: " fills 7.
    return lines.join(u'\n' + QString(indent, u' '));
}

QString wrapped(const QString& text, int indent, int width)
{
    return wrapped(text.split(u' ', Qt::SkipEmptyParts), indent, width);
}

// The synopsis word by word; an option with its argument is one word.
QStringList synopsisWords(const ToolDeclaration& tool)
{
    QStringList words{QStringLiteral("lanterna"), QLatin1String(tool.name)};
    for (const ToolOption& option : tool.options) {
        QString word = QStringLiteral("--") + QLatin1String(option.name);
        if (option.takesArgument())
            word += u' ' + QLatin1String(option.argument);
        words << u'[' + word + u']';
    }
    for (const ToolPositional& positional : tool.positionals)
        words << positionalText(positional);
    return words;
}

QString optionLine(const ToolOption& option)
{
    constexpr int kColumn = 24;
    const QString label = QStringLiteral("  ") + ToolUsage::optionLabel(option);
    const QString help = wrapped(ToolUsage::optionHelp(option), kColumn, 78 - kColumn);
    // A label of 22 characters still leaves two blanks before the help column; from 23 on the help
    // starts on the next line.
    if (label.size() + 1 >= kColumn)
        return label + u'\n' + QString(kColumn, u' ') + help + u'\n';
    return label.leftJustified(kColumn) + help + u'\n';
}
} // namespace

QString ToolUsage::synopsis(const ToolDeclaration& tool)
{
    return synopsisWords(tool).join(u' ');
}

QString ToolUsage::optionLabel(const ToolOption& option)
{
    QString label = option.shortName ? QStringLiteral("-%1, ").arg(QLatin1Char(option.shortName)) : QString();
    label += QStringLiteral("--") + QLatin1String(option.name);
    if (option.takesArgument())
        label += u' ' + QLatin1String(option.argument);
    return label;
}

QString ToolUsage::optionHelp(const ToolOption& option)
{
    QString help = QLatin1String(option.help);
    if (option.standsForSetting())
        help += QStringLiteral(" (setting %1/%2, for this run only)")
                    .arg(QLatin1String(option.section), QLatin1String(option.key));
    return help;
}

QString ToolUsage::description(const ToolDeclaration& tool)
{
    QString summary = QString::fromUtf8(tool.summary);
    if (!summary.isEmpty())
        summary[0] = summary[0].toUpper();
    summary += u'.';
    // The first character is read without a null test, so details must point to a string, if only
    // an empty one.
    if (*tool.details)
        summary += u' ' + QString::fromUtf8(tool.details);
    return summary;
}

QString ToolUsage::example(const ToolDeclaration& tool)
{
    const QString arguments = QString::fromUtf8(tool.example);
    return QStringLiteral("lanterna ") + QLatin1String(tool.name) +
           (arguments.isEmpty() ? QString() : u' ' + arguments);
}

QString ToolUsage::help(const ToolDeclaration& tool)
{
    // The usage prefix is 7 characters wide, so 71 more end at column 78.
    QString text = QStringLiteral("Usage: ") + wrapped(synopsisWords(tool), 7, 71) + u'\n';
    text += wrapped(description(tool), 0, 78) + QStringLiteral("\n\nOptions:\n");
    for (const ToolOption& option : tool.options)
        text += optionLine(option);
    // These two are not in the tool's own options, so they are added here and do not appear in the
    // synopsis.
    text += optionLine(kJsonOption) + optionLine(kHelpOption);
    text += QStringLiteral("\nExample:\n  ") + example(tool) + u'\n';
    return text;
}

QString ToolUsage::toolList()
{
    QString text;
    for (const ToolRegistry::Tool& tool : ToolRegistry::allTools()) {
        const QString name = QStringLiteral("  ") + QLatin1String(tool.declaration->name);
        // Padding does not cut, so a name needs to stay within 12 characters to keep a blank
        // before its summary.
        text += name.leftJustified(15) + QString::fromUtf8(tool.declaration->summary) + u'\n';
    }
    return text;
}
