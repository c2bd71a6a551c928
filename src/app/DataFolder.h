#pragma once

#include <QString>

// The per-user folder of history files and logs.
class DataFolder {
public:
    // "$XDG_DATA_HOME/Lanterna/" (XDG_DATA_HOME defaults to ~/.local/share), always
    // ending in "/"; created when missing.
    static QString defaultPath();
};
