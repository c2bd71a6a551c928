#include "app/SecureEnvironment.h"

#include <cstdlib>
#include <string_view>
#include <sys/auxv.h>
#include <unistd.h>

namespace {

// Each of these makes a library load code, or files that decide what the
// program trusts or parses, from a place the user names.
// Qt's folders (QT_PLUGIN_PATH and the like) follow from isSearchPath().
constexpr std::string_view kLoadingVariables[]{
    // Qt: plugins chosen by name (styles, platform themes, generic input
    // plugins), font and logging files, plugin tracing.
    "QT_STYLE_OVERRIDE",
    "QT_QPA_PLATFORMTHEME",
    "QT_QPA_GENERIC_PLUGINS",
    "QT_QPA_FONTDIR",
    "QT_LOGGING_CONF",
    "QT_DEBUG_PLUGINS",
    // Where Qt and GTK look for icon themes, MIME data and plugins.
    "XDG_DATA_DIRS",
    // OpenSSL: its configuration loads engines and providers; the
    // certificate variables would make any authority trusted.
    "OPENSSL_CONF",
    "OPENSSL_MODULES",
    "OPENSSL_ENGINES",
    "SSL_CERT_FILE",
    "SSL_CERT_DIR",
    // fontconfig's configuration names font folders and parsers' input.
    "FONTCONFIG_FILE",
    "FONTCONFIG_PATH",
    "FONTCONFIG_SYSROOT",
    // GTK and GIO, which a GTK platform theme brings in, load modules.
    "GTK_PATH",
    "GTK_MODULES",
    "GTK3_MODULES",
    "GTK_EXE_PREFIX",
    "GTK_IM_MODULE_FILE",
    "GIO_EXTRA_MODULES",
    "GIO_MODULE_DIR",
};

// Qt reads more search paths than any list would keep up with: every
// QT_..._PATH and QML..._PATH variable names a folder to load from.
bool isSearchPath(std::string_view name)
{
    return (name.starts_with("QT_") || name.starts_with("QML")) && name.ends_with("_PATH");
}

bool loadsFromUsersPath(std::string_view name)
{
    for (const std::string_view listed : kLoadingVariables) {
        if (name == listed)
            return true;
    }
    return isSearchPath(name);
}

} // namespace

QList<QByteArray> SecureEnvironment::variablesToRemove(const QList<QByteArray>& environment,
                                                       bool secureExecution)
{
    QList<QByteArray> names;
    if (!secureExecution)
        return names;
    for (const QByteArray& entry : environment) {
        const qsizetype equals = entry.indexOf('=');
        const QByteArray name = equals < 0 ? entry : entry.first(equals);
        if (loadsFromUsersPath(std::string_view(name.constData(), std::size_t(name.size()))) &&
            !names.contains(name))
            names << name;
    }
    return names;
}

void SecureEnvironment::scrub()
{
    QList<QByteArray> environment;
    for (char** entry = environ; *entry; ++entry)
        environment << QByteArray(*entry);
    for (const QByteArray& name : variablesToRemove(environment, ::getauxval(AT_SECURE) != 0))
        ::unsetenv(name.constData());
}
