#include "app/SettingsStore.h"
// placeholder until the store lands
struct SettingsStore::Impl { QString path; };
SettingsStore::SettingsStore(QString filePath) : d(new Impl{std::move(filePath)}) {}
SettingsStore::~SettingsStore() { delete d; }
QString SettingsStore::defaultFilePath() { return {}; }
QString SettingsStore::filePath() const { return d->path; }
int SettingsStore::readInt(const QString&, const QString&, int v) const { return v; }
QString SettingsStore::readText(const QString&, const QString&, const QString& v) const { return v; }
void SettingsStore::writeInt(const QString&, const QString&, int) {}
void SettingsStore::writeText(const QString&, const QString&, const QString&) {}
void SettingsStore::setOverride(const QString&, const QString&, const QString&) {}
