/*
 * Turns a label into a link. A left click or a plain key press ends in follow(), which settles the
 * target, hands it to the replaceable opener and, only on success, marks the link visited and
 * recolours it. makeHelpLink() builds the picture form on the same path, with its target and its
 * accessible texts set together.
 */
#include "ui/CStaticLink.h"

#include "ui/HelpViewer.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

// The opener holds the link, not its window, so HelpViewer::open looks the window up when the link
// is followed, after any reparenting.
CStaticLink::CStaticLink(QWidget* parent)
    : QLabel(parent), opener_([this](const QUrl& url) { return HelpViewer::open(url, this); }),
      beeper_([] { QApplication::beep(); })
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    updateColor();
}

void CStaticLink::setHelpLink(const QUrl& page)
{
    linkText_ = page.toString();
    setToolTip(tr(kHelpToolTip));
    // The picture has no text to read out.
    setAccessibleName(tr(kHelpName));
    setAccessibleDescription(tr(kHelpToolTip));
}

void CStaticLink::follow()
{
    // The caption is stored as the target here, so a later change of text does not change where
    // the link leads.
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
    // Dragging off the label before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        follow();
}

void CStaticLink::keyPressEvent(QKeyEvent* event)
{
    // Enter on the number pad arrives with KeypadModifier set.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    const int key = event->key();
    // Enter on the link is the link's, not the tab's command.
    if (plain && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        follow();
        return;
    }
    QLabel::keyPressEvent(event);
}

void CStaticLink::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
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
