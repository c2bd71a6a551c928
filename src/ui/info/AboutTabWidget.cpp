/*
 * Builds the About tab as one centred column of labels, links and buttons, all created in the
 * constructor and owned by the widget. The four computer lines, both links and both buttons are
 * registered under CAboutTab's ids. Captions and link targets come from the page's class, while
 * the data behind the two buttons is asked of the page only when one is clicked.
 */
#include "ui/info/AboutTabWidget.h"

#include "app/AppContext.h"
#include "app/CAboutTab.h"
#include "app/FileVersions.h"
#include "ui/CStaticLink.h"
#include "ui/info/CFileVersionsDialog.h"
#include "ui/info/CTipDialog.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Caption and target are set separately, so they may differ: the web link gets kWebSite as its
// caption and webUrl() as its target.
CStaticLink* makeTextLink(const QString& caption, const QUrl& target, const char* toolTip, QWidget* parent)
{
    auto* link = new CStaticLink(parent);
    link->setText(caption);
    link->setLinkText(target.toString());
    link->setToolTip(QString::fromLatin1(toolTip));
    link->setCursor(Qt::PointingHandCursor);
    return link;
}
} // namespace

AboutTabWidget::AboutTabWidget(CAboutTab& page, QWidget* parent) : PageWidget(parent)
{
    using Text = CAboutTab::Text;
    auto* layout = new QVBoxLayout(this);

    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/lanterna/lanterna.svg")).pixmap(48, 48));
    auto* title =
        new QLabel(QStringLiteral("Lanterna %1").arg(QLatin1String(FileVersions::kProgramVersion)), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // Half as large again as the label's own font: 10 points become 15.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    title->setFont(titleFont);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(tr("TCP/IP utilities by Corvane, Inc."), this), 0, Qt::AlignHCenter);
    layout->addSpacing(12);

    // These labels start empty and get no text here; the id is the handle by which each can be
    // found and filled.
    for (const int id : {CAboutTab::MemoryLine, CAboutTab::DiskLine, CAboutTab::LocalNameLine,
                         CAboutTab::LocalAddressLine}) {
        auto* line = new QLabel(this);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        registerControl(id, line);
        layout->addWidget(line, 0, Qt::AlignHCenter);
    }
    layout->addSpacing(12);

    mailLink_ =
        makeTextLink(QString::fromLatin1(Text::kMailAddress), CAboutTab::mailUrl(), Text::kMailTip, this);
    webLink_ = makeTextLink(QString::fromLatin1(Text::kWebSite), CAboutTab::webUrl(), Text::kWebTip, this);
    registerControl(CAboutTab::MailLink, mailLink_);
    registerControl(CAboutTab::WebLink, webLink_);
    layout->addWidget(mailLink_, 0, Qt::AlignHCenter);
    layout->addWidget(webLink_, 0, Qt::AlignHCenter);
    layout->addSpacing(12);

    auto* versions = new QPushButton(tr(Text::kFileVersions), this);
    versions->setToolTip(QString::fromLatin1(Text::kFileVersionsTip));
    auto* tip = new QPushButton(tr(Text::kTip), this);
    tip->setToolTip(QString::fromLatin1(Text::kTipTip));
    registerControl(CAboutTab::FileVersionsButton, versions);
    registerControl(CAboutTab::TipButton, tip);
    layout->addWidget(versions, 0, Qt::AlignHCenter);
    layout->addWidget(tip, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    // The page is captured by reference, so it must outlive any click on these buttons. The dialog
    // deletes itself on closing, which is why the returned pointer is dropped.
    connect(versions, &QPushButton::clicked, this,
            [this, &page] { CFileVersionsDialog::showVersions(page.fileVersionsText(), this); });
    // The tip is parented to the top-level window, not to this tab.
    connect(tip, &QPushButton::clicked, this,
            [this, &page] { CTipDialog::showTip(page.app().settings(), window()); });
}
