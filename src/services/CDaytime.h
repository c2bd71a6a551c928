#pragma once

#include "services/ServiceSession.h"

// The Daytime tab: a plain service session that sends nothing and shows what the
// server writes before it closes.
class CDaytime : public ServiceSession {
    Q_OBJECT
public:
    static const TabData kData;

    explicit CDaytime(AppContext& app, QObject* parent = nullptr);
};
