/*
 * Presents the tips that a TipOfTheDay object hands out. The constructor builds the controls,
 * opens tips_ and shows the first tip; Next Tip advances tips_ and goes through the same
 * showOutcome(). Every ending passes through done(), which closes tips_ with the check box's
 * state.
 */
#include "ui/info/CTipDialog.h"

#include "ui/info/InfoPictures.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Used for the picture and for the heading's height, so that the heading, centred vertically,
// lines up with the middle of the bulb.
constexpr int kBulbSize = 40;

QString text(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

// White behind the heading and the tip, whatever the style's colours.
void paintWhite(QWidget* widget)
{
    // A plain child widget does not paint its own background, so without this the white below
    // would not show. The labels inside inherit the palette and with it the black text.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    widget->setPalette(palette);
}
} // namespace

CTipDialog::CTipDialog(SettingsStore& settings, const QStringList& candidates, QWidget* parent)
    : QDialog(parent), tips_(settings, candidates)
{
    using Text = TipOfTheDay::Text;
    setWindowTitle(text(Text::kCaption));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* panel = new QWidget(this);
    paintWhite(panel);
    auto* bulb = new QLabel(panel);
    bulb->setPixmap(InfoPictures::bulb(kBulbSize));
    auto* heading = new QLabel(text(Text::kDidYouKnow), panel);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    heading->setFont(headingFont);
    heading->setFixedHeight(kBulbSize);
    heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tip_ = new QLabel(panel);
    tip_->setWordWrap(true);
    tip_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Characters such as < or & in a tip appear as they stand instead of being read as markup.
    tip_->setTextFormat(Qt::PlainText);
    tip_->setMinimumSize(360, 120);

    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(bulb, 0, Qt::AlignTop);
    headingRow->addWidget(heading, 1, Qt::AlignTop);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addLayout(headingRow);
    panelLayout->addWidget(tip_, 1);

    showOnStartUp_ = new QCheckBox(tr(Text::kShowOnStartUp), this);
    next_ = new QPushButton(tr(Text::kNextTip), this);
    close_ = new QPushButton(tr(Text::kClose), this);
    // Enter closes the dialog unless another button has the focus.
    close_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(showOnStartUp_);
    buttons->addStretch(1);
    buttons->addWidget(next_);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);

    connect(next_, &QPushButton::clicked, this, [this] { showOutcome(tips_.next()); });
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    // tips_ is opened before its check box state and its tip are read. The outcome is kept
    // meanwhile, so the box is already set when showOutcome() may put up a warning.
    const TipOfTheDay::Outcome outcome = tips_.open();
    showOnStartUp_->setChecked(tips_.showOnStartUpChecked());
    showOutcome(outcome);
}

CTipDialog* CTipDialog::showTip(SettingsStore& settings, QWidget* parent, const QStringList& candidates)
{
    auto* dialog = new CTipDialog(settings, candidates, parent);
    dialog->open();
    return dialog;
}

QString CTipDialog::tipText() const
{
    return tip_->text();
}

// QDialog's accept() and reject() both end here, so one override covers every way of closing. The
// choice is stored before the base class hides the dialog and reports its result.
void CTipDialog::done(int result)
{
    tips_.close(showOnStartUp_->isChecked());
    QDialog::done(result);
}

// Brings the label and the Next button in line with tips_, whatever the outcome. Needs tip_ and
// next_ to exist, so the constructor calls it last. Trouble adds a warning on top, which does not
// block the caller.
void CTipDialog::showOutcome(TipOfTheDay::Outcome outcome)
{
    tip_->setText(tips_.tipText());
    next_->setEnabled(tips_.canShowNext());
    if (outcome == TipOfTheDay::Outcome::Trouble) {
        auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text(TipOfTheDay::Text::kTrouble),
                                    QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}
