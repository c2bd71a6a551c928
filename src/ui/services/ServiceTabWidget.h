#pragma once

#include "ui/HostComboBox.h"
#include "ui/PageWidget.h"

#include <memory>

class ActivityIndicator;
class QHBoxLayout;
class QVBoxLayout;
class ResultsPaneWidget;
class ServiceSession;

// The widget of a service-client tab: host entry, command and Stop buttons,
// activity indicator, help link, status line and results pane. It shows what
// the page sets and hands the buttons to the page. A tab with more controls
// (Finger) adds its buttons after Stop and its rows under the entry.
class ServiceTabWidget : public PageWidget {
    Q_OBJECT
public:
    static constexpr const char* kExampleHost = "For example: localhost or 127.0.0.1";

    explicit ServiceTabWidget(ServiceSession& page, QWidget* parent = nullptr);

    HostComboBox* hostEntry() const { return hostEntry_; }
    ResultsPaneWidget* resultsPane() const { return resultsPane_; }
    ActivityIndicator* activityIndicator() const { return activity_; }

protected:
    // The entry's label and the example under it.
    ServiceTabWidget(ServiceSession& page, const QString& prompt, const QString& example, QWidget* parent);

    void addButton(QWidget* button);
    void addRowBelowEntry(QLayout* row);
    // Between the status line and the results pane.
    void addAboveResults(QWidget* widget, int stretch = 0);

private:
    void showActivity(bool running);

    QHBoxLayout* buttons_;
    QVBoxLayout* rows_;
    QVBoxLayout* layout_;
    HostComboBox* hostEntry_;
    ActivityIndicator* activity_;
    ResultsPaneWidget* resultsPane_;
};
