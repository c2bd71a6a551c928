#pragma once

#include "lookup/LookupPageView.h"
#include "ui/HostComboBox.h"
#include "ui/PageWidget.h"

#include <QPointer>

class ActivityIndicator;
class AppContext;
class CGetHostName;
class CStaticLink;
class QDialog;
class QLabel;
class RichResultsPaneWidget;

// The controls of the Name Server Lookup tab over its page logic: the host
// entry, the query buttons, the status line with its animation, the rich-text
// results pane with the colour banner below it, and the help link.
class NameServerLookupWidget : public PageWidget, public LookupPageView {
    Q_OBJECT
public:
    static constexpr const char* kExampleHost = "(for example: www.debian.org or 10.0.0.1)";

    explicit NameServerLookupWidget(CGetHostName& page, QWidget* parent = nullptr);

    HostComboBox* hostCombo() const { return host_; }
    RichResultsPaneWidget* resultsPane() const { return pane_; }
    QLabel* banner() const { return banner_; }
    ActivityIndicator* animation() const { return animation_; }
    CStaticLink* helpLink() const { return helpLink_; }

    void runSetupDialog(const ResolverSetup& values, const QStringList& currentServers,
                        const QStringList& rootServers,
                        std::function<void(std::optional<ResolverSetup>)> done) override;

private:
    QWidget* createButtons(CGetHostName& page);

    HostComboBox* host_;
    RichResultsPaneWidget* pane_;
    QLabel* banner_;
    ActivityIndicator* animation_;
    CStaticLink* helpLink_;
    QPointer<QDialog> setupDialog_;
};
