#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

// The main window's placement as kept in "Settings" / "WindowPos":
// "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d" = flags, show command, minimised position x and y,
// maximised position x and y, normal rectangle left, top, right and bottom
// (screen coordinates).
struct WindowPlacement {
    static constexpr auto section = "Settings";
    static constexpr auto key = "WindowPos";

    // Flag: the window comes back maximised when restored.
    static constexpr quint32 WPF_RESTORETOMAXIMIZED = 2;
    // Show commands.
    static constexpr quint32 SW_SHOWNORMAL = 1;
    static constexpr quint32 SW_SHOWMINIMIZED = 2;
    static constexpr quint32 SW_SHOWMAXIMIZED = 3;

    quint32 flags = 0;
    quint32 showCmd = SW_SHOWNORMAL;
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // A placement only when the text holds exactly ten numbers, the first two unsigned.
    static std::optional<WindowPlacement> parse(const QString& text);
    QString text() const;

    // Where the normal rectangle opens among the available screen areas (the
    // primary first): on the screen it overlaps most, else the primary, moved
    // and cut so that all of it is visible. Nothing when it has no positive
    // size or there is no screen; the window then keeps its default place.
    std::optional<QRect> fittedRect(const QList<QRect>& screens) const;

    bool operator==(const WindowPlacement&) const = default;
};
