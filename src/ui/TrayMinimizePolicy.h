#pragma once

// What a minimize of the main window does when it may go to the tray: the first
// minimize after start shows the tray icon and leaves the window on the taskbar;
// later ones hide the window. The icon is added once and stays until the
// preference goes off.
class TrayMinimizePolicy {
public:
    struct Outcome {
        bool addIcon = false;
        bool hideWindow = false;
        bool operator==(const Outcome&) const = default;
    };

    // Called for each minimize. Nothing happens unless the window is visible, the
    // minimize-to-tray preference is on and the platform has a tray.
    Outcome onMinimized(bool windowVisible, bool minimizeToTray, bool trayAvailable);

    bool iconAdded() const { return iconAdded_; }
    // The icon was taken out of the tray: the next minimize to the tray adds it again.
    void onIconRemoved() { iconAdded_ = false; }

private:
    bool firstMinimize_ = true;
    bool iconAdded_ = false;
};
