// The main window's placement as the settings keep it, and where it opens.
// A placement written reads back as itself, and the window opens inside one
// of the screens. The input is up to four screens, then the placement's text.
#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "app/WindowPlacement.h"

#include <algorithm>

using FuzzCheck::require;

namespace {

// Screens as a desktop has them: where X and Wayland can place them, of any size.
QList<QRect> takeScreens(FuzzInput& input)
{
    QList<QRect> screens;
    for (int count = input.takeByte() % 5; count > 0; --count) {
        const int x = int(input.takeInRange(-32768, 32767));
        const int y = int(input.takeInRange(-32768, 32767));
        screens << QRect(x, y, int(input.takeInRange(1, 16384)), int(input.takeInRange(1, 16384)));
    }
    return screens;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const QList<QRect> screens = takeScreens(input);
    const QString text = input.restText();

    const std::optional<WindowPlacement> placement = WindowPlacement::parse(text);
    if (!placement)
        return 0;
    require(WindowPlacement::parse(placement->text()) == placement,
            "a placement written reads back as itself");

    const std::optional<QRect> rect = placement->fittedRect(screens);
    const bool hasSize = placement->right > placement->left && placement->bottom > placement->top;
    require(rect.has_value() == (hasSize && !screens.isEmpty()), "a window with a size opens on a screen");
    if (!rect)
        return 0;
    require(std::any_of(screens.begin(), screens.end(),
                        [&](const QRect& screen) { return screen.contains(*rect); }),
            "the window opens all inside a screen");
    const QRect stored(QPoint(placement->left, placement->top),
                       QPoint(placement->right - 1, placement->bottom - 1));
    if (std::any_of(screens.begin(), screens.end(),
                    [&](const QRect& screen) { return screen.contains(stored); }))
        require(*rect == stored, "a window that fits a screen opens where it was");
    return 0;
}
