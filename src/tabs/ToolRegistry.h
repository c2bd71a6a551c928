#pragma once

#include "app/ToolDeclaration.h"

#include <QString>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class AppContext;
class PageBase;

// Each tab's command-line tools with their options and arguments, and the
// maker of its page logic. The window's tab factory and the command line make
// their pages here, so they run the very same code; --help, the manual page
// and the shell completion are written from the same declarations.
class ToolRegistry {
public:
    struct Tool {
        int tabIndex;
        const ToolDeclaration* declaration;
    };

    // The page logic of tab `tabIndex` (see TabCatalog::Index).
    static std::unique_ptr<PageBase> makePage(AppContext& app, int tabIndex);
    // The command-line tools of tab `tabIndex`; empty when it has none.
    static std::span<const ToolDeclaration> tools(int tabIndex);
    // Every tool, in tab order.
    static std::vector<Tool> allTools();
    static std::optional<Tool> find(const QString& name);
};
