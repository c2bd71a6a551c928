/*
 * Supplies the default for tabs without a command-line tool: the start is refused with a reason
 * naming the tab.
 */
#include "app/PageBase.h"

PageBase::PageBase(AppContext& app, int tabIndex, QObject* parent)
    : QObject(parent), app_(app), tabIndex_(tabIndex)
{
}

PageBase::~PageBase() = default;

bool PageBase::startCommandLine(const QStringList&, QString* error)
{
    if (error)
        *error = QStringLiteral("the %1 tab has no command-line tool").arg(caption());
    return false;
}
