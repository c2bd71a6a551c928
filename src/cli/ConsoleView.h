#pragma once

#include "app/PageView.h"
#include "cli/ConsoleProgress.h"

#include <QHash>
#include <QTextStream>

// A page's view on the command line: controls are plain texts, message boxes
// and beeps go to standard error, there is no clipboard and no file dialog.
// Progress goes to `progress`'s line.
class ConsoleView : public PageView {
public:
    ConsoleView(QTextStream& errors, ConsoleProgress& progress) : errors_(errors), progress_(progress) {}

    void setControlText(int id, const QString& text) override { texts_.insert(id, text); }
    QString controlText(int id) const override { return texts_.value(id); }
    void setControlEnabled(int, bool) override {}
    void setFocus(int) override {}
    void beep() override {}
    void messageBox(const QString& text, const QString& caption, Icon icon) override;
    void copyToClipboard(const QString&) override {}
    void askSaveFileName(const QString&, std::function<void(QString)> done) override { done({}); }
    void showProgress(const std::optional<WorkProgress>& progress) override { progress_.show(progress); }

private:
    QTextStream& errors_;
    ConsoleProgress& progress_;
    QHash<int, QString> texts_;
};
