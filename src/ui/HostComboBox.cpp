/*
 * Refills an editable drop-down list without losing typed text.
 */
#include "ui/HostComboBox.h"

HostComboBox::HostComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HostComboBox::showHistory(const QStringList& entries)
{
    // clear() also empties the edit field, so its text is saved first.
    const QString typed = currentText();
    clear();
    addItems(entries);
    setCurrentText(typed);
}
