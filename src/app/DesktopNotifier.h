#pragma once

#include <QString>

// A message that pops up on the desktop outside the window, for a monitor
// that runs unattended. The window front end shows it through its tray icon
// when it has one; the command line has none.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    virtual void notify(const QString& title, const QString& message) = 0;
};
