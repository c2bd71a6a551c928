#pragma once

#include <QString>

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
    // Asks for a file to save into; empty when the user cancels.
    virtual QString askSaveFileName(const QString& caption) = 0;
};
