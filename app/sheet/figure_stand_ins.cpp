#include "sheet/figure_stand_ins.h"

#include <utility>

#include "sheet/figure_drawer.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_recolour.h"

namespace app {

FigureStandIns::FigureStandIns(QObject* parent,
                               std::function<void(const QString&, const QImage&)> taken)
    : QObject(parent), taken(std::move(taken)), drawer(new FigureDrawer(this)) {}

void FigureStandIns::keep(const std::map<QString, QImage>& drawn,
                          const std::vector<std::string>& before,
                          const std::vector<std::string>& after) {
    // Must come first: it also raises the generation, so drawings still under way no longer count
    // for the new content.
    forget();
    std::map<int, QImage> earlier;
    for (const auto& [source, image] : drawn) {
        const int index = sheetImageIndex(source);
        if (source.startsWith(QLatin1String("f:")) && index >= 0 && !image.isNull())
            earlier[index] = image;
    }
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        // Another figure (another circuit) is drawn at once rather than stood in for.
        if (before[i] != after[i] &&
            !colourChanges(QString::fromStdString(before[i]), QString::fromStdString(after[i])))
            continue;
        // One never drawn yet (scrolled out of sight until now) is drawn on the worker too, its
        // place left empty meanwhile.
        const auto it = earlier.find(int(i));
        standIns[int(i)] = it != earlier.end() ? it->second : QImage();
    }
}

void FigureStandIns::forget() {
    standIns.clear();
    ++generation;
    // Late drawings return before they lower the count, so starting again from zero cannot take it
    // below zero.
    waiting = 0;
}

QImage FigureStandIns::standInFor(const QString& source, const std::vector<std::string>& figures,
                                  double ratio, const QString& laidOut) {
    const int index = sheetImageIndex(source);
    const int width = sheetFigureWidth(source);
    const auto it = standIns.find(index);
    if (it == standIns.end() || width <= 0 || std::size_t(index) >= figures.size() ||
        !source.startsWith(QLatin1String("f:")))
        return {};
    // Laid out at a size of its own, whatever the stand-in's is.
    if (!laidOut.contains(
            QStringLiteral("src=\"%1\" width=\"%2\" height=\"").arg(source).arg(width)))
        return {};
    const std::string& svg = figures[std::size_t(index)];
    if (!keptFigureImage(svg, ratio, width).isNull())
        return {};
    ++waiting;
    // A null result means that nothing stands in, so an empty place needs a real image: one
    // transparent pixel.
    static const QImage empty = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }();
    const QImage standIn = it->second.isNull() ? empty : it->second;
    // Prepared here, before the worker starts; both lambdas hold copies, so the caller's figures
    // may change meanwhile.
    const auto draw = [prepared = figureForQt(svg), ratio, width] {
        return drawFigureForQt(prepared, ratio, width);
    };
    drawer->drawAway(draw,
                     [this, source, svg, ratio, width, asked = generation](const QImage& image) {
                         // Kept even when the content has changed since, as the drawing still fits
                         // its SVG, ratio and width.
                         keepFigureImage(svg, ratio, width, image);
                         if (asked != generation)
                             return;
                         // Lowered before the callback, so drawing() no longer counts this figure
                         // when the owner asks from there.
                         --waiting;
                         taken(source, image);
                     });
    return standIn;
}

} // namespace app
