#include "ui/HostComboBox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

HostComboBox::HostComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QCompleter* offers = completer();
    offers->setCompletionMode(QCompleter::PopupCompletion);
    // Case matters to the box's own matching on Enter too: "Alice" typed must not
    // become the "alice" of the list.
    offers->setCaseSensitivity(Qt::CaseSensitive);
    offers_ = offers->popup();
    offers_->installEventFilter(this);
}

void HostComboBox::showHistory(const QStringList& entries)
{
    // clear() also empties the edit field, so its text is saved first.
    const QString typed = currentText();
    clear();
    addItems(entries);
    setCurrentText(typed);
}

bool HostComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (offers_ && watched == offers_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter with no entry picked: the typed text stands, and the key goes on to
        // the field and the window, so one press runs the tab's command as it
        // does without the list.
        if (enter && !offers_->currentIndex().isValid()) {
            offers_->hide();
            QKeyEvent forwarded(key->type(), key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(lineEdit(), &forwarded);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}
