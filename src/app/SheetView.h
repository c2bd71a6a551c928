#pragma once

// What a page may ask of the main window: its five shared results buttons and
// its OK button. The widget front end implements it; the command line has none.
class SheetView {
public:
    enum Button { Print, SaveToFile, Find, Copy, AutoPaste, ButtonCount };

    virtual ~SheetView() = default;
    virtual void setButtonEnabled(Button button, bool enabled) = 0;
    void setResultsButtonsEnabled(bool enabled)
    {
        for (int b = 0; b < ButtonCount; ++b)
            setButtonEnabled(static_cast<Button>(b), enabled);
    }
    virtual void setOkVisible(bool visible) = 0;

    // The minimize-to-tray preference went off: the tray icon goes, and a
    // window hidden in the tray comes back. Nothing where there is no tray.
    virtual void removeTrayIcon() {}
    // The colours of the whole window: "Preferences"/"Palette", 0 the desktop's,
    // 1 light, 2 dark. Nothing where there are no windows.
    virtual void setAppearance(int /*palette*/) {}
};
