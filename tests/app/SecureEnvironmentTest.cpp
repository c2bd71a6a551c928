/*
 * Checks which names variablesToRemove picks out of a list of environment entries. Both tests feed
 * it the same kEnvironment and differ in the flag: with true the result must equal a fixed list of
 * names, with false it must be empty. No real process environment is read or changed.
 */
#include "app/SecureEnvironment.h"

#include <gtest/gtest.h>

namespace {
const QList<QByteArray> kEnvironment{
    "PATH=/usr/bin:/bin",
    "HOME=/home/user",
    "DISPLAY=:0",
    "QT_QPA_PLATFORM=wayland",
    "QT_LOGGING_RULES=*.debug=false",
    "XDG_CONFIG_HOME=/home/user/.config",
    "QT_PLUGIN_PATH=/home/user/plugins",
    "QT_QPA_PLATFORM_PLUGIN_PATH=/home/user/platforms",
    "QT_STYLE_OVERRIDE=mine",
    "QT_QPA_PLATFORMTHEME=gtk3",
    "QT_DEBUG_PLUGINS=1",
    "QML2_IMPORT_PATH=/home/user/qml",
    "XDG_DATA_DIRS=/home/user/share",
    "OPENSSL_CONF=/home/user/openssl.cnf",
    "OPENSSL_MODULES=/home/user/ossl-modules",
    "SSL_CERT_FILE=/home/user/ca.pem",
    "SSL_CERT_DIR=/home/user/certs",
    "GTK_MODULES=evil",
    "FONTCONFIG_FILE=/home/user/fonts.conf",
    // Qt search paths that no list names.
    "QT_QUICK_CONTROLS_STYLE_PATH=/home/user/styles",
    "QML_XHR_ALLOW_FILE_READ_PATH=/home",
    // Near misses stay.
    "MY_QT_PLUGIN_PATH=/x",
    "QT_PLUGIN_PATHS=/x",
    "OPENSSL_CONF_X=/x",
    "XDG_DATA_HOME=/home/user/.local/share",
    // Not "NAME=value", and a name twice: the C library allows both.
    "QT_PLUGIN_PATH",
    "SSL_CERT_FILE=/home/user/other.pem",
};
} // namespace

TEST(SecureEnvironment, PrivilegedRunLosesEveryVariableThatLoadsFromTheUsersPaths)
{
    const QList<QByteArray> removed = SecureEnvironment::variablesToRemove(kEnvironment, true);
    // The comparison covers order and count, so names come without values and in the order of
    // kEnvironment. QT_PLUGIN_PATH and SSL_CERT_FILE occur twice there but once here. A new entry
    // in kEnvironment that should go needs its name at the matching place.
    const QList<QByteArray> expected{
        "QT_PLUGIN_PATH",
        "QT_QPA_PLATFORM_PLUGIN_PATH",
        "QT_STYLE_OVERRIDE",
        "QT_QPA_PLATFORMTHEME",
        "QT_DEBUG_PLUGINS",
        "QML2_IMPORT_PATH",
        "XDG_DATA_DIRS",
        "OPENSSL_CONF",
        "OPENSSL_MODULES",
        "SSL_CERT_FILE",
        "SSL_CERT_DIR",
        "GTK_MODULES",
        "FONTCONFIG_FILE",
        "QT_QUICK_CONTROLS_STYLE_PATH",
        "QML_XHR_ALLOW_FILE_READ_PATH",
    };
    EXPECT_EQ(removed, expected);
}

TEST(SecureEnvironment, OrdinaryRunKeepsItsEnvironment)
{
    EXPECT_TRUE(SecureEnvironment::variablesToRemove(kEnvironment, false).isEmpty());
    // An empty environment yields an empty list, even for a privileged run.
    EXPECT_TRUE(SecureEnvironment::variablesToRemove({}, true).isEmpty());
}
