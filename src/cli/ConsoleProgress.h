#pragma once

#include "app/WorkProgress.h"

#include <QString>
#include <QTextStream>
#include <functional>
#include <optional>

// How far a long command has come, as one line on standard error for a person
// at a terminal: each report rewrites the line in place, and it is erased when
// the work ends and before anything else is written to either stream, so that
// no output runs on from a half line. On a pipe or a file it writes nothing:
// there the carriage returns would only be noise in what a program reads.
class ConsoleProgress {
public:
    ConsoleProgress(QTextStream& errors, QString tool, bool terminal)
        : errors_(errors), tool_(std::move(tool)), terminal_(terminal)
    {
    }

    // While `heldBack` says so, nothing is shown: standard output on the same
    // terminal is part way through a line, which "\r" would write over.
    void setHeldBack(std::function<bool()> heldBack) { heldBack_ = std::move(heldBack); }
    // Shows `progress`; nullopt (the work has ended) erases the line.
    void show(const std::optional<WorkProgress>& progress);
    // Erases the line if one is shown.
    void erase();

    // The line's words, as "scan: 37 of 256 addresses, 4 responders".
    static QString text(const QString& tool, const WorkProgress& progress);

private:
    QTextStream& errors_;
    QString tool_;
    bool terminal_;
    std::function<bool()> heldBack_;
    bool showing_ = false;
};
