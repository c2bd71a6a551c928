#include "cli/ConsoleView.h"

#include "cli/VisibleControls.h"

void ConsoleView::messageBox(const QString& text, const QString& caption, Icon)
{
    const QString shown =
        caption + QLatin1String(": ") + QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    progress_.erase();
    errors_ << withVisibleControls(shown) << Qt::endl;
}
