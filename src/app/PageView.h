#pragma once

#include "app/WorkProgress.h"

#include <QString>
#include <functional>
#include <optional>

// The narrow interface through which a page's logic reaches its controls.
// Controls are named by their dialog control ids. The widget front end, the
// command line and the tests each implement it.
class PageView {
public:
    enum class Icon { Stop, Exclamation, Information };

    virtual ~PageView() = default;

    virtual void setControlText(int id, const QString& text) = 0;
    virtual QString controlText(int id) const = 0;
    virtual void setControlEnabled(int id, bool enabled) = 0;
    virtual void setFocus(int id) = 0;
    virtual void beep() = 0;
    virtual void messageBox(const QString& text, const QString& caption, Icon icon) = 0;
    virtual void copyToClipboard(const QString& text) = 0;
    // Asks for a file to save into and returns at once; `done` gets the chosen
    // file later (empty when the user cancels), and never once the view has gone.
    virtual void askSaveFileName(const QString& caption, std::function<void(QString)> done) = 0;
    // How far the running command has come, beside its status line; nullopt once it
    // has ended. A front end without a progress display ignores it.
    virtual void showProgress(const std::optional<WorkProgress>&) {}
};
