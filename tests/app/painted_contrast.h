#pragma once

// Contrast as it is painted: a widget is grabbed and the colours of a region are read back, so
// a test measures what a student sees rather than what a style rule asks for.

#include <map>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include "core/palette.h"

namespace contrasttest {

inline double ratio(const QColor& a, const QColor& b) {
    return fl::contrastRatio(a.name().toStdString(), b.name().toStdString());
}

// The colour most pixels of the region have: the ground behind a text or a frame.
inline QColor ground(const QImage& image, const QRect& region) {
    std::map<QRgb, int> counts;
    const QRect r = region & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb most = 0;
    int best = -1;
    for (const auto& [rgb, n] : counts)
        if (n > best) {
            best = n;
            most = rgb;
        }
    return QColor(most);
}

// The pixel of the region that stands out most from its ground: the full colour of a text's
// stems (anti-aliased edges only lie between the two).
inline QColor ink(const QImage& image, const QRect& region, const QColor& behind) {
    QColor out = behind;
    double best = 1.0;
    const QRect r = region & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c(image.pixel(x, y) | 0xff000000u);
            const double k = ratio(c, behind);
            if (k > best) {
                best = k;
                out = c;
            }
        }
    return out;
}

// The contrast of what is painted in the region (a text) against the region's ground.
inline double textContrast(const QImage& image, const QRect& region) {
    const QColor behind = ground(image, region);
    return ratio(ink(image, region, behind), behind);
}

// The widget as it is shown, at one pixel per logical pixel.
inline QImage painted(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace contrasttest
