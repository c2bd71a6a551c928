#include "cli/PageFactory.h"

#include "app/PageBase.h"

std::unique_ptr<PageBase> PageFactory::create(AppContext& app, int tabIndex)
{
    return std::make_unique<PageBase>(app, tabIndex);
}
