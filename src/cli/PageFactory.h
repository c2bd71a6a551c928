#pragma once

#include <memory>

class AppContext;
class PageBase;

// Creates the page logic of a tab. Both front ends, the window and the command
// line, get their pages here, so they run the very same code.
class PageFactory {
public:
    static std::unique_ptr<PageBase> create(AppContext& app, int tabIndex);
};
