/*
 * Decides from two remembered flags whether a minimize adds the tray icon, hides the window, or
 * both.
 */
#include "ui/TrayMinimizePolicy.h"

TrayMinimizePolicy::Outcome TrayMinimizePolicy::onMinimized(bool windowVisible, bool minimizeToTray,
                                                            bool trayAvailable)
{
    if (!windowVisible || !minimizeToTray || !trayAvailable)
        return {};
    Outcome outcome;
    // After onIconRemoved() the next minimize adds the icon and hides the window at once, because
    // firstMinimize_ stays false.
    outcome.addIcon = !iconAdded_;
    iconAdded_ = true;
    outcome.hideWindow = !firstMinimize_;
    firstMinimize_ = false;
    return outcome;
}
