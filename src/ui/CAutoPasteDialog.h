#pragma once

#include "app/ResultsPaneView.h"

#include <QDialog>

// "AutoPaste Host/IP Selection": take the selected results text, the host
// field's text, or nothing, as the host that every tab's field receives.
class CAutoPasteDialog : public QDialog {
    Q_OBJECT
public:
    using Choice = ResultsPaneView::AutoPasteChoice;

    CAutoPasteDialog(const QString& upper, const QString& lower, QWidget* parent = nullptr);

    // The button that closed the dialog; Cancel until then.
    Choice choice() const { return choice_; }

private:
    void choose(Choice choice);

    Choice choice_ = Choice::Cancel;
};
