/*
 * Builds the per-user data path and creates the folder with any missing parents.
 */
#include "app/DataFolder.h"

#include <QDir>
#include <QStandardPaths>

QString DataFolder::defaultPath()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Lanterna/";
    QDir().mkpath(path);
    return path;
}
