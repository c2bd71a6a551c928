// The advanced queries against a real name server: `lanterna dns` and
// `lanterna listdomain`, each run in a resolver lab (see ResolverLab.h for its
// zones).
#include "fixtures/ResolverLab.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

ResolverLab::Run runInLab(const QStringList& args)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    return ResolverLab::run(QCoreApplication::applicationDirPath() + "/lanterna", args, env);
}

} // namespace

TEST(AdvancedLabTest, Probe)
{
    for (const QStringList& args : {QStringList{"dns", "--verbose", "twin"}, QStringList{"dns", "--type", "ANY", "twin.lanterna.test"},
                                    QStringList{"listdomain", "lanterna.test"}, QStringList{"listdomain", "0.10.in-addr.arpa"},
                                    QStringList{"dns", "missing", "10.0.0.1"}}) {
        const ResolverLab::Run run = runInLab(args);
        std::cout << run.labError.toStdString() << "EXIT " << run.exitCode << "\nOUT:\n" << run.out.toStdString() << "ERR:\n" << run.err.toStdString() << "\n-----\n";
    }
}
