#pragma once

// Pictures drawn on a worker thread for what owns them, so that the window answers while a large
// figure is read and drawn; each is handed in on the owner's thread, and a drawing under way when
// the owner goes is dropped.

#include <functional>
#include <memory>
#include <utility>

#include <QObject>

namespace app {

class FigureDrawer : public QObject {
public:
    explicit FigureDrawer(QObject* parent);
    ~FigureDrawer() override;
    // Runs draw on the worker, then take here with what it made.
    template <typename Draw, typename Take> void drawAway(Draw draw, Take take) {
        start([draw = std::move(draw), take = std::move(take)]() mutable -> std::function<void()> {
            return [take = std::move(take), made = draw()]() mutable { take(std::move(made)); };
        });
    }
    int underWay() const { return waiting; }

    struct Shared;

private:
    // work runs on the worker; what it gives back runs here.
    void start(std::function<std::function<void()>()> work);

    std::shared_ptr<Shared> shared;
    int waiting = 0;
};

// How many pictures are being drawn on the worker now (a benchmark waits for none).
int figureDrawingsUnderWay();

// Drops the drawings not yet begun and waits for the one under way.
void finishFigureDrawings();

} // namespace app
