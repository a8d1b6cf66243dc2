// Where a window's picture shows the logo picture and whether it stands
// upright there: the logo is drawn in one pure blue, (0, 0, 255), and its
// first letter, a "T", has its bar along the top of the logo's box and its
// stem alone at the bottom.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>

namespace tarvex::test_support {

// The box of the logo's blue pixels; empty when there are none.
inline QRect LogoPictureBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) == QColor(0, 0, 255)) box |= QRect(x, y, 1, 1);
    return box;
}

// True when the logo's first letter shows its bar at the top and nothing at
// the bottom of its left edge (the bar's ends stand beyond the stem).
inline bool LogoPictureUpright(const QImage& image) {
    const QRect box = LogoPictureBox(image);
    if (box.width() < 40 || box.height() < 10) return false;
    const int columns = std::max(1, box.width() / 60), band = std::max(1, box.height() / 10);
    const auto blueIn = [&](int top, int bottom) {
        for (int y = top; y <= bottom; ++y)
            for (int x = box.left(); x <= box.left() + columns; ++x)
                if (QColor(image.pixel(x, y)) == QColor(0, 0, 255)) return true;
        return false;
    };
    return blueIn(box.top(), box.top() + band) && !blueIn(box.bottom() - band, box.bottom());
}

} // namespace tarvex::test_support
