#pragma once

#include "app/PageBase.h"
#include "app/TabCatalog.h"
#include "ui/PageWidget.h"

#include <array>
#include <functional>
#include <memory>

class AppContext;

// Makes each tab of the main window: its page logic and its widget.
class TabFactory {
public:
    struct Tab {
        std::unique_ptr<PageBase> page;
        std::unique_ptr<PageWidget> widget;
    };
    using Maker = std::function<Tab(AppContext& app, int tabIndex)>;

    // Every tab starts as its page logic with an empty widget.
    explicit TabFactory(AppContext& app);

    // Replaces how tab `tabIndex` is made (a tab's real classes, or a test's).
    void setMaker(int tabIndex, Maker maker);

    // Tab `tabIndex` with its widget attached as the page's view. The page's
    // onCreate() is left to the main window, which calls it when the tab is first shown.
    Tab create(int tabIndex) const;

    AppContext& app() const { return app_; }

private:
    AppContext& app_;
    std::array<Maker, TabCatalog::Count> makers_;
};
