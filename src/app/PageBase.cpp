/*
 * Binds a page to its tab number and the shared context.
 */
#include "app/PageBase.h"

PageBase::PageBase(AppContext& app, int tabIndex, QObject* parent)
    : QObject(parent), app_(app), tabIndex_(tabIndex)
{
}

PageBase::~PageBase() = default;
