#pragma once

// A long sheet made again for another theme or text size keeps its figures in view: each figure
// is drawn anew on a worker thread, and the drawing it had before stands in meanwhile, scaled to
// the place the layout gives it, so that the window answers while the figures are drawn.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QImage>
#include <QObject>
#include <QString>

namespace app {

class FigureDrawer;

class FigureStandIns : public QObject {
public:
    // taken gets each drawing as it comes in, for the source it was asked for.
    FigureStandIns(QObject* parent, std::function<void(const QString&, const QImage&)> taken);

    // Keeps the figures drawn so far, by source, as stand-ins for the figures of the next content
    // at the same index that are the same drawing but for their colours (such a figure not drawn
    // so far has its place left empty meanwhile); drawings under way for the content before are
    // not taken.
    void keep(const std::map<QString, QImage>& drawn, const std::vector<std::string>& before,
              const std::vector<std::string>& after);
    // New content: nothing stands in, nothing under way is taken.
    void forget();
    // For a figure source of the current content, figures: a stand-in while its drawing is
    // made on the worker, or null when it has none or its drawing is kept (drawn at once).
    // laidOut is the HTML laid out, which must give the figure's width and height.
    QImage standInFor(const QString& source, const std::vector<std::string>& figures,
                      double ratio, const QString& laidOut);
    // Figures being drawn for the current content.
    bool drawing() const { return waiting > 0; }

private:
    std::map<int, QImage> standIns; // by figure index; null: nothing drawn to stand in
    std::function<void(const QString&, const QImage&)> taken;
    FigureDrawer* drawer;
    int generation = 0;
    int waiting = 0;
};

} // namespace app
