#pragma once

#include "ui/PageWidget.h"

class CDatabaseTest;
class QRadioButton;
class ResultsPaneWidget;

// The controls of the Database Tests tab over its page logic: the two choices,
// Analyze and Stop, the status line, the results pane and the help link.
class DatabaseTestWidget : public PageWidget {
    Q_OBJECT
public:
    explicit DatabaseTestWidget(CDatabaseTest& page, QWidget* parent = nullptr);

    ResultsPaneWidget* resultsPane() const { return pane_; }
    QRadioButton* servicesChoice() const { return services_; }
    QRadioButton* protocolsChoice() const { return protocols_; }

    // The pane's tab stops, in dialog units (a quarter of the dialog font's average character width).
    // A column whose longest field is wider moves the stops after it out, so that
    // long service and protocol names still line up.
    static constexpr int kTabStops[] = {32, 72};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Widens the columns for the text the pane took at `position`, `added` characters.
    void fitColumns(int position, int added);
    void applyTabStops();

    // The widest field seen so far in the first two columns, in pixels of the pane's font.
    qreal widest_[2] = {0, 0};
    ResultsPaneWidget* pane_;
    QRadioButton* services_;
    QRadioButton* protocols_;
};
