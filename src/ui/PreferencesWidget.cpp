#include "ui/PreferencesWidget.h"

#include "app/CPreferences.h"
#include "ui/CHistoryEditorDialog.h"
#include "ui/CStaticLink.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <iterator>

namespace {
constexpr int kDefaultDotsPerInch = 96;
} // namespace

PreferencesWidget::PreferencesWidget(CPreferences& page, QWidget* parent) : PageWidget(parent)
{
    using C = CPreferences;

    auto* fontBox = new QGroupBox(tr("Font Settings - Results Display and Printouts"), this);
    auto* faceName = new QLabel(fontBox);
    auto* pointSize = new QLabel(fontBox);
    auto* changeFont = new QPushButton(tr("Change Font..."), fontBox);
    auto* fontLayout = new QHBoxLayout(fontBox);
    fontLayout->addWidget(faceName);
    fontLayout->addWidget(pointSize);
    fontLayout->addStretch(1);
    fontLayout->addWidget(changeFont);

    auto* historyBox = new QGroupBox(tr("Listbox History Entries"), this);
    auto* enableHistory =
        addButton(C::EnableHistory, new QCheckBox(tr("Enable Listbox History"), historyBox));
    auto* historyList = new QComboBox(historyBox);
    auto* editHistory = new QPushButton(tr("Edit..."), historyBox);
    auto* historyLayout = new QHBoxLayout(historyBox);
    historyLayout->addWidget(enableHistory);
    historyLayout->addWidget(historyList, 1);
    historyLayout->addWidget(editHistory);

    auto* ttlBox = new QGroupBox(tr("Ping, Traceroute, ZodUdorevi TTL Compatibility"), this);
    auto* ttlGroup = new QButtonGroup(this);
    auto* ttlLayout = new QGridLayout(ttlBox);
    for (int option = 0; option < int(std::size(C::Text::kTtlOptions)); ++option) {
        auto* radio =
            addButton(C::TtlAutomatic + option, new QRadioButton(tr(C::Text::kTtlOptions[option]), ttlBox));
        ttlGroup->addButton(radio, option);
        ttlLayout->addWidget(radio, option, 0);
    }
    auto* echoPath = new QLabel(ttlBox);
    echoPath->setWordWrap(true);
    ttlLayout->addWidget(echoPath, 0, 1, 3, 1, Qt::AlignTop);
    ttlLayout->setColumnStretch(1, 1);

    auto* appearanceBox = new QGroupBox(tr("Appearance"), this);
    auto* tray = addButton(C::MinimizeToTray, new QCheckBox(tr(C::Text::kMinimizeToTray), appearanceBox));
    auto* banner = addButton(C::ShowBanner, new QCheckBox(tr(C::Text::kShowBanner), appearanceBox));
    auto* paletteGroup = new QButtonGroup(this);
    auto* paletteRow = new QHBoxLayout;
    paletteRow->addWidget(new QLabel(tr("Colours:"), appearanceBox));
    for (int palette = 0; palette < int(std::size(C::Text::kPalettes)); ++palette) {
        auto* radio = addButton(C::PaletteSystem + palette,
                                new QRadioButton(tr(C::Text::kPalettes[palette]), appearanceBox));
        paletteGroup->addButton(radio, palette);
        paletteRow->addWidget(radio);
    }
    paletteRow->addStretch(1);
    auto* appearanceLayout = new QVBoxLayout(appearanceBox);
    appearanceLayout->addWidget(tray);
    appearanceLayout->addWidget(banner);
    appearanceLayout->addLayout(paletteRow);

    auto* help = CStaticLink::makeHelpLink(page.helpUrl(), this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(fontBox, 0, 0);
    layout->addWidget(help, 0, 1, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(historyBox, 1, 0);
    layout->addWidget(ttlBox, 2, 0);
    layout->addWidget(appearanceBox, 3, 0);
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(0, 1);

    registerControl(C::FaceName, faceName);
    registerControl(C::PointSize, pointSize);
    registerControl(C::ChangeFont, changeFont);
    registerControl(C::HistoryList, historyList);
    registerControl(C::EditHistory, editHistory);
    registerControl(C::EchoPath, echoPath);
    registerControl(C::HelpLink, help);
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
        registerControl(it.key(), it.value());
    page.attachPreferencesView(this);

    connect(changeFont, &QPushButton::clicked, &page, &CPreferences::onChangeFont);
    connect(enableHistory, &QAbstractButton::toggled, &page, &CPreferences::onHistoryClicked);
    connect(editHistory, &QPushButton::clicked, &page, &CPreferences::onEditHistory);
    connect(ttlGroup, &QButtonGroup::idToggled, &page, [&page](int id, bool checked) {
        if (checked)
            page.onTtlOptionClicked(id);
    });
    connect(tray, &QAbstractButton::toggled, &page, &CPreferences::onMinimizeToTrayClicked);
    connect(banner, &QAbstractButton::toggled, &page, &CPreferences::onBannerClicked);
    connect(paletteGroup, &QButtonGroup::idToggled, &page, [&page](int id, bool checked) {
        if (checked)
            page.onPaletteClicked(id);
    });
}

// Keeps a plain pointer for lookup; the button belongs to its Qt parent. A second button with the
// same id would replace the first in buttons_.
QAbstractButton* PreferencesWidget::addButton(int controlId, QAbstractButton* button)
{
    buttons_.insert(controlId, button);
    return button;
}

void PreferencesWidget::setChecked(int controlId, bool checked)
{
    showChecked(controlId, checked);
}

void PreferencesWidget::setListItems(int controlId, const QStringList& items, int selected)
{
    if (auto* list = qobject_cast<QComboBox*>(control(controlId))) {
        list->clear();
        list->addItems(items);
        // Needed even for the first entry's neighbours: filling an empty combo box selects entry 0
        // by itself. An index of -1 leaves no entry selected.
        list->setCurrentIndex(selected);
    }
}

void PreferencesWidget::chooseFont(const QFont& current, std::function<void(std::optional<QFont>)> done)
{
    // A call while the dialog exists is dropped and its `done` is never called. The QPointer turns
    // null once the closed dialog is deleted, which lets the next call through.
    if (fontDialog_)
        return;
    auto* dialog = new QFontDialog(current, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is deleted only after this handler has run, so it can still be asked for the
    // font. Cancelling gives nullopt.
    connect(dialog, &QDialog::finished, this, [dialog, done = std::move(done)](int result) {
        done(result == QDialog::Accepted ? std::optional<QFont>(dialog->selectedFont()) : std::nullopt);
    });
    fontDialog_ = dialog;
    dialog->open();
}

int PreferencesWidget::screenDotsPerInch() const
{
    // Rounded to the nearest whole number, so 95.6 gives 96; without a screen the default is used.
    const QScreen* shown = screen();
    return shown ? qRound(shown->logicalDotsPerInchY()) : kDefaultDotsPerInch;
}

void PreferencesWidget::openHistoryEditor(const QString& filePath)
{
    // While an editor is open a further call is ignored, even for another file.
    if (historyEditor_)
        return;
    auto* editor = new CHistoryEditorDialog(filePath, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    historyEditor_ = editor;
    editor->open();
}
