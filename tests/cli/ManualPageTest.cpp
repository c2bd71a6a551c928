// The manual page and the bash and zsh completions that the build writes from the tool registry.
#include "fixtures/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The build tree mirrors the install tree: bin/ beside share/.
QString shared(const QString& path)
{
    return QCoreApplication::applicationDirPath() + "/../share/" + path;
}

struct Output {
    int status = -1;
    QString out;
    QString err;
};

Output runProgram(const QString& program, const QStringList& args, const QMap<QString, QString>& env = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = env.begin(); it != env.end(); ++it)
        environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    process.start(program, args);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(3000);
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(ManualPage, RendersWithoutWarningsAndNamesEveryToolAndTheExitStatus)
{
    const QString page = shared("man/man1/lanterna.1");
    ASSERT_TRUE(QFile::exists(page)) << page.toStdString();
    if (QStandardPaths::findExecutable("groff").isEmpty())
        GTEST_SKIP() << "groff is not installed (scripts/deps.sh test)";
    const Output groff = runProgram("groff", {"-ww", "-man", "-Tutf8", "-z", page});
    EXPECT_EQ(groff.status, 0);
    EXPECT_EQ(groff.err, "");

    if (QStandardPaths::findExecutable("man").isEmpty())
        GTEST_SKIP() << "man is not installed (scripts/deps.sh test)";
    const Output man =
        runProgram("man", {"--warnings", "-l", page}, {{"MANWIDTH", "80"}, {"MANPAGER", "cat"}});
    EXPECT_EQ(man.status, 0);
    EXPECT_EQ(man.err, "");
    for (const char* text : {"SYNOPSIS", "EXIT STATUS", "ENVIRONMENT", "LANTERNA_HOSTS_FILE",
                             "XDG_CONFIG_HOME", "Lanterna 3.00.conf", "lanterna ping [--autoping] [HOST]",
                             "lanterna timesync --type sntp time.example.com", "143"})
        EXPECT_TRUE(man.out.contains(text)) << text;
}

// Completes `line` as bash would at its end, with the completion script loaded
// in a bash of its own; returns the candidates, one a line.
QString complete(const QString& line)
{
    const QString script =
        "source \"$1\"\n"
        "COMP_LINE=$2; COMP_POINT=${#COMP_LINE}\n"
        "read -ra COMP_WORDS <<<\"$COMP_LINE\"\n"
        "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')\n"
        "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
        "$(complete -p lanterna | sed 's/.*-F \\([^ ]*\\).*/\\1/') lanterna \"${COMP_WORDS[COMP_CWORD]}\" "
        "\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    const Output bash = runProgram("bash", {"--norc", "--noprofile", "-c", script, "bash",
                                            shared("bash-completion/completions/lanterna"), line});
    EXPECT_EQ(bash.err, "") << line.toStdString();
    return bash.out;
}

// A line typed, and what completing at its end offers, one a line.
const std::pair<const char*, const char*> kCompletions[] = {
    {"lanterna pi", "ping\n"},
    {"lanterna ping --", "--autoping\n--json\n--help\n"},
    {"lanterna --json ping --a", "--autoping\n"},
    {"lanterna --set PingSetup/Timeout=5 tim", "timesync\n"},
    {"lanterna timesync --type s", "sntp\n"},
    {"lanterna --set EchoSetup/l", "EchoSetup/lastQuery=\n"},
    {"lanterna --v", "--version\n"},
};

TEST(BashCompletion, CompletesToolsTheirOptionsAndSettings)
{
    ASSERT_TRUE(QFile::exists(shared("bash-completion/completions/lanterna")));
    for (const auto& [line, expected] : kCompletions)
        EXPECT_EQ(complete(line), expected) << line;
}

// An interactive zsh that loads the completion from its folder as an installed
// one is, and writes each match that completion adds to $LANTERNA_HITS.
constexpr const char* kZshrc = R"(PROMPT='> '
unsetopt auto_list list_beep
fpath=("$LANTERNA_COMPLETIONS" $fpath)
autoload -U compinit && compinit -u -D
compadd() {
    local -a hits
    builtin compadd -O hits "$@"
    (( $#hits )) && print -rl -- $hits >>"$LANTERNA_HITS"
    builtin compadd "$@"
}
)";
// Types $1 and a tab into that zsh on a pseudo-terminal once its prompt
// shows, then leaves it.
constexpr const char* kTypist = R"(zmodload zsh/zpty
zpty shell zsh -i
local out
zpty -r shell out '*> ' || exit 1
zpty -w -n shell "$1"$'\t'
zpty -w -n shell $'\C-e\C-u'
zpty -w shell 'exit'
while zpty -r shell out; do :; done
)";

TEST(ZshCompletion, CompletesToolsTheirOptionsAndSettings)
{
    const QString folder = shared("zsh/vendor-completions");
    ASSERT_TRUE(QFile::exists(folder + "/_lanterna"));
    if (QStandardPaths::findExecutable("zsh").isEmpty())
        GTEST_SKIP() << "zsh is not installed (scripts/deps.sh test)";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(writeAll(home.filePath(".zshrc"), kZshrc));
    ASSERT_TRUE(writeAll(home.filePath("typist.zsh"), kTypist));
    const QString hits = home.filePath("hits");
    for (const auto& [line, expected] : kCompletions) {
        QFile::remove(hits);
        const Output zsh = runProgram("zsh", {"-f", home.filePath("typist.zsh"), line},
                                      {{"ZDOTDIR", home.path()},
                                       {"LANTERNA_COMPLETIONS", QDir(folder).absolutePath()},
                                       {"LANTERNA_HITS", hits},
                                       {"TERM", "dumb"}});
        EXPECT_EQ(zsh.status, 0) << line;
        QFile file(hits);
        QStringList offered;
        if (file.open(QIODevice::ReadOnly))
            offered = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        // zsh's _describe adds its matches twice over, and in an order of its own.
        offered.removeDuplicates();
        offered.sort();
        QStringList wanted = QString(expected).split('\n', Qt::SkipEmptyParts);
        wanted.sort();
        EXPECT_EQ(offered, wanted) << line;
    }
}

} // namespace
