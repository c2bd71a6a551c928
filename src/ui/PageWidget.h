#pragma once

#include "app/PageView.h"

#include <QHash>
#include <QWidget>

class QProgressBar;

// Base of a tab's widget. It implements the page's view over the controls that
// the subclass registers under their control ids, and shows message boxes, the
// clipboard and the save dialog for the page.
class PageWidget : public QWidget, public PageView {
    Q_OBJECT
public:
    explicit PageWidget(QWidget* parent = nullptr);

    // Makes `control` reachable by the page as control `id`.
    void registerControl(int id, QWidget* control);
    // The control registered as `id`, or null.
    QWidget* control(int id) const { return controls_.value(id); }

    using QWidget::setFocus;

    // Text controls: QLabel, QLineEdit, QComboBox, QPlainTextEdit, QTextEdit and
    // buttons. An unknown id or another kind of control is ignored (reads "").
    void setControlText(int id, const QString& text) override;
    QString controlText(int id) const override;
    void setControlEnabled(int id, bool enabled) override;
    void setFocus(int id) override;
    void beep() override;
    // Shown window-modal without waiting, so the page's code never re-enters.
    void messageBox(const QString& text, const QString& caption, Icon icon) override;
    void copyToClipboard(const QString& text) override;
    // A save dialog over this page, window-modal; it goes with the page. It opens
    // on suggestedSavePath(caption) and adds ".txt" to a name typed without an extension.
    void askSaveFileName(const QString& caption, std::function<void(QString)> done) override;

    // The file a save starts with: the caption as a plain name ("Trace Route" ->
    // "trace-route.txt") in the user's documents folder, or home without one.
    static QString suggestedSavePath(const QString& caption);

    // Shown while a command runs, in the bar that makeProgressBar() made; a page
    // without one ignores it.
    void showProgress(const std::optional<WorkProgress>& progress) override;
    QProgressBar* progressBar() const { return progressBar_; }

protected:
    // Shows a state the page has set on a check box or radio button. The boxes are
    // wired to `toggled`, so that a toggle from the keyboard, the mouse or an
    // assistive tool all reach the page; the page's own setting must not echo back.
    void showChecked(int controlId, bool checked);

    // Tab goes through the page the same way on every tab: the entry fields,
    // then the tab's buttons and boxes, then the results. Ordered when the page
    // is shown, and again after controls are added to a page on show.
    void showEvent(QShowEvent* event) override;
    void childEvent(QChildEvent* event) override;

    // The tab's progress bar, hidden until a command reports progress; the
    // subclass places it, beside its status line.
    QProgressBar* makeProgressBar();

private:
    void orderTabChain();

    QHash<int, QWidget*> controls_;
    QProgressBar* progressBar_ = nullptr;
    bool orderPending_ = false;
};
