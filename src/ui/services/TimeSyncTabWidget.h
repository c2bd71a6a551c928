#pragma once

#include "ui/PageWidget.h"

#include <memory>

class ActivityIndicator;
class CTimeSync;
class HostComboBox;
class QButtonGroup;

// The widget of the Time Sync tab: the server entry, the protocol choice, Query
// Time, Stop and TimeSync, the status and SNTP lines and the machine's time.
class TimeSyncTabWidget : public PageWidget {
    Q_OBJECT
public:
    explicit TimeSyncTabWidget(CTimeSync& page, QWidget* parent = nullptr);

    HostComboBox* hostEntry() const { return hostEntry_; }
    QButtonGroup* protocols() const { return protocols_; }

private:
    HostComboBox* hostEntry_;
    QButtonGroup* protocols_;
    ActivityIndicator* activity_;
};
