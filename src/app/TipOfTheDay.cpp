/*
 * Walks through a text file one tip line at a time and keeps its place between runs as a byte
 * offset in the settings. open() must come before next(), as it picks the file and seeks to the
 * saved offset or the start. Both then read through readTip(), which leaves the file position just
 * behind the tip shown; the destructor stores that position.
 */
#include "app/TipOfTheDay.h"

#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {
const QString kSection = QString::fromLatin1(TipOfTheDay::kSection);
const QString kStartUp = QStringLiteral("StartUp");
const QString kFilePos = QStringLiteral("FilePos");
const QString kTimeStamp = QStringLiteral("TimeStamp");

// Judges the raw line, line end included, so that a blank line is known by its leading "\n" or
// "\r".
bool isTipLine(const QByteArray& line)
{
    if (line.isEmpty())
        return false;
    switch (line.front()) {
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case ';':
        return false;
    default:
        return true;
    }
}
} // namespace

TipOfTheDay::TipOfTheDay(SettingsStore& settings, const QStringList& candidates)
    : settings_(settings), candidates_(candidates)
{
}

TipOfTheDay::~TipOfTheDay()
{
    // Without an open file the saved place stays as it was. A position at the end of the file is
    // fine: the next readTip() starts over from 0.
    if (file_.isOpen())
        settings_.writeInt(kSection, kFilePos, static_cast<int>(file_.pos()));
}

QStringList TipOfTheDay::defaultCandidates()
{
    return {QDir::current().filePath(QString::fromLatin1(kFileName)),
            QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/lanterna/help/" + kFileName)};
}

bool TipOfTheDay::showAtStartUp(const SettingsStore& settings)
{
    // The stored value is inverted: 0 means show, and close() writes 1 to turn the tips off.
    return settings.readInt(SettingsCatalog::setting(kSection, "StartUp")) == 0;
}

TipOfTheDay::Outcome TipOfTheDay::open()
{
    showOnStartUpChecked_ = showAtStartUp(settings_);
    for (const QString& path : candidates_) {
        file_.setFileName(path);
        if (file_.open(QIODevice::ReadOnly))
            break;
    }
    if (!file_.isOpen()) {
        tipText_ = QString::fromLatin1(Text::kNoFile);
        canShowNext_ = false;
        return Outcome::Ok;
    }
    canShowNext_ = true;
    qint64 offset = settings_.readInt(SettingsCatalog::setting(kSection, "FilePos"));
    const QString stamp = QFileInfo(file_).lastModified().toUTC().toString(Qt::ISODateWithMs).trimmed();
    // On the first run the stored stamp is empty and differs too, so reading starts at 0.
    if (stamp != settings_.readText(kSection, kTimeStamp, QString())) {
        settings_.writeText(kSection, kTimeStamp, stamp);
        offset = 0;
    }
    if (!file_.seek(offset))
        return Outcome::Trouble;
    return readTip();
}

TipOfTheDay::Outcome TipOfTheDay::next()
{
    return file_.isOpen() ? readTip() : Outcome::Ok;
}

void TipOfTheDay::close(bool showOnStartUp)
{
    showOnStartUpChecked_ = showOnStartUp;
    settings_.writeInt(kSection, kStartUp, showOnStartUp ? 0 : 1);
}

TipOfTheDay::Outcome TipOfTheDay::readTip()
{
    // A second end of file within one search means the whole file was read
    // without a tip line: say so instead of searching for ever.
    int endsReached = 0;
    while (endsReached < 2) {
        // With the last tip already read, the first end counts 1 and rewinds, and the first tip is
        // found; an empty file counts to 2 and ends in kNoTips.
        if (file_.atEnd()) {
            ++endsReached;
            if (!file_.seek(0))
                return Outcome::Trouble;
            continue;
        }
        QByteArray line = file_.readLine();
        if (!isTipLine(line))
            continue;
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        // Decoded before it is cut: the limit counts characters of the QString, not bytes.
        tipText_ = QString::fromUtf8(line).left(kMaxTipLength);
        return Outcome::Ok;
    }
    tipText_ = QString::fromLatin1(Text::kNoTips);
    canShowNext_ = false;
    return Outcome::Ok;
}
