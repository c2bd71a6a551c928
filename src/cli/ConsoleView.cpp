#include "cli/ConsoleView.h"

void ConsoleView::messageBox(const QString& text, const QString& caption, Icon)
{
    errors_ << caption << ": " << QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")) << Qt::endl;
}
