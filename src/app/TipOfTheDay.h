#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

class SettingsStore;

// The Tip of the Day: the tips file read one tip at a time, where the last
// showing left off, and the show-at-start-up choice. A line that begins with a
// tab, a line break, a space or ";" is a comment; every other line is one tip.
class TipOfTheDay {
public:
    static constexpr const char* kSection = "Tip";
    static constexpr const char* kFileName = "tips.txt";
    static constexpr int kMaxTipLength = 1000;

    struct Text {
        static constexpr const char* kCaption = "Tip of the Day";
        static constexpr const char* kDidYouKnow = "Did you know...";                                  // 123
        static constexpr const char* kNoFile = "Tips file does not exist in the prescribed directory"; // 125
        static constexpr const char* kTrouble = "Trouble reading the tips file";                       // 127
        static constexpr const char* kNoTips = "The tips file holds no tips.";
        static constexpr const char* kShowOnStartUp = "&Show Tips on StartUp";
        static constexpr const char* kNextTip = "&Next Tip";
        static constexpr const char* kClose = "&Close";
    };

    enum class Outcome { Ok, Trouble };

    // Reads the first of `candidates` that can be opened (the working directory's
    // "tips.txt" comes first). The file stays open until the object goes.
    TipOfTheDay(SettingsStore& settings, const QStringList& candidates);
    // Remembers where the next tip starts.
    ~TipOfTheDay();
    TipOfTheDay(const TipOfTheDay&) = delete;
    TipOfTheDay& operator=(const TipOfTheDay&) = delete;

    // "tips.txt" in the working directory, then the copy installed beside the help pages.
    static QStringList defaultCandidates();
    // True when the tips are to be shown at start-up.
    static bool showAtStartUp(const SettingsStore& settings);

    // Opens the file and reads the tip at the remembered place, or the first tip
    // when the file changed since it was last read. Trouble: the file could not be
    // positioned (the tip text is then empty).
    Outcome open();
    // The tip after the current one, back at the first after the last.
    Outcome next();
    // The check box was left `checked`: the choice for later start-ups.
    void close(bool showOnStartUp);

    const QString& tipText() const { return tipText_; }
    bool canShowNext() const { return canShowNext_; }
    bool showOnStartUpChecked() const { return showOnStartUpChecked_; }

private:
    // The next tip line from the current position, wrapping once at the end.
    Outcome readTip();

    SettingsStore& settings_;
    QStringList candidates_;
    QFile file_;
    QString tipText_;
    bool canShowNext_ = false;
    bool showOnStartUpChecked_ = true;
};
