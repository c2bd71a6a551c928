#pragma once

#include "app/PageBase.h"
#include "app/TabCatalog.h"
#include "ui/PageWidget.h"

#include <array>
#include <functional>
#include <memory>

class AppContext;

// Makes each tab of the main window: its page logic, from the tool registry,
// and its widget.
class TabFactory {
public:
    struct Tab {
        std::unique_ptr<PageBase> page;
        std::unique_ptr<PageWidget> widget;
    };
    using Maker = std::function<Tab(AppContext& app, int tabIndex)>;

    explicit TabFactory(AppContext& app);

    // Replaces how tab `tabIndex` is made (a test's own classes).
    void setMaker(int tabIndex, Maker maker);

    // Tab `tabIndex` with its widget attached as the page's view. The page's
    // onCreate() is left to the main window, which calls it when the tab is first shown.
    Tab create(int tabIndex) const;

    AppContext& app() const { return app_; }

    // The tab made of `page` and a `Widget` over it.
    template <typename Widget, typename Page> static Tab makeTab(std::unique_ptr<Page> page)
    {
        auto widget = std::make_unique<Widget>(*page);
        return {std::move(page), std::move(widget)};
    }

private:
    AppContext& app_;
    std::array<Maker, TabCatalog::Count> makers_;
};
