#pragma once

#include "ui/PageWidget.h"

class CHelpTab;
class QListWidget;
class ResultsPaneWidget;

// The Help tab: the brief help in a read-only pane and the acknowledgements below it.
class HelpTabWidget : public PageWidget {
    Q_OBJECT
public:
    explicit HelpTabWidget(CHelpTab& page, QWidget* parent = nullptr);

    ResultsPaneWidget* helpPane() const { return pane_; }
    QListWidget* acknowledgements() const { return acknowledgements_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepTabStops();

    ResultsPaneWidget* pane_;
    QListWidget* acknowledgements_;
};
