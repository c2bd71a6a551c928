#include "app/WindowPlacement.h"

#include "app/DecimalList.h"

#include <array>
#include <limits>

namespace {

constexpr std::array<quint32 WindowPlacement::*, 2> unsignedFields = {&WindowPlacement::flags,
                                                                      &WindowPlacement::showCmd};
constexpr std::array<int WindowPlacement::*, 8> signedFields = {
    &WindowPlacement::minX, &WindowPlacement::minY, &WindowPlacement::maxX,  &WindowPlacement::maxY,
    &WindowPlacement::left, &WindowPlacement::top,  &WindowPlacement::right, &WindowPlacement::bottom,
};

template <typename T> bool fits(qint64 number)
{
    return number >= std::numeric_limits<T>::min() && number <= std::numeric_limits<T>::max();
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
