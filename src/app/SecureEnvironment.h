#pragma once

#include <QByteArray>
#include <QList>

// The environment of a run with privileges the user does not have (file
// capabilities, set-user-ID): the kernel then sets AT_SECURE. The C library
// already drops its own dangerous variables (LD_PRELOAD and the like); Qt,
// OpenSSL, fontconfig and GTK do not, and they would load plugins, modules,
// configuration and certificates from wherever the user points them, with
// the program's privileges. Those variables go before any of them reads one.
class SecureEnvironment {
public:
    // The names, among `environment` ("NAME=value" entries as in environ),
    // of the variables to remove; none unless `secureExecution`.
    static QList<QByteArray> variablesToRemove(const QList<QByteArray>& environment, bool secureExecution);

    // Removes them from this process's environment when the kernel started it
    // in secure-execution mode. Call first thing in main(), before Qt exists
    // and before any thread starts.
    static void scrub();
};
