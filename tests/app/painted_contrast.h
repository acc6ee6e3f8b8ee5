#pragma once

// Contrast as it is painted: a widget is grabbed and the colours of a region are read back, so
// a test measures what a student sees rather than what a style rule asks for.

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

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

// What the keyboard focus adds to a control, from two pictures of the same region, focused and
// not: the pixels that changed by 3 : 1 or more, their most common colour, and that colour's
// contrast with what those pixels showed without the focus and with the colours beside it.
struct FocusMark {
    int pixels = 0;
    QColor colour;
    double againstUnfocused = 1.0;
    double againstAround = 1.0;
};

inline FocusMark focusMark(const QImage& unfocused, const QImage& focused) {
    FocusMark mark;
    const int w = focused.width();
    const int h = focused.height();
    if (unfocused.size() != focused.size())
        return mark;
    const auto at = [&](const QImage& image, int x, int y) {
        return QColor(image.pixel(x, y) | 0xff000000u);
    };
    // Most pixels repeat a few pairs of colours.
    std::map<std::pair<QRgb, QRgb>, double> known;
    const auto pairRatio = [&](int x, int y) {
        const std::pair<QRgb, QRgb> key(focused.pixel(x, y), unfocused.pixel(x, y));
        const auto it = known.find(key);
        if (it != known.end())
            return it->second;
        return known[key] = ratio(at(focused, x, y), at(unfocused, x, y));
    };
    std::vector<char> changed(std::size_t(w) * std::size_t(h), 0);
    std::map<QRgb, int> colours;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pairRatio(x, y) >= 3.0) {
                changed[std::size_t(y) * std::size_t(w) + std::size_t(x)] = 1;
                ++mark.pixels;
                ++colours[focused.pixel(x, y) | 0xff000000u];
            }
    if (mark.pixels == 0)
        return mark;
    QRgb most = 0;
    int best = -1;
    for (const auto& [rgb, n] : colours)
        if (n > best) {
            best = n;
            most = rgb;
        }
    mark.colour = QColor(most);
    // What the mark's own pixels showed before, and the colours that touch it now; a colour
    // counts as beside it when it makes a tenth of its edge (anti-aliased steps do not).
    std::map<QRgb, int> before;
    std::map<QRgb, int> beside;
    int edge = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if ((focused.pixel(x, y) | 0xff000000u) != most ||
                !changed[std::size_t(y) * std::size_t(w) + std::size_t(x)])
                continue;
            ++before[unfocused.pixel(x, y) | 0xff000000u];
            for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const int nx = x + d.x();
                const int ny = y + d.y();
                if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                    continue;
                const QRgb c = focused.pixel(nx, ny) | 0xff000000u;
                if (c == most)
                    continue;
                ++beside[c];
                ++edge;
            }
        }
    best = -1;
    for (const auto& [rgb, n] : before)
        if (n > best) {
            best = n;
            mark.againstUnfocused = ratio(mark.colour, QColor(rgb));
        }
    mark.againstAround = 21.0;
    for (const auto& [rgb, n] : beside)
        if (n * 10 >= edge)
            mark.againstAround = std::min(mark.againstAround, ratio(mark.colour, QColor(rgb)));
    return mark;
}

} // namespace contrasttest
