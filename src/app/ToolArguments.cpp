/*
 * Looks options up by name in the order they were added; an option given twice stays in the list
 * twice.
 */
#include "app/ToolArguments.h"

bool ToolArguments::has(const char* option) const
{
    for (const auto& [name, value] : options_) {
        if (name == QLatin1String(option))
            return true;
    }
    return false;
}

QString ToolArguments::value(const char* option) const
{
    // Searched from the back, so after addOption("count", "3") and addOption("count", "5") the
    // answer is "5".
    for (qsizetype i = options_.size() - 1; i >= 0; --i) {
        if (options_.at(i).first == QLatin1String(option))
            return options_.at(i).second;
    }
    return {};
}

int ToolArguments::number(const char* option, int otherwise) const
{
    return has(option) ? value(option).toInt() : otherwise;
}
