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
    static constexpr int kTabStops[] = {32, 72};

private:
    ResultsPaneWidget* pane_;
    QRadioButton* services_;
    QRadioButton* protocols_;
};
