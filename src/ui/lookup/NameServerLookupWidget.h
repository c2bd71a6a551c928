#pragma once

#include "ui/HostComboBox.h"
#include "ui/PageWidget.h"
#include "ui/TabFactory.h"

class ActivityIndicator;
class AppContext;
class CGetHostName;
class CStaticLink;
class QLabel;
class RichResultsPaneWidget;

// The controls of the Name Server Lookup tab over its page logic: the host
// entry, the query buttons, the status line with its animation, the rich-text
// results pane with the colour banner below it, and the help link.
class NameServerLookupWidget : public PageWidget {
    Q_OBJECT
public:
    static constexpr const char* kExampleHost = "(for example: www.debian.org or 10.0.0.1)";

    explicit NameServerLookupWidget(CGetHostName& page, QWidget* parent = nullptr);

    // The tab as the main window makes it.
    static TabFactory::Tab makeTab(AppContext& app, int tabIndex);

    HostComboBox* hostCombo() const { return host_; }
    RichResultsPaneWidget* resultsPane() const { return pane_; }
    QLabel* banner() const { return banner_; }
    ActivityIndicator* animation() const { return animation_; }
    CStaticLink* helpLink() const { return helpLink_; }

private:
    QWidget* createButtons(CGetHostName& page);

    HostComboBox* host_;
    RichResultsPaneWidget* pane_;
    QLabel* banner_;
    ActivityIndicator* animation_;
    CStaticLink* helpLink_;
};
