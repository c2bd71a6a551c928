/*
 * Shows local help pages in one window per top-level window and passes other addresses to the
 * desktop. open() makes that choice and finds or creates the viewer; showPage() checks the file,
 * loads it and brings the window up. Each change of source then refreshes the title, and a palette
 * change rebuilds the style sheet and reloads the page.
 */
#include "ui/HelpViewer.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

// Qt::Window gives it a frame of its own although it has a parent; the parent still deletes it,
// and open() can find it among the children.
HelpViewer::HelpViewer(QWidget* owner) : QWidget(owner, Qt::Window), browser_(new QTextBrowser(this))
{
    setWindowTitle(tr(kCaption));
    browser_->setOpenExternalLinks(true);

    auto* back = new QPushButton(tr("Back"), this);
    back->setEnabled(false);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpViewer::updateTitle);

    auto* close = new QPushButton(tr("Close"), this);
    // Closing only hides the viewer, so the next open() finds it again with its history.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // The viewer is a window of its own: the usual keys for closing one close it.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);
    resize(640, 560);
    applyPalette();
}

void HelpViewer::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
}

void HelpViewer::applyPalette()
{
    // The pages set no colours of their own; their code and command lines stand out
    // on the palette's alternate base, legible in a light and a dark palette alike.
    const QPalette colours = palette();
    browser_->document()->setDefaultStyleSheet(
        QStringLiteral("code,pre{background:%1;color:%2}")
            .arg(colours.color(QPalette::AlternateBase).name(), colours.color(QPalette::Text).name()));
    // A default style sheet affects only HTML loaded after it is set, hence the reload. In the
    // constructor there is no source yet.
    if (!browser_->source().isEmpty())
        browser_->reload();
}

bool HelpViewer::showPage(const QUrl& page)
{
    // toLocalFile() leaves out a fragment, so a link to a section still tests the file itself.
    if (!QFileInfo(page.toLocalFile()).isReadable())
        return false;
    browser_->setSource(page, QTextDocument::HtmlResource);
    show();
    raise();
    activateWindow();
    return true;
}

void HelpViewer::updateTitle()
{
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? tr(kCaption) : title);
}

bool HelpViewer::open(const QUrl& url, QWidget* owner)
{
    if (!url.isLocalFile())
        return QDesktopServices::openUrl(url);
    QWidget* window = owner->window();
    auto* viewer = window->findChild<HelpViewer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!viewer)
        viewer = new HelpViewer(window);
    return viewer->showPage(url);
}
