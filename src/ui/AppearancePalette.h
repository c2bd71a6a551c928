#pragma once

#include <QPalette>

// The colours of the whole program by "Preferences"/"Palette": the desktop's
// own, or a light or dark palette of the program's. Qt here cannot ask the
// desktop for its colour scheme, so a user of a dark desktop theme that Qt
// does not follow picks Dark.
class AppearancePalette {
public:
    enum Choice { System = 0, Light = 1, Dark = 2 };

    // The palette of `choice`; for System one with no colour set, which the
    // application fills from the desktop and the style.
    static QPalette palette(int choice);
    // Gives every window of the program the palette of `choice`.
    static void apply(int choice);
};
