#pragma once

#include "app/DesktopNotifier.h"
#include "app/PageBase.h"
#include "app/SheetView.h"
#include "ui/MultiRowTabWidget.h"
#include "ui/TrayMinimizePolicy.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class AppContext;
class QPushButton;
class QSystemTrayIcon;
class QUrl;
class TabFactory;

// The main window: the eighteen tabs, the shared results buttons that act on the
// active tab, Exit and Help, the keyboard shortcuts, the tray icon with its
// notifications and the remembered window position.
class CMainSheet : public QWidget, public SheetView, public DesktopNotifier {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Lanterna 3 (TM)";

    // Makes every tab through `factory` and restores the last window position;
    // the first tab is created and activated at once. Show it with show().
    CMainSheet(AppContext& app, const TabFactory& factory, QWidget* parent = nullptr);
    ~CMainSheet() override;

    void setButtonEnabled(Button button, bool enabled) override;
    void setOkVisible(bool visible) override;
    void removeTrayIcon() override;
    void setAppearance(int palette) override;
    // Shows the message from the tray icon while it is in the tray; without
    // the icon there is nowhere to show it from, and nothing shows.
    void notify(const QString& title, const QString& message) override;

    // How a help page is opened (a shipped page in the help viewer, another address
    // with the desktop's default handler, unless replaced); false when it could not be opened.
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { openUrl_ = std::move(opener); }
    void setBeeper(std::function<void()> beeper) { beep_ = std::move(beeper); }
    // Whether the desktop has a tray; the platform's answer unless replaced.
    void setTrayAvailability(std::function<bool()> available) { trayAvailable_ = std::move(available); }
    // How the tray icon shows a message; QSystemTrayIcon::showMessage unless replaced.
    void setTrayMessenger(std::function<void(const QString& title, const QString& message)> messenger)
    {
        trayMessenger_ = std::move(messenger);
    }

    MultiRowTabWidget* tabWidget() const { return tabs_; }
    PageBase* page(int tabIndex) const { return pages_.at(static_cast<std::size_t>(tabIndex)).logic.get(); }
    PageBase* activePage() const;
    // A button of the bottom row by its caption ("Print" ... "<->", "OK", "Exit", "Help"); null if none.
    QPushButton* sheetButton(const QString& caption) const;

signals:
    // Ctrl+T: the user asks for the tutorial.
    void tutorialRequested();
    // The window has closed and every page has stopped: the program ends. Also sent
    // when it closes from the tray while hidden, where no last-window-closed follows.
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Page {
        std::unique_ptr<PageBase> logic;
        bool created = false;
    };

    QWidget* createButtonRow();
    QPushButton* addRowButton(const QString& caption, const QString& toolTip);
    void createShortcuts();
    void createTrayIcon();

    void activateTab(int index);
    void stepTab(int step);
    void postCommand(SheetCommand command);
    // Ctrl+F and F3.
    void postFindCommand(SheetCommand command);
    void runDefaultAction();
    void showHelp();
    void toggleDiagnosticsLog();
    void beep(int times);
    void restoreFromTray();
    // Each shared button as its page asked, and off while the page's command runs
    // unless the page takes that command meanwhile.
    void applyButtonStates();

    void restorePlacement();
    void savePlacement();
    // Stops every page and saves the position; runs once, on close or destruction.
    void shutDown();

    AppContext& app_;
    std::vector<Page> pages_;
    int activeIndex_ = -1; // the page shown last, told when it is left
    MultiRowTabWidget* tabs_ = nullptr;
    QList<QPushButton*> rowButtons_;
    QPushButton* sharedButtons_[ButtonCount] = {};
    bool buttonWanted_[ButtonCount] = {};
    QPushButton* okButton_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    TrayMinimizePolicy trayPolicy_;
    std::function<bool(const QUrl&)> openUrl_;
    std::function<void()> beep_;
    std::function<bool()> trayAvailable_;
    std::function<void(const QString&, const QString&)> trayMessenger_;
    bool opened_ = false;
    bool shutDown_ = false;
};
