/*
 * Turns a window placement into a line of ten numbers and back, and finds where the stored
 * rectangle opens on the screens at hand. parse() and text() walk the same two member lists, so
 * the order in the text is set in one place. fittedRect() calculates in 64 bits up to its result,
 * since corners read from text can be any int.
 */
#include "app/WindowPlacement.h"

#include "app/DecimalList.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// The order here is the stored order: moving an entry makes texts saved earlier load into the
// wrong fields.
constexpr std::array<quint32 WindowPlacement::*, 2> unsignedFields = {&WindowPlacement::flags,
                                                                      &WindowPlacement::showCmd};
constexpr std::array<int WindowPlacement::*, 8> signedFields = {
    &WindowPlacement::minX, &WindowPlacement::minY, &WindowPlacement::maxX,  &WindowPlacement::maxY,
    &WindowPlacement::left, &WindowPlacement::top,  &WindowPlacement::right, &WindowPlacement::bottom,
};

// Compares in 64 bits, so -1 fails for quint32 instead of wrapping round to 4294967295.
template <typename T> bool fits(qint64 number)
{
    return number >= std::numeric_limits<T>::min() && number <= std::numeric_limits<T>::max();
}

// A rectangle in 64 bits: the stored corners may lie far apart.
struct Span {
    qint64 left, top, right, bottom; // right and bottom exclusive

    qint64 overlapArea(const QRect& screen) const
    {
        const qint64 width =
            std::min(right, qint64(screen.x()) + screen.width()) - std::max(left, qint64(screen.x()));
        const qint64 height =
            std::min(bottom, qint64(screen.y()) + screen.height()) - std::max(top, qint64(screen.y()));
        // Each side must be positive by itself: a screen apart in both directions, with -10 and
        // -20, would otherwise score 200.
        return width > 0 && height > 0 ? width * height : 0;
    }
};

// One side of the fitted rectangle: at most the screen's length, and inside it.
std::pair<int, int> fitted(qint64 start, qint64 length, int screenStart, int screenLength)
{
    // Start 1800 and length 800 on a screen from 0 to 1920 give {1120, 800}; a length of 2500 is
    // cut to 1920 and starts at 0. As `kept` never exceeds the screen's length, the upper bound
    // below is not under the lower one, which std::clamp requires.
    const qint64 kept = std::min(length, qint64(screenLength));
    return {int(std::clamp(start, qint64(screenStart), qint64(screenStart) + screenLength - kept)),
            int(kept)};
}

} // namespace

std::optional<WindowPlacement> WindowPlacement::parse(const QString& text)
{
    const auto numbers = DecimalList::parse(text, unsignedFields.size() + signedFields.size());
    if (!numbers)
        return std::nullopt;
    WindowPlacement placement;
    qsizetype next = 0;
    for (auto field : unsignedFields) {
        const qint64 number = numbers->at(next++);
        if (!fits<quint32>(number))
            return std::nullopt;
        placement.*field = quint32(number);
    }
    for (auto field : signedFields) {
        const qint64 number = numbers->at(next++);
        if (!fits<int>(number))
            return std::nullopt;
        placement.*field = int(number);
    }
    return placement;
}

QString WindowPlacement::text() const
{
    QList<qint64> numbers;
    for (auto field : unsignedFields)
        numbers.append(this->*field);
    for (auto field : signedFields)
        numbers.append(this->*field);
    return DecimalList::join(numbers);
}

std::optional<QRect> WindowPlacement::fittedRect(const QList<QRect>& screens) const
{
    const Span span{left, top, right, bottom};
    if (span.right <= span.left || span.bottom <= span.top || screens.isEmpty())
        return std::nullopt;
    // max_element() returns the first of equal areas, so a rectangle that touches no screen, with
    // 0 for each, lands on the first, the primary.
    const QRect& screen =
        *std::max_element(screens.begin(), screens.end(), [&](const QRect& a, const QRect& b) {
            return span.overlapArea(a) < span.overlapArea(b);
        });
    const auto [x, width] = fitted(span.left, span.right - span.left, screen.x(), screen.width());
    const auto [y, height] = fitted(span.top, span.bottom - span.top, screen.y(), screen.height());
    return QRect(x, y, width, height);
}
