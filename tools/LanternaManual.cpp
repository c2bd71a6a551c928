// Writes the manual page lanterna(1) or the bash or zsh completion script from
// the tool registry and the settings catalog, so that they say what --help says
// and complete what the option parser takes. Run by the build:
//   lanterna_manual man FILE | lanterna_manual bash FILE | lanterna_manual zsh FILE

#include "app/SettingsCatalog.h"
#include "cli/CommandLine.h"
#include "cli/ToolUsage.h"
#include "tabs/ToolRegistry.h"

#include <QSaveFile>
#include <QStringList>
#include <cstdio>

namespace {
// `text` as roff takes it: backslashes and hyphens escaped, and a line that
// would begin with a control character kept as text.
QString roff(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QLatin1String("\\e")).replace(u'-', QLatin1String("\\-"));
    escaped.replace(u'\n', QLatin1String("\n\\&"));
    if (escaped.startsWith(u'.') || escaped.startsWith(u'\''))
        escaped.prepend(QLatin1String("\\&"));
    return escaped;
}

QString manOption(const QString& label, const QString& help)
{
    return QStringLiteral(".TP\n\\fB%1\\fR\n%2\n").arg(roff(label), roff(help));
}

QString manPage()
{
    QString page =
        QStringLiteral(".TH LANTERNA 1 \"\" \"Lanterna %1\" \"User Commands\"\n").arg(LANTERNA_VERSION);
    page += QStringLiteral(
        ".SH NAME\n"
        "lanterna \\- TCP/IP utilities: a window of tabs, or one tool on the command line\n"
        ".SH SYNOPSIS\n"
        ".B lanterna\n"
        ".br\n"
        ".B lanterna\n"
        "[\\fB\\-\\-json\\fR] [\\fB\\-\\-set\\fR \\fISECTION\\fB/\\fIKEY\\fB=\\fIVALUE\\fR ...] \\fITOOL\\fR "
        "[\\fIOPTIONS\\fR] [\\fIARGUMENTS\\fR]\n"
        ".br\n"
        ".B lanterna\n"
        "\\fITOOL\\fR \\fB\\-\\-help\\fR | \\fBhelp\\fR \\fITOOL\\fR\n"
        ".br\n"
        ".B lanterna\n"
        "\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n"
        ".SH DESCRIPTION\n"
        "Without arguments \\fBlanterna\\fR opens its window. With a \\fITOOL\\fR it runs that tab's command "
        "without a window, writes the results to standard output line by line as they come, with control "
        "characters made visible, and status texts to standard error. When standard error is a terminal, "
        "long work shows its progress there on one line, erased at the end. SIGINT or SIGTERM stops the "
        "command as the Stop button does, and what came is printed.\n"
        ".PP\n"
        "A tool's options and arguments may come in any order; \\fB\\-\\-\\fR ends the options, and any "
        "other argument that begins with \\fB\\-\\fR before it must be one of the tool's options. An option "
        "given for one run never changes the settings file: one that stands for a setting holds for that run "
        "only, and without it the stored setting applies.\n"
        ".SH OPTIONS\n"
        "These come before the tool's name.\n");
    page += manOption(QStringLiteral("--json"),
                      QStringLiteral("Print JSON Lines instead of the results text: one object per result as "
                                     "it comes, then one \"summary\" object. It may also come among the "
                                     "tool's options."));
    page += manOption(QStringLiteral("--set SECTION/KEY=VALUE"),
                      QStringLiteral("Give a setting VALUE for this run only; it is not written. The "
                                     "setting must be one the program reads, and a number must be in its "
                                     "range."));
    page +=
        manOption(QStringLiteral("-h, --help"), QStringLiteral("Print the tools, one line each, and exit."));
    page += manOption(QStringLiteral("--version"), QStringLiteral("Print the version and exit."));
    page += QStringLiteral(".SH TOOLS\nEvery tool also takes \\fB\\-\\-json\\fR and \\fB\\-\\-help\\fR "
                           "(\\fB\\-h\\fR).\n");
    for (const ToolRegistry::Tool& tool : ToolRegistry::allTools()) {
        const ToolDeclaration& declaration = *tool.declaration;
        page += QStringLiteral(".SS %1\n.B %2\n.PP\n%3\n")
                    .arg(QLatin1String(declaration.name), roff(ToolUsage::synopsis(declaration)),
                         roff(ToolUsage::description(declaration)));
        for (const ToolOption& option : declaration.options)
            page += manOption(ToolUsage::optionLabel(option), ToolUsage::optionHelp(option));
        page += QStringLiteral(".PP\nExample:\n.RS\n.B %1\n.RE\n").arg(roff(ToolUsage::example(declaration)));
    }
    // The same table as the usage text and the README, without its heading.
    const QString exitStatuses = QString::fromLatin1(CommandLine::kExitStatusText).section(u'\n', 1).trimmed();
    page += QStringLiteral(".SH EXIT STATUS\n.nf\n") + roff(exitStatuses) + QStringLiteral("\n.fi\n");
    page += QStringLiteral(
        ".SH ENVIRONMENT\n"
        ".TP\n.B XDG_CONFIG_HOME\nWhere the settings file is (\\fI~/.config\\fR when unset).\n"
        ".TP\n.B XDG_DATA_HOME\nWhere the data folder is (\\fI~/.local/share\\fR when unset).\n"
        ".TP\n.B LANTERNA_HOSTS_FILE\nThe hosts file that \\fBscan\\fR reads and adds to, in place of "
        "\\fI/etc/hosts\\fR.\n"
        ".SH FILES\n"
        ".TP\n.I $XDG_CONFIG_HOME/Corvane/Lanterna 3.00.conf\nThe settings; \\fB\\-\\-set\\fR names its "
        "sections and keys.\n"
        ".TP\n.I $XDG_DATA_HOME/Lanterna/\nThe data folder: the history list of each tab's entries, and "
        "the logs.\n");
    return page;
}

QString words(const QStringList& list)
{
    return list.join(u' ');
}

// The words an option's argument must be one of; empty when any will do.
QStringList argumentWords(const ToolOption& option)
{
    QStringList values;
    for (const OptionWord& word : option.words)
        values << QLatin1String(word.word);
    return values;
}

bool argumentIsFile(const ToolOption& option)
{
    return QLatin1String(option.argument) == QLatin1String("FILE");
}

// What `--set` completes: every SECTION/KEY= of the settings catalog.
QStringList settingAssignments()
{
    QStringList keys;
    for (const KnownSetting& setting : SettingsCatalog::settings())
        keys << QStringLiteral("%1/%2=").arg(QLatin1String(setting.section), QLatin1String(setting.key));
    return keys;
}

QString bashCompletion()
{
    QStringList tools;
    QString optionCases;
    QString wordCases;
    for (const ToolRegistry::Tool& tool : ToolRegistry::allTools()) {
        const ToolDeclaration& declaration = *tool.declaration;
        const QString name = QLatin1String(declaration.name);
        tools << name;
        QStringList options;
        for (const ToolOption& option : declaration.options) {
            options << QStringLiteral("--") + QLatin1String(option.name);
            const QStringList values = argumentWords(option);
            if (!values.isEmpty())
                wordCases +=
                    QStringLiteral("        \"%1 --%2\") COMPREPLY=($(compgen -W \"%3\" -- \"$cur\")); "
                                   "return ;;\n")
                        .arg(name, QLatin1String(option.name), words(values));
            else if (argumentIsFile(option))
                wordCases += QStringLiteral("        \"%1 --%2\") COMPREPLY=($(compgen -f -- \"$cur\")); "
                                            "return ;;\n")
                                 .arg(name, QLatin1String(option.name));
        }
        options << QStringLiteral("--json") << QStringLiteral("--help");
        optionCases += QStringLiteral("        %1) options=\"%2\" ;;\n").arg(name, words(options));
    }
    const QStringList keys = settingAssignments();

    return QStringLiteral(
               "# bash completion for lanterna, written from its tool registry and settings catalog.\n"
               "_lanterna()\n"
               "{\n"
               "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
               "    local i tool='' options\n"
               "    # The settings' names hold no blanks; \"=\" and \"/\" may break words.\n"
               "    local line=${COMP_LINE:0:COMP_POINT}\n"
               "    if [[ $line =~ --set\\ +([^ ]*)$ ]]; then\n"
               "        local typed=${BASH_REMATCH[1]}\n"
               "        local head=${typed%\"$cur\"}\n"
               "        COMPREPLY=($(compgen -W \"%1\" -- \"$typed\"))\n"
               "        COMPREPLY=(\"${COMPREPLY[@]#\"$head\"}\")\n"
               "        compopt -o nospace 2>/dev/null\n"
               "        return\n"
               "    fi\n"
               "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
               "        case ${COMP_WORDS[i]} in\n"
               "        --set) ((i++)) ;;\n"
               "        -* | help) ;;\n"
               "        *) tool=${COMP_WORDS[i]}; break ;;\n"
               "        esac\n"
               "    done\n"
               "    if [[ -z $tool ]]; then\n"
               "        if [[ $cur == -* ]]; then\n"
               "            COMPREPLY=($(compgen -W \"--json --set --help --version\" -- \"$cur\"))\n"
               "        else\n"
               "            COMPREPLY=($(compgen -W \"%2 help\" -- \"$cur\"))\n"
               "        fi\n"
               "        return\n"
               "    fi\n"
               "    case \"$tool $prev\" in\n"
               "%3"
               "    esac\n"
               "    case $tool in\n"
               "%4"
               "        *) return ;;\n"
               "    esac\n"
               "    if [[ $cur == -* ]]; then\n"
               "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
               "    fi\n"
               "}\n"
               "complete -F _lanterna -o default lanterna\n")
        .arg(words(keys), words(tools), wordCases, optionCases);
}

// `text` as one word for zsh, in single quotes.
QString zshQuoted(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QLatin1String("'\\''")) + u'\'';
}

// A "NAME:DESCRIPTION" entry of _describe, whose first colon parts the two.
QString described(const QString& name, const char* description)
{
    return zshQuoted(QString(name).replace(u':', QLatin1String("\\:")) + u':' + QLatin1String(description));
}

QString zshCompletion()
{
    QStringList tools;
    QString optionCases;
    QString argumentCases;
    for (const ToolRegistry::Tool& tool : ToolRegistry::allTools()) {
        const ToolDeclaration& declaration = *tool.declaration;
        const QString name = QLatin1String(declaration.name);
        tools << described(name, declaration.summary);
        QStringList options;
        for (const ToolOption& option : declaration.options) {
            const QString flag = QStringLiteral("--") + QLatin1String(option.name);
            options << described(flag, option.help);
            const QStringList values = argumentWords(option);
            if (!values.isEmpty()) {
                QStringList quoted;
                for (const QString& value : values)
                    quoted << zshQuoted(value);
                argumentCases +=
                    QStringLiteral("    '%1 %2') compadd -- %3; return ;;\n").arg(name, flag, words(quoted));
            } else if (argumentIsFile(option)) {
                argumentCases += QStringLiteral("    '%1 %2') _files; return ;;\n").arg(name, flag);
            }
        }
        options << described(QStringLiteral("--json"), "print JSON Lines instead of the results text")
                << described(QStringLiteral("--help"), "show the tool's options and an example");
        optionCases += QStringLiteral("    %1) options=(%2) ;;\n").arg(name, words(options));
    }
    QStringList keys;
    for (const QString& key : settingAssignments())
        keys << zshQuoted(key);

    return QStringLiteral(
               "#compdef lanterna\n"
               "# zsh completion for lanterna, written from its tool registry and settings catalog.\n"
               "local i tool=\n"
               "local -a options\n"
               "if [[ ${words[CURRENT-1]} == --set ]]; then\n"
               "    compadd -S '' -- %1\n"
               "    return\n"
               "fi\n"
               "for ((i = 2; i < CURRENT; i++)); do\n"
               "    case ${words[i]} in\n"
               "    --set) ((i++)) ;;\n"
               "    -* | help) ;;\n"
               "    *) tool=${words[i]}; break ;;\n"
               "    esac\n"
               "done\n"
               "if [[ -z $tool ]]; then\n"
               "    if [[ $PREFIX == -* ]]; then\n"
               "        options=('--json:print JSON Lines instead of the results text'\n"
               "            '--set:override a setting for this run only' '--help:show the tools and "
               "options'\n"
               "            '--version:show the version')\n"
               "        _describe -t options option options\n"
               "    else\n"
               "        local -a tools=(%2 'help:show a tool'\\''s options and an example')\n"
               "        _describe -t tools tool tools\n"
               "    fi\n"
               "    return\n"
               "fi\n"
               "case \"$tool ${words[CURRENT-1]}\" in\n"
               "%3"
               "esac\n"
               "case $tool in\n"
               "%4"
               "*) return 1 ;;\n"
               "esac\n"
               "if [[ $PREFIX == -* ]]; then\n"
               "    _describe -t options option options\n"
               "else\n"
               "    _default\n"
               "fi\n")
        .arg(words(keys), words(tools), argumentCases, optionCases);
}
} // namespace

int main(int argc, char** argv)
{
    const QString kind = argc == 3 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (kind != QLatin1String("man") && kind != QLatin1String("bash") && kind != QLatin1String("zsh")) {
        std::fputs("usage: lanterna_manual man|bash|zsh FILE\n", stderr);
        return 2;
    }
    const QString text = kind == QLatin1String("man")    ? manPage()
                         : kind == QLatin1String("bash") ? bashCompletion()
                                                         : zshCompletion();
    QSaveFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "lanterna_manual: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
