#pragma once

#include "services/ServiceSession.h"

// The Quote tab: a plain service session that sends nothing and shows what the
// server writes before it closes.
class CQuote : public ServiceSession {
    Q_OBJECT
public:
    static const TabData kData;

    explicit CQuote(AppContext& app, QObject* parent = nullptr);
};
