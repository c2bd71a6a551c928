#pragma once

#include <QLabel>
#include <QUrl>
#include <functional>

// A label that acts as a hyperlink: a click opens its link text (or, when that
// is empty, its own text): a page on this computer in the help viewer, any
// other address with the desktop's default handler. Text links are
// underlined, in the palette's link colour, and its visited-link colour once
// visited, so that they stay legible in a dark palette. A target that cannot be
// opened gives a beep and the link stays unvisited. Tab reaches it, and Space or
// Enter follows it as a click does.
class CStaticLink : public QLabel {
    Q_OBJECT
public:
    static constexpr const char* kHelpName = "Help for this tab";
    static constexpr const char* kHelpToolTip =
        "Click here to go to web help for this tab using your default web browser.";

    using Opener = std::function<bool(const QUrl&)>;

    explicit CStaticLink(QWidget* parent = nullptr);

    // A tab's help link: the small help picture, opening `page`.
    static CStaticLink* makeHelpLink(const QUrl& page, QWidget* parent);

    void setLinkText(const QString& target) { linkText_ = target; }
    const QString& linkText() const { return linkText_; }
    // Makes this the help link of a tab: its target and tool tip.
    void setHelpLink(const QUrl& page);

    // How the target is opened; HelpViewer::open unless replaced.
    void setOpener(Opener opener) { opener_ = std::move(opener); }
    void setBeeper(std::function<void()> beeper) { beeper_ = std::move(beeper); }

    bool isVisited() const { return visited_; }
    // Opens the target as a click does.
    void follow();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateColor();

    QString linkText_;
    bool visited_ = false;
    Opener opener_;
    std::function<void()> beeper_;
};
