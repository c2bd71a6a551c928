/*
 * Runs the main window: the tabs, the shared button row, the shortcuts, the tray icon and the
 * saved window position. Each tab is a widget owned by the tab widget plus page logic kept in
 * pages_ under the same index. Switching tabs drives the logic through onDeactivate, onCreate on
 * the first visit, and onActivate. Buttons and keys act on the page in front, with sheet commands
 * sent through the event queue. Closing or destroying the window runs one shared shutdown, which
 * resets the pages and saves the position.
 */
#include "ui/CMainSheet.h"

#include "app/AppContext.h"
#include "app/DiagnosticsLog.h"
#include "app/FontDescription.h"
#include "app/HelpSite.h"
#include "app/SettingsCatalog.h"
#include "app/SettingsStore.h"
#include "app/TabCatalog.h"
#include "app/WindowPlacement.h"
#include "ui/AppearancePalette.h"
#include "ui/HelpViewer.h"
#include "ui/MultiRowTabWidget.h"
#include "ui/TabFactory.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// One entry of the button row; `button` is also the index under which createButtonRow() stores the
// widget in sharedButtons_.
struct SharedButton {
    SheetView::Button button;
    const char* caption;
    const char* toolTip;
    SheetCommand command;
};

// Left to right, as they appear in the bottom row.
constexpr SharedButton kSharedButtons[] = {
    {SheetView::Print, "Print", "Print the contents of the results window.", SheetCommand::Print},
    {SheetView::SaveToFile, "Save To File", "Save the results window contents to a text file.",
     SheetCommand::SaveToFile},
    {SheetView::Find, "Find", "Find text in the results window.", SheetCommand::Find},
    {SheetView::Copy, "Copy", "Copy selected or all results text to the clipboard.", SheetCommand::Copy},
    {SheetView::AutoPaste, "<->", "Activate AutoPaste using selected results text or host/IP input text.",
     SheetCommand::AutoPaste},
};

constexpr const char* kIconPath = ":/lanterna/lanterna.svg";
constexpr int kNarrowButtonWidth = 32;

// The width the caption needs: its text plus the style's button margin on both sides.
int textButtonWidth(const QPushButton* button)
{
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    return button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin;
}

} // namespace

// The icon's resource lives in the static UI library, whose initialiser the linker
// would otherwise drop.
static void initResources()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, which is why this function stands
    // outside the anonymous one.
    Q_INIT_RESOURCE(lanterna);
}

CMainSheet::CMainSheet(AppContext& app, const TabFactory& factory, QWidget* parent)
    : QWidget(parent), app_(app), openUrl_([this](const QUrl& url) { return HelpViewer::open(url, this); }),
      beep_(&QApplication::beep), trayAvailable_(&QSystemTrayIcon::isSystemTrayAvailable)
{
    initResources();
    setWindowTitle(QString::fromLatin1(kCaption));
    setWindowIcon(QIcon(QString::fromLatin1(kIconPath)));
    // Reading repairs a missing or damaged description, so the store holds both
    // font keys from the first start on, whichever tabs are shown.
    FontDescription::readOrRepair(app_.settings());
    // Comes before any child widget is made, because this can install a new style and the button
    // widths below are measured with the current one.
    setAppearance(app_.settings().readInt(SettingsCatalog::setting("Preferences", "Palette")));

    tabs_ = new MultiRowTabWidget(this);
    // The page and its tab are added in the same step, so an index means the same tab in pages_,
    // tabs_ and TabCatalog. The release() hands the widget to the tab widget, while the logic
    // stays with this window.
    for (int index = 0; index < TabCatalog::Count; ++index) {
        TabFactory::Tab tab = factory.create(index);
        pages_.push_back({std::move(tab.page)});
        tabs_->addTab(tab.widget.release(), QString::fromUtf8(TabCatalog::tab(index).caption));
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addWidget(createButtonRow());

    createShortcuts();
    // Needs the window icon set above, which the tray icon copies.
    createTrayIcon();
    // At least 1040 by 600: a hint of 900 by 700 gives 1040 by 700. This size stays when
    // restorePlacement() finds nothing usable.
    resize(sizeHint().expandedTo(QSize(1040, 600)));
    restorePlacement();

    // Registered before the first activateTab(), so page code that runs there already finds the
    // window.
    app_.sheet = this;
    app_.notifier = this;
    // The signal is connected only after the index is set, and tab 0 is then activated by hand. It
    // is thus activated exactly once, whether or not setting the index emits a change.
    tabs_->setCurrentIndex(0);
    connect(tabs_, &MultiRowTabWidget::currentChanged, this, &CMainSheet::activateTab);
    activateTab(0);

    // A file that cannot be written is told in the status line of the tab in
    // front, once the event that wrote it has run its course: the tab's own
    // status of that step would otherwise hide it at once.
    const auto showWriteNotice = [this](const WriteReporter::Notice& notice) {
        // The text is copied because the notice may be gone when the timer fires. The page is
        // looked up only then, so the notice goes to the tab in front at that moment; with `this`
        // as context the timer does nothing once the window is destroyed.
        QTimer::singleShot(0, this, [this, text = notice.text] {
            if (PageBase* page = activePage())
                page->showNotice(text);
        });
    };
    // Failures from before this point are replayed first, since the signal connected below reports
    // only later ones.
    for (const WriteReporter::Notice& notice : app_.writeReporter.failures())
        showWriteNotice(notice);
    connect(&app_.writeReporter, &WriteReporter::noticed, this, showWriteNotice);
}

CMainSheet::~CMainSheet()
{
    // Does nothing after a normal close. For a window destroyed without one, the pages must be
    // reset here, while they still exist.
    shutDown();
    // The pages go while their widgets still exist.
    pages_.clear();
    // Cleared only if they still point here, so a window registered later keeps its place.
    if (app_.sheet == this)
        app_.sheet = nullptr;
    if (app_.notifier == this)
        app_.notifier = nullptr;
}

QWidget* CMainSheet::createButtonRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Made first because its natural width sets the size of Print and Save To File, though it
    // joins the layout only after them.
    okButton_ = new QPushButton(tr("OK"), row);
    const int okWidth = okButton_->sizeHint().width();

    for (const SharedButton& shared : kSharedButtons) {
        QPushButton* button =
            addRowButton(QString::fromLatin1(shared.caption), QString::fromLatin1(shared.toolTip));
        sharedButtons_[shared.button] = button;
        connect(button, &QPushButton::clicked, this,
                [this, command = shared.command] { postCommand(command); });
        switch (shared.button) {
        case Print:
            button->setFixedWidth(okWidth + 4);
            layout->addWidget(button);
            layout->addSpacing(6);
            break;
        case SaveToFile:
            button->setFixedWidth(std::max(okWidth, textButtonWidth(button)));
            layout->addWidget(button);
            layout->addSpacing(6);
            break;
        default:
            // With a text width of 18 and a margin of 6 the caption needs 30, so the button stays
            // at 32; a text width of 30 needs 42 and gets it.
            button->setFixedWidth(std::max(kNarrowButtonWidth, textButtonWidth(button)));
            layout->addWidget(button);
            layout->addSpacing(2);
            break;
        }
    }
    layout->addStretch(1);

    // Added by hand because this button does not come from addRowButton(), and sheetButton()
    // searches only this list.
    rowButtons_.append(okButton_);
    okButton_->setAutoDefault(true);
    // Stays hidden until a page asks for it through setOkVisible().
    okButton_->hide();
    connect(okButton_, &QPushButton::clicked, this, &CMainSheet::runDefaultAction);
    layout->addWidget(okButton_);
    layout->addSpacing(6);

    QPushButton* exitButton = addRowButton(tr("Exit"), tr("Exit Lanterna."));
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(exitButton);
    layout->addSpacing(6);

    helpButton_ = addRowButton(tr("Help"), tr("Get help for the displayed tab."));
    connect(helpButton_, &QPushButton::clicked, this, &CMainSheet::showHelp);
    layout->addWidget(helpButton_);
    return row;
}

QPushButton* CMainSheet::addRowButton(const QString& caption, const QString& toolTip)
{
    // The window is only the first parent: adding the button to the row's layout moves it to the
    // row widget.
    auto* button = new QPushButton(caption, this);
    button->setToolTip(toolTip);
    // Enter on a focused button presses it, as in a dialog.
    button->setAutoDefault(true);
    rowButtons_.append(button);
    return button;
}

void CMainSheet::createShortcuts()
{
    // Shift+Tab reaches Qt as Key_Backtab, so the backward step is bound to that key and not to
    // Key_Tab.
    const std::pair<QKeySequence, std::function<void()>> bindings[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_F), [this] { postFindCommand(SheetCommand::Find); }},
        {QKeySequence(Qt::Key_F3), [this] { postFindCommand(SheetCommand::FindNext); }},
        {QKeySequence(Qt::CTRL | Qt::Key_L), [this] { toggleDiagnosticsLog(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_R), [this] { beep(1); }},
        {QKeySequence(Qt::CTRL | Qt::Key_T), [this] { emit tutorialRequested(); }},
        {QKeySequence(Qt::Key_F1), [this] { showHelp(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), [this] { stepTab(1); }},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { stepTab(1); }},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { stepTab(-1); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), [this] { stepTab(-1); }},
    };
    for (const auto& [key, action] : bindings) {
        auto* shortcut = new QShortcut(key, this);
        // connect() copies the action, so it outlives this local table.
        connect(shortcut, &QShortcut::activated, this, action);
    }
}

void CMainSheet::createTrayIcon()
{
    // Only created here; the icon appears when changeEvent() shows it on minimising.
    tray_ = new QSystemTrayIcon(windowIcon(), this);
    tray_->setToolTip(tr("Lanterna"));
    auto* menu = new QMenu(this);
    connect(menu->addAction(tr("Exit Lanterna")), &QAction::triggered, this, &QWidget::close);
    tray_->setContextMenu(menu);
    trayMessenger_ = [this](const QString& title, const QString& message) {
        tray_->showMessage(title, message, QSystemTrayIcon::Warning);
    };
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is a plain click; the context menu has its own reason and must not bring the
        // window back.
        if (reason == QSystemTrayIcon::Trigger)
            restoreFromTray();
    });
}

void CMainSheet::setButtonEnabled(Button button, bool enabled)
{
    // An index outside the shared buttons is ignored.
    if (button >= 0 && button < ButtonCount)
        sharedButtons_[button]->setEnabled(enabled);
}

void CMainSheet::setOkVisible(bool visible)
{
    okButton_->setVisible(visible);
}

void CMainSheet::removeTrayIcon()
{
    // The policy object knows whether the icon was added; without one there is nothing to undo. It
    // is told first, so that a later minimise can add the icon again.
    if (!trayPolicy_.iconAdded())
        return;
    trayPolicy_.onIconRemoved();
    tray_->hide();
    // Without the icon a window hidden in the tray could not be had back.
    if (isHidden())
        restoreFromTray();
}

void CMainSheet::notify(const QString& title, const QString& message)
{
    // Without a visible tray icon the message is dropped, not kept for later.
    if (tray_->isVisible())
        trayMessenger_(title, message);
}

void CMainSheet::setAppearance(int palette)
{
    AppearancePalette::apply(palette);
}

PageBase* CMainSheet::activePage() const
{
    return page(tabs_->currentIndex());
}

QPushButton* CMainSheet::sheetButton(const QString& caption) const
{
    for (QPushButton* button : rowButtons_) {
        // Compares with the caption as displayed, so a translated button is found only by its
        // translated text. The result is null when none matches.
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

void CMainSheet::keyPressEvent(QKeyEvent* event)
{
    // Enter on the number pad carries KeypadModifier, so that counts as unmodified too.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        runDefaultAction();
        return;
    }
    // Esc never closes the main window.
    if (plain && event->key() == Qt::Key_Escape)
        return;
    QWidget::keyPressEvent(event);
}

void CMainSheet::showEvent(QShowEvent* event)
{
    // shutDown() saves the position only when this is set.
    opened_ = true;
    QWidget::showEvent(event);
}

void CMainSheet::closeEvent(QCloseEvent* event)
{
    // Read before shutDown() sets the flag, so closed() is emitted for the first close only; a
    // repeated close is just accepted.
    const bool first = !shutDown_;
    shutDown();
    event->accept();
    if (first)
        emit closed();
}

void CMainSheet::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    // Only the step into the minimised state counts. A change from minimised to minimised and
    // maximised, for example, must not run the policy again.
    if (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized)
        return;
    const TrayMinimizePolicy::Outcome outcome =
        trayPolicy_.onMinimized(isVisible(), app_.minimizeToTray, trayAvailable_());
    // The icon is shown before the hide is queued, so the way back exists once the window is gone.
    if (outcome.addIcon)
        tray_->show();
    // Hiding from inside the state change confuses some window managers; do it right after.
    if (outcome.hideWindow)
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
}

// Going from tab 0 to a tab 3 not yet visited runs onDeactivate on page 0, then onCreate and
// onActivate on page 3. Activating the current tab again skips onDeactivate but still runs
// onActivate.
void CMainSheet::activateTab(int index)
{
    if (index < 0)
        return;
    if (activeIndex_ >= 0 && activeIndex_ != index)
        pages_.at(static_cast<std::size_t>(activeIndex_)).logic->onDeactivate();
    activeIndex_ = index;
    Page& page = pages_.at(static_cast<std::size_t>(index));
    if (!page.created) {
        // Set before the call, so a nested activation from within onCreate() cannot create the
        // page twice.
        page.created = true;
        page.logic->onCreate();
    }
    // Each tab shows the OK button and enables the shared buttons itself if it wants
    // them; a tab that does neither must not inherit the last tab's states.
    setOkVisible(false);
    // Both resets must stay before onActivate(), where the page makes its own settings. Button
    // states set in onCreate() are lost here.
    setResultsButtonsEnabled(false);
    // An empty help page name in the catalogue switches Help off for this tab.
    helpButton_->setEnabled(*TabCatalog::tab(index).helpPage != '\0');
    page.logic->onActivate();
}

void CMainSheet::stepTab(int step)
{
    const int count = tabs_->count();
    // The count is added because % keeps the sign in C++. With 12 tabs, a step back from 0 gives
    // (0 - 1 + 12) % 12 = 11, and a step on from 11 gives 24 % 12 = 0.
    tabs_->setCurrentIndex((tabs_->currentIndex() + step + count) % count);
}

void CMainSheet::postCommand(SheetCommand command)
{
    // The page is fixed at the moment of the click, so a tab change before delivery does not
    // redirect the command. As the page is also the context object, the command is dropped if the
    // page is destroyed first.
    PageBase* target = activePage();
    QMetaObject::invokeMethod(
        target, [target, command] { target->onSheetCommand(command); }, Qt::QueuedConnection);
}

void CMainSheet::postFindCommand(SheetCommand command)
{
    // The keys do what the Find button does, and nothing where the tab has switched it off.
    if (sharedButtons_[Find]->isEnabled())
        postCommand(command);
}

void CMainSheet::runDefaultAction()
{
    // Reached from the OK button and from Enter in the window. Enter gets here even while OK is
    // hidden, so a page must expect the call at any time.
    activePage()->onDefaultAction();
}

void CMainSheet::showHelp()
{
    const QString pageName = QString::fromLatin1(TabCatalog::tab(tabs_->currentIndex()).helpPage);
    // F1 works independently of the Help button's state, so a tab without a help page has to be
    // caught here as well.
    if (pageName.isEmpty())
        return;
    if (!openUrl_(HelpSite::pageUrl(app_.settings(), pageName)))
        beep(1);
}

void CMainSheet::toggleDiagnosticsLog()
{
    // The result of the toggle is the number of beeps to sound.
    beep(DiagnosticsLog::toggle(app_, QDateTime::currentDateTime()));
}

void CMainSheet::beep(int times)
{
    for (int i = 0; i < times; ++i)
        beep_();
}

void CMainSheet::restoreFromTray()
{
    showNormal();
    raise();
    activateWindow();
}

void CMainSheet::restorePlacement()
{
    const auto placement = WindowPlacement::parse(app_.settings().readText(
        QString::fromLatin1(WindowPlacement::section), QString::fromLatin1(WindowPlacement::key), QString()));
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const bool primary = screen == QGuiApplication::primaryScreen();
        // Puts the primary screen first wherever Qt lists it: screens A, P, B with P as primary
        // become P, A, B.
        screens.insert(primary ? 0 : screens.size(), screen->availableGeometry());
    }
    const auto rect = placement ? placement->fittedRect(screens) : std::nullopt;
    // With no saved text, an unreadable one or no fitting rectangle, the default size from the
    // constructor stands.
    if (!rect)
        return;
    // The normal geometry is set before the maximised state, so leaving that state returns to this
    // rectangle. A position saved while minimised opens as a normal window unless the flag asks
    // for maximised.
    setGeometry(*rect);
    if (placement->flags == WindowPlacement::WPF_RESTORETOMAXIMIZED ||
        placement->showCmd == WindowPlacement::SW_SHOWMAXIMIZED)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void CMainSheet::savePlacement()
{
    WindowPlacement placement;
    // A window minimised from the maximised state still comes back maximised.
    placement.flags = isMaximized() ? WindowPlacement::WPF_RESTORETOMAXIMIZED : 0;
    // Minimised is tested first because a window can be both. It is then saved as minimised, and
    // the flag above remembers that it was maximised.
    placement.showCmd = isMinimized()   ? WindowPlacement::SW_SHOWMINIMIZED
                        : isMaximized() ? WindowPlacement::SW_SHOWMAXIMIZED
                                        : WindowPlacement::SW_SHOWNORMAL;
    placement.minX = placement.minY = placement.maxX = placement.maxY = -1;
    // The normal geometry is saved even while the window is maximised or minimised, so the size to
    // return to is kept.
    const QRect normal = normalGeometry();
    placement.left = normal.x();
    placement.top = normal.y();
    // The right and bottom edges lie one past the last pixel, unlike QRect::right(): x 100 and
    // width 1040 give 1140, not 1139.
    placement.right = normal.x() + normal.width();
    placement.bottom = normal.y() + normal.height();
    app_.settings().writeText(QString::fromLatin1(WindowPlacement::section),
                              QString::fromLatin1(WindowPlacement::key), placement.text());
}

void CMainSheet::shutDown()
{
    if (shutDown_)
        return;
    // Set before the pages are called, so a shutdown started from within onReset() returns at
    // once.
    shutDown_ = true;
    // Runs for every page, including those never visited, so onReset() must cope without an
    // earlier onCreate().
    for (Page& page : pages_)
        page.logic->onReset();
    // A window that never opened has no position worth keeping.
    if (opened_)
        savePlacement();
    tray_->hide();
}
