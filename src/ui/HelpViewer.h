#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;

// The program's own window for the help pages shipped with it, so that help
// works on a desktop without a browser or a default handler. It follows the
// links between the pages; links to other sites go to the desktop's handler.
// The main window owns it; it is made on first use and then reused.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Lanterna Help";

    explicit HelpViewer(QWidget* owner);

    // Shows the local page `page` and brings the window up; false, showing
    // nothing, when the page cannot be read.
    bool showPage(const QUrl& page);
    QTextBrowser* browser() const { return browser_; }

    // Opens a help address: a page on this computer in the help viewer of
    // `owner`'s window, any other address with the desktop's default handler.
    // False when it could not be opened.
    static bool open(const QUrl& url, QWidget* owner);

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateTitle();
    // Gives the pages' code and preformatted blocks the colours of the current palette.
    void applyPalette();

    QTextBrowser* browser_;
};
