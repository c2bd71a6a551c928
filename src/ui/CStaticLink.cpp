#include "ui/CStaticLink.h"

#include "ui/HelpViewer.h"

#include <QApplication>
#include <QIcon>
#include <QMouseEvent>

CStaticLink::CStaticLink(QWidget* parent)
    : QLabel(parent), opener_([this](const QUrl& url) { return HelpViewer::open(url, this); }),
      beeper_([] { QApplication::beep(); })
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    updateColor();
}

void CStaticLink::setHelpLink(const QUrl& page)
{
    linkText_ = page.toString();
    setToolTip(tr(kHelpToolTip));
}

void CStaticLink::follow()
{
    if (linkText_.isEmpty())
        linkText_ = text();
    if (!opener_(QUrl::fromUserInput(linkText_))) {
        beeper_();
        return;
    }
    visited_ = true;
    updateColor();
}

void CStaticLink::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        follow();
}

void CStaticLink::updateColor()
{
    setForegroundRole(visited_ ? QPalette::LinkVisited : QPalette::Link);
}

CStaticLink* CStaticLink::makeHelpLink(const QUrl& page, QWidget* parent)
{
    auto* link = new CStaticLink(parent);
    link->setPixmap(QIcon(QStringLiteral(":/lanterna/help.svg")).pixmap(20, 20));
    link->setCursor(Qt::PointingHandCursor);
    link->setHelpLink(page);
    return link;
}
