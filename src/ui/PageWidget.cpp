#include "ui/PageWidget.h"

#include "app/ResultsPaneView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTextEdit>
#include <algorithm>

PageWidget::PageWidget(QWidget* parent) : QWidget(parent)
{
}

void PageWidget::registerControl(int id, QWidget* control)
{
    // Registering an id again replaces its earlier control. The table does not own the widgets, so
    // a control must stay alive while its id is in use.
    controls_.insert(id, control);
}

// Tries each supported widget type in turn; a null from an unknown id fails every cast and nothing
// happens. Rich text controls also get the text as plain text, so markup in it is shown literally.
void PageWidget::setControlText(int id, const QString& text)
{
    QWidget* widget = control(id);
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(widget))
        line->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->setCurrentText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(widget))
        rich->setPlainText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
}

QString PageWidget::controlText(int id) const
{
    QWidget* widget = control(id);
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(widget))
        return rich->toPlainText();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return {};
}

void PageWidget::setControlEnabled(int id, bool enabled)
{
    if (QWidget* widget = control(id))
        widget->setEnabled(enabled);
}

void PageWidget::showChecked(int controlId, bool checked)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control(controlId))) {
        const QSignalBlocker quiet(button);
        button->setChecked(checked);
    }
}

void PageWidget::showEvent(QShowEvent* event)
{
    orderTabChain();
    QWidget::showEvent(event);
}

void PageWidget::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // Once, after the page has made all the controls it makes at this moment.
    if (event->added() && isVisible() && !orderPending_) {
        orderPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                orderPending_ = false;
                orderTabChain();
            },
            Qt::QueuedConnection);
    }
}

namespace {

enum class TabGroup { Entry, Command, Results };

TabGroup tabGroup(const QWidget* widget)
{
    if (dynamic_cast<const ResultsPaneView*>(widget) || qobject_cast<const QAbstractItemView*>(widget))
        return TabGroup::Results;
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->isReadOnly() ? TabGroup::Results : TabGroup::Entry;
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->isReadOnly() ? TabGroup::Results : TabGroup::Entry;
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return rich->isReadOnly() ? TabGroup::Results : TabGroup::Entry;
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable() ? TabGroup::Entry : TabGroup::Command;
    return TabGroup::Command;
}

} // namespace

void PageWidget::orderTabChain()
{
    // The chain as the controls were made, of the controls Tab stops at; a
    // combo box's own line edit goes with its box.
    QList<QWidget*> chain;
    for (QWidget* next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain()) {
        if (!isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) || next->focusProxy())
            continue;
        if (qobject_cast<QComboBox*>(next->parentWidget()))
            continue;
        chain.append(next);
    }
    // Stable within each group, so a tab's own order of its buttons stays.
    std::stable_sort(chain.begin(), chain.end(),
                     [](const QWidget* a, const QWidget* b) { return tabGroup(a) < tabGroup(b); });
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void PageWidget::setFocus(int id)
{
    if (QWidget* widget = control(id))
        widget->setFocus(Qt::OtherFocusReason);
}

void PageWidget::beep()
{
    QApplication::beep();
}

void PageWidget::messageBox(const QString& text, const QString& caption, Icon icon)
{
    QMessageBox::Icon boxIcon = QMessageBox::Information;
    if (icon == Icon::Stop)
        boxIcon = QMessageBox::Critical;
    else if (icon == Icon::Exclamation)
        boxIcon = QMessageBox::Warning;
    // The parent is the whole window, so the box blocks all of it and not just this tab. It
    // deletes itself when closed.
    auto* box = new QMessageBox(boxIcon, caption, text, QMessageBox::Ok, window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void PageWidget::copyToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString PageWidget::suggestedSavePath(const QString& caption)
{
    // Each run of other characters becomes one hyphen, and hyphens at the ends are dropped: "Trace
    // Route (IPv4)" turns into "trace-route-ipv4-" and then "trace-route-ipv4". A caption with no
    // ASCII letters or digits ends up empty and is replaced by "results".
    QString name = caption.toLower();
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    name.remove(QRegularExpression(QStringLiteral("^-+|-+$")));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder =
        !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return QDir(folder).filePath((name.isEmpty() ? QStringLiteral("results") : name) + ".txt");
}

void PageWidget::askSaveFileName(const QString& caption, std::function<void(QString)> done)
{
    auto* dialog =
        new QFileDialog(this, caption, suggestedSavePath(caption), tr("Text files (*.txt);;All files (*)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension is saved as a text file.
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The callback gets an empty string on cancel, so it must check for that before writing. Using
    // this page as the connection's context means that it is not called once the page is gone.
    connect(dialog, &QDialog::finished, this, [dialog, done = std::move(done)](int result) {
        done(result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString());
    });
    dialog->open();
}

QProgressBar* PageWidget::makeProgressBar()
{
    progressBar_ = new QProgressBar(this);
    progressBar_->setAccessibleName(tr("Progress"));
    progressBar_->setTextVisible(true);
    progressBar_->hide();
    return progressBar_;
}

void PageWidget::showProgress(const std::optional<WorkProgress>& progress)
{
    if (!progressBar_)
        return;
    if (!progress) {
        progressBar_->hide();
        progressBar_->reset();
        return;
    }
    progressBar_->show();
    // The words first, so that a watcher of the value reads them with it.
    const QString words = progress->text();
    progressBar_->setFormat(words);
    progressBar_->setAccessibleDescription(words);
    // A bar's range is an int: large totals are shown in proportion.
    constexpr qint64 kSteps = 1000000;
    if (progress->totalKnown()) {
        const qint64 total = std::min(progress->total, kSteps);
        progressBar_->setRange(0, int(total));
        progressBar_->setValue(int(std::min(progress->done, progress->total) * total / progress->total));
    } else {
        progressBar_->setRange(0, 0); // busy
    }
}
