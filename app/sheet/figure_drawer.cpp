#include "sheet/figure_drawer.h"

#include <atomic>
#include <mutex>

#include <QCoreApplication>
#include <QThreadPool>

namespace app {

namespace {

// The thread that draws figures. One, kept: its fonts stay warm. A drawing under way as the
// program ends is finished while the fonts it draws with are still there.
QThreadPool& figureThread() {
    static QThreadPool pool;
    static const bool ready = [] {
        pool.setMaxThreadCount(1);
        pool.setExpiryTimeout(-1);
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, [] {
                pool.clear();
                pool.waitForDone();
            });
        return true;
    }();
    (void)ready;
    return pool;
}

std::atomic<int> drawingsUnderWay{0};

} // namespace

struct FigureDrawer::Shared {
    std::mutex lock;
    FigureDrawer* receiver = nullptr;
};

FigureDrawer::FigureDrawer(QObject* parent) : QObject(parent), shared(std::make_shared<Shared>()) {
    shared->receiver = this;
}

FigureDrawer::~FigureDrawer() {
    // A drawing under way hands nothing on from here.
    const std::lock_guard<std::mutex> guard(shared->lock);
    shared->receiver = nullptr;
    drawingsUnderWay -= waiting;
}

void FigureDrawer::start(std::function<std::function<void()>()> work) {
    ++waiting;
    ++drawingsUnderWay;
    figureThread().start([shared = shared, work = std::move(work)] {
        std::function<void()> handIn = work();
        const std::lock_guard<std::mutex> guard(shared->lock);
        if (FigureDrawer* receiver = shared->receiver)
            QMetaObject::invokeMethod(
                receiver,
                [receiver, handIn = std::move(handIn)] {
                    --receiver->waiting;
                    --drawingsUnderWay;
                    handIn();
                },
                Qt::QueuedConnection);
    });
}

int figureDrawingsUnderWay() {
    return drawingsUnderWay.load();
}

void finishFigureDrawings() {
    figureThread().clear();
    figureThread().waitForDone();
}

} // namespace app
