/*
 * Shows the controls of the Database Tests tab and keeps the listed fields lined up in columns.
 * Clicks and radio toggles go to the CDatabaseTest page, which writes into the pane attached to
 * it. Each change of the pane's document comes back to fitColumns, which measures the fields of
 * the added text, and applyTabStops turns the widest ones into two tab stops. The widths only grow
 * until a change at position 0 or a new font starts the measuring over.
 */
#include "ui/wsinfo/DatabaseTestWidget.h"

#include "ui/CStaticLink.h"
#include "ui/ResultsPaneWidget.h"
#include "wsinfo/CDatabaseTest.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>

DatabaseTestWidget::DatabaseTestWidget(CDatabaseTest& page, QWidget* parent) : PageWidget(parent)
{
    using Text = CDatabaseTest::Text;
    auto* purpose = new QLabel(QString::fromLatin1(Text::kPurpose), this);
    purpose->setWordWrap(true);
    services_ = new QRadioButton(QString::fromLatin1(Text::kServicesRadio), this);
    protocols_ = new QRadioButton(QString::fromLatin1(Text::kProtocolsRadio), this);
    (page.choice() == CDatabaseTest::Services ? services_ : protocols_)->setChecked(true);
    auto* choices = new QButtonGroup(this);
    // The button ids are the Choice values, so the toggle handler can cast an id straight back.
    choices->addButton(services_, CDatabaseTest::Services);
    choices->addButton(protocols_, CDatabaseTest::Protocols);

    auto* analyze = new QPushButton(tr("Analyze"), this);
    analyze->setToolTip(QString::fromLatin1(Text::kAnalyzeToolTip));
    analyze->setDefault(true);
    auto* stop = new QPushButton(tr("Stop"), this);
    stop->setToolTip(QString::fromLatin1(Text::kStopToolTip));
    auto* status = new QLabel(QString::fromLatin1(Text::kInitialStatus), this);
    auto* help = CStaticLink::makeHelpLink(page.helpUrl(), this);

    pane_ = new ResultsPaneWidget(this);
    applyTabStops();
    pane_->installEventFilter(this);
    // The count of removed characters is left out: columns become narrower only when a change
    // starts at position 0.
    connect(pane_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { fitColumns(position, added); });

    auto* grid = new QGridLayout;
    grid->addWidget(purpose, 0, 0, 1, 3);
    grid->addWidget(help, 0, 3, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(services_, 1, 0);
    grid->addWidget(analyze, 1, 1);
    grid->addWidget(protocols_, 2, 0);
    grid->addWidget(stop, 2, 1);
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(status);
    layout->addWidget(makeProgressBar());
    layout->addWidget(pane_, 1);

    registerControl(CDatabaseTest::kServicesRadioId, services_);
    registerControl(CDatabaseTest::kProtocolsRadioId, protocols_);
    registerControl(CDatabaseTest::kAnalyzeId, analyze);
    registerControl(CDatabaseTest::kStopId, stop);
    registerControl(CDatabaseTest::kStatusId, status);
    registerControl(CDatabaseTest::kHelpLinkId, help);
    registerControl(CDatabaseTest::kResultsId, pane_);
    page.attachResultsView(pane_);

    // A switch toggles two buttons, one off and one on; only the one now checked sets the choice.
    // The initial check above came before this connection, so building the tab does not call
    // setChoice.
    connect(choices, &QButtonGroup::idToggled, &page, [&page](int id, bool checked) {
        if (checked)
            page.setChoice(static_cast<CDatabaseTest::Choice>(id));
    });
    connect(analyze, &QPushButton::clicked, &page, &CDatabaseTest::analyze);
    connect(stop, &QPushButton::clicked, &page, &CDatabaseTest::stop);
}

bool DatabaseTestWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The results font changes on activation: the columns are measured again in it.
    if (watched == pane_ && event->type() == QEvent::FontChange)
        fitColumns(0, pane_->document()->characterCount() - 1);
    return PageWidget::eventFilter(watched, event);
}

void DatabaseTestWidget::fitColumns(int position, int added)
{
    // A new run or choice replaces the whole text; a new results font remeasures it.
    if (position == 0)
        widest_[0] = widest_[1] = 0;
    QTextCursor piece(pane_->document());
    // characterCount includes the closing paragraph separator, so the last cursor position is one
    // less. The positions are clamped to it because contentsChange can count that separator too,
    // and setPosition does not move to a position out of range.
    const int end = pane_->document()->characterCount() - 1;
    piece.setPosition(std::min(position, end));
    piece.setPosition(std::min(position + added, end), QTextCursor::KeepAnchor);
    const QFontMetricsF metrics(pane_->font());
    bool wider = false;
    // selectedText puts U+2029 between paragraphs, not a newline.
    for (const QString& line : piece.selectedText().split(QChar::ParagraphSeparator)) {
        const QStringList fields = line.split(u'\t');
        // The last field of a line has no tab after it and sets no width: of "80\thttp\ttcp", only
        // "80" and "http" are measured.
        for (int column = 0; column + 1 < fields.size() && column < 2; ++column) {
            const qreal width = metrics.horizontalAdvance(fields[column]);
            if (width > widest_[column]) {
                widest_[column] = width;
                wider = true;
            }
        }
    }
    // At position 0 the stops are set even if nothing was wider, as the widths were just reset and
    // the stops may have to move back.
    if (wider || position == 0)
        applyTabStops();
}

void DatabaseTestWidget::applyTabStops()
{
    // Tab stops in dialog units, which follow the dialog's font, not the results font;
    // a field wider than its column pushes the next stop out by a character's gap.
    const qreal dialogUnit = fontMetrics().averageCharWidth() / 4.0;
    const qreal gap = QFontMetricsF(pane_->font()).averageCharWidth();
    // With a dialog unit of 2 pixels, a gap of 8 and no wide field, the stops are 64 and 144. A
    // first field of 100 pixels moves them to 108 and 188, because the second stop is measured
    // from the first.
    const qreal first = std::max(kTabStops[0] * dialogUnit, widest_[0] + gap);
    const qreal second =
        std::max(first + (kTabStops[1] - kTabStops[0]) * dialogUnit, first + widest_[1] + gap);
    QTextOption option = pane_->document()->defaultTextOption();
    option.setTabArray({first, second});
    // This lays the text out again but does not change its contents, so fitColumns is not entered
    // a second time.
    pane_->document()->setDefaultTextOption(option);
}
