#pragma once

#include <QPixmap>

// The pictures of the Tip of the Day and the tutorial, drawn here rather than
// shipped as image files.
class InfoPictures {
public:
    static constexpr int kTutorialPages = 9;

    // A lit bulb, `size` pixels square.
    static QPixmap bulb(int size);
    // The picture on the left of tutorial page `page` (1 to 9).
    static QPixmap tutorialPage(int page);
};
