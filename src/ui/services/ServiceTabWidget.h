#pragma once

#include "ui/HostComboBox.h"
#include "ui/PageWidget.h"
#include "ui/TabFactory.h"

#include <memory>

class ActivityIndicator;
class ResultsPaneWidget;
class ServiceSession;

// The widget of a plain service-client tab (Daytime, Quote): host entry,
// command and Stop buttons, activity indicator, help link, status line and
// results pane. It shows what the page sets and hands the buttons to the page.
class ServiceTabWidget : public PageWidget {
    Q_OBJECT
public:
    static constexpr const char* kExampleHost = "For example: localhost or 127.0.0.1";

    explicit ServiceTabWidget(ServiceSession& page, QWidget* parent = nullptr);

    // The tab made of `page` and a widget of this class.
    static TabFactory::Tab makeTab(std::unique_ptr<ServiceSession> page);

    HostComboBox* hostEntry() const { return hostEntry_; }
    ResultsPaneWidget* resultsPane() const { return resultsPane_; }
    ActivityIndicator* activityIndicator() const { return activity_; }

private:
    void showActivity(bool running);

    HostComboBox* hostEntry_;
    ActivityIndicator* activity_;
    ResultsPaneWidget* resultsPane_;
};
