#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The history file editor: shows the newest entries of a history file, newest
// first, lets the user reorder and delete them, and writes them back. A file
// with more entries than the editor shows keeps the older ones: they are not
// shown and are written back unchanged before the shown ones, so that opening
// the editor and pressing OK never loses an entry. Entries keep the bytes they
// had in the file, whatever their encoding, so only the user's edits change it.
class HistoryEditor {
public:
    static constexpr int kMaxShown = 101;
    static constexpr const char* kCaption = "History File Editor";

    // Reads the file at once; an empty path edits nothing. A file that cannot be
    // read shows no entries.
    explicit HistoryEditor(QString filePath);

    const QString& filePath() const { return filePath_; }

    // The texts of the shown entries, newest first.
    QStringList entries() const;
    int hiddenCount() const { return static_cast<int>(hidden_.size()); }
    // Index of the selected entry in entries(), or -1.
    int selected() const { return selected_; }
    void select(int index);

    void moveUp();
    void moveDown();
    void remove();

    // Replaces the file with the entries, oldest line first. Returns the text to
    // show in a stop box (after a beep) when the file cannot be written; the old
    // file then stays as it was.
    std::optional<QString> save() const;

private:
    void swapSelectedWith(int other);

    QString filePath_;
    QList<QByteArray> hidden_; // older entries that do not fit, oldest first
    QList<QByteArray> shown_;  // newest first
    int selected_ = -1;
};
