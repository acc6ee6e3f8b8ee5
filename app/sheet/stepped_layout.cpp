#include "sheet/stepped_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimer>
#include <QTimerEvent>

#include "sheet/card_frame.h"
#include "sheet/figure_frames.h"
#include "sheet/readable_scripts.h"
#include "sheet/sheet_parse.h"
#include "sheet/sheet_pictures.h"

namespace app {

namespace {

// Qt lays out a thousand characters or more at each step asked of it, a table whole: a slice
// stops before a step like the last would take it past its time.
constexpr int kLayoutSliceMs = 10;
constexpr int kDrawAheadSliceMs = 10;
constexpr int kParseAwayHeight = 1000;
constexpr int kTopPaintWaitMs = 50;          // a top shown where nothing paints it
constexpr qsizetype kTopAheadLength = 64000; // read within a frame's time
// The steps follow each other on a timer, not as posted calls: the window's timers (a page's
// glide, a key's repeat) would wait for two steps at a time.
constexpr int kNextStepMs = 1;

// Qt's own lazy layout lays out twice as much at each of its steps; held while the view drives
// the layout in slices of its own.
class TimerHold : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Timer)
            return false;
        // A held timer of no interval (the layout's size notice) would come back at every turn
        // of the loop and keep a core busy, away from the worker reading the next sheet: it
        // comes back no sooner than the layout's own steps. Same id, so Qt stops it as its own.
        const int id = static_cast<QTimerEvent*>(event)->timerId();
        if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(watched->thread()))
            for (const QAbstractEventDispatcher::TimerInfo& timer : loop->registeredTimers(watched))
                if (timer.timerId == id && timer.interval < kHeldTimerMs) {
                    loop->unregisterTimer(id);
                    loop->registerTimer(id, kHeldTimerMs, timer.timerType, watched);
                    break;
                }
        return true;
    }

private:
    static constexpr int kHeldTimerMs = 10;
};

} // namespace

SteppedLayout::SteppedLayout(QTextBrowser* view, Host host)
    : QObject(view), view(view), host(std::move(host)), qtLayoutTimer(new TimerHold(this)) {}

void SteppedLayout::hold() {
    layingOut = true;
    view->setProperty("layingOut", true);
    view->document()->setPageSize(QSizeF(0, 0));
}

void SteppedLayout::begin(const QSizeF& page) {
    // From the top: the first steps now, the rest between events.
    layingOut = true;
    view->setProperty("layingOut", true);
    view->document()->documentLayout()->installEventFilter(qtLayoutTimer);
    view->document()->setPageSize(page);
    reach = 0;
    QTimer::singleShot(kNextStepMs, this, [this, asked = generation] { slice(asked); });
}

void SteppedLayout::painted() {
    // The top of a new sheet is on show: its layout goes on at the next turn.
    if (const int asked = std::exchange(topPainting, 0))
        QTimer::singleShot(kNextStepMs, this, [this, asked] { slice(asked); });
}

bool SteppedLayout::finish() {
    // Still being read on the worker: read here instead, at once.
    if (parsingAway) {
        parser->cancel();
        aheadSources.clear();
        std::unique_ptr<QTextDocument> parsed = std::move(heldSheet);
        if (!parsed)
            parsed = parsedSheet(awayHtml, lookOf(*view->document()));
        takeParsed(generation, std::move(parsed));
    }
    if (!layingOut)
        return false;
    stop();
    return true;
}

void SteppedLayout::slice(int asked) {
    if (asked != generation || !layingOut)
        return;
    // Qt lays out from where it stopped to the block asked for, a few screens at a time.
    QElapsedTimer clock;
    clock.start();
    QAbstractTextDocumentLayout* layout = view->document()->documentLayout();
    const int last = view->document()->characterCount() - 1;
    // Below a top on show, what is laid out is out of sight: the view is not painted anew for it.
    const QSignalBlocker unseen(topShown ? layout : nullptr);
    // A top still to be shown is shown once laid out, without waiting for the slice's end.
    const int topEnd = topDue == TopDue::No ? last : std::min(last, topFlowEnd);
    qint64 stepMs = 0; // the longest step so far
    while (reach < last && reach < topEnd &&
           (stepMs == 0 || clock.elapsed() + stepMs <= kLayoutSliceMs)) {
        const qint64 before = clock.elapsed();
        reach = std::min(last, reach + 400);
        (void)layout->blockBoundingRect(view->document()->findBlock(reach));
        stepMs = std::max<qint64>(1, std::max(stepMs, clock.elapsed() - before));
    }
    if (reach < last) {
        // The top just shown is painted before the layout goes on.
        if (topDue != TopDue::No && showTop()) {
            topPainting = asked;
            QTimer::singleShot(kTopPaintWaitMs, this, [this, asked] {
                if (std::exchange(topPainting, 0) == asked)
                    slice(asked);
            });
            return;
        }
        QTimer::singleShot(kNextStepMs, this, [this, asked] { slice(asked); });
        return;
    }
    // The fitting that ends the layout, itself as long as a slice, takes a step of its own.
    if (stepMs > 0) {
        QTimer::singleShot(kNextStepMs, this, [this, asked] { slice(asked); });
        return;
    }
    host.finished();
}

bool SteppedLayout::showTop() {
    // The sheet's own flow before its first table: fitting changes nothing there but its
    // pictures, which are fitted here as the whole sheet's fitting would.
    const QTextBlock lastBlock = view->document()->findBlock(topFlowEnd - 1);
    if (topFlowEnd <= 0 ||
        view->document()->frameAt(lastBlock.position()) != view->document()->rootFrame()) {
        topDue = TopDue::No;
        return false;
    }
    if (topFlowEnd > reach)
        return false;
    const bool show = std::exchange(topDue, TopDue::No) == TopDue::Shown;
    QAbstractTextDocumentLayout* layout = view->document()->documentLayout();
    // A new sheet shows its top only where that fills the window alone: the tables below it
    // are fitted with the rest.
    if (show && layout->blockBoundingRect(lastBlock).bottom() < view->window()->height())
        return false;
    const QTextFrameFormat root = view->document()->rootFrame()->frameFormat();
    const int inset = int(std::ceil(root.rightMargin() + root.border() + root.padding()));
    host.fitTop(view->viewport()->width() - inset, topFlowEnd);
    if (show) {
        topShown = true;
        const QMargins frame = view->contentsMargins();
        view->setFixedHeight(int(std::ceil(layout->blockBoundingRect(lastBlock).bottom())) +
                             frame.top() + frame.bottom());
        // Kept in sight of the cursor while the view stood empty, the document scrolled a line.
        view->verticalScrollBar()->setValue(0);
    }
    if (FigureFrames* frames = FigureFrames::find(view))
        frames->place();
    return show;
}

void SteppedLayout::stop() {
    layingOut = false;
    topDue = TopDue::No;
    topPainting = 0;
    topShown = false;
    view->setProperty("layingOut", false);
    view->document()->documentLayout()->removeEventFilter(qtLayoutTimer);
    if (parsingAway) {
        parsingAway = false;
        awayHtml.clear();
        parser->cancel();
    }
    heldSheet.reset();
}

void SteppedLayout::readAway(const QString& composed, bool keepShown) {
    layingOut = true;
    view->setProperty("layingOut", true);
    // What stood here goes at once; no sheet of an earlier Beregn shows meanwhile. One kept on
    // show is laid out no further by Qt (a new font would have it laid out anew in steps).
    if (!keepShown && !view->document()->isEmpty())
        view->document()->clear();
    else if (keepShown)
        view->document()->documentLayout()->installEventFilter(qtLayoutTimer);
    if (FigureFrames* frames = FigureFrames::find(view); frames && !keepShown) {
        frames->figures.clear();
        frames->place();
    }
    parsingAway = true;
    awayHtml = composed;
    aheadSources = sheetFormulaSources(composed);
    aheadNext = 0;
    aheadGeneration = generation;
    aheadHolds = keepShown;
    if (!aheadTimer) {
        aheadTimer = new QTimer(this);
        aheadTimer->setSingleShot(true);
        aheadTimer->setInterval(0);
        connect(aheadTimer, &QTimer::timeout, this, [this] { drawAhead(); });
    }
    if (!keepShown) {
        sheetParser().parse(generation, composed, lookOf(*view->document()));
        aheadTimer->start();
        // At the next step: the event that composed the sheet has held the window long enough.
        QTimer::singleShot(kNextStepMs, this, [this, asked = generation] {
            if (parsingAway && asked == generation && !topShown)
                showTopAhead(awayHtml);
        });
        return;
    }
    // Read from the next turn on: a resize that the same change brings (a text-size switch
    // narrows the page) makes it anew first, and only the new one is read.
    QTimer::singleShot(0, this, [this, asked = generation] {
        if (parsingAway && asked == generation) {
            sheetParser().parse(asked, awayHtml, lookOf(*view->document()));
            aheadTimer->start();
        }
    });
}

void SteppedLayout::drawAhead() {
    // Those not drawn when the document comes are drawn as its layout reaches them.
    if (aheadGeneration != generation || !parsingAway) {
        aheadSources.clear();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    while (aheadNext < aheadSources.size() && clock.elapsed() < kDrawAheadSliceMs) {
        host.drawAhead(aheadSources[aheadNext++]);
    }
    if (aheadNext < aheadSources.size()) {
        aheadTimer->start();
        return;
    }
    aheadSources.clear();
    if (heldSheet)
        takeParsed(generation, std::move(heldSheet));
}

SheetParser& SteppedLayout::sheetParser() {
    if (!parser) {
        parser = new SheetParser(this);
        parser->parsed = [this](int ticket, std::unique_ptr<QTextDocument> parsed) {
            takeParsed(ticket, std::move(parsed));
        };
    }
    return *parser;
}

void SteppedLayout::takeParsed(int ticket, std::unique_ptr<QTextDocument> parsed) {
    if (ticket != generation || !parsingAway || !parsed)
        return;
    // A sheet kept on show gives way once its successor's formulas are drawn, so that the first
    // paint of the successor draws none of them in one go.
    if (aheadHolds && aheadNext < aheadSources.size()) {
        heldSheet = std::move(parsed);
        return;
    }
    parsingAway = false;
    host.adopted(std::exchange(awayHtml, QString()));
    // The top read ahead is on show: the whole sheet's top takes its place, fitted, before
    // anything is painted.
    const bool topAhead = topShown;
    const bool tall = view->viewport()->height() > kParseAwayHeight;
    adopt(parsed.release());
    reach = 0;
    topFlowEnd = 0;
    for (auto it = view->document()->rootFrame()->begin(); !it.atEnd(); ++it)
        if (const QTextFrame* frame = it.currentFrame()) {
            topFlowEnd = frame->firstPosition() - 1;
            break;
        }
    if (topAhead) {
        reach = topFlowEnd;
        topDue = TopDue::Fitted;
        showTop();
        topShown = true;
    } else {
        // A Beregn's sheet comes to an empty view: its top is shown as soon as it is laid out.
        // One made again for another text size has the view's height meanwhile: its top is
        // fitted.
        topDue = tall ? TopDue::Fitted : TopDue::Shown;
    }
    QTimer::singleShot(kNextStepMs, this, [this, asked = generation] { slice(asked); });
}

void SteppedLayout::adopt(QTextDocument* next) {
    // The figures framed for the sheet kept on show go with it.
    if (FigureFrames* frames = FigureFrames::find(view); frames && !frames->figures.empty()) {
        frames->figures.clear();
        frames->place();
    }
    // Made ready before the view lays any of it out, as render() does within its edit.
    next->setParent(view);
    sizeFormulasToText(next);
    raiseSmallScripts(next, smallestLetterAllowed());
    const bool card = host.sheetIsCard();
    frameAsCard(next, card, card ? QMarginsF(13, 19, 13, 26) : QMarginsF(12, 12, 12, 12));
    next->documentLayout()->installEventFilter(qtLayoutTimer);
    // Qt deletes the view's first document itself, and lays out the top of the new one.
    QTextDocument* old = view->document()->parent() == view ? view->document() : nullptr;
    // Qt lays a new document out at once as far down as the view reaches, and a sheet on show
    // reaches to its end: the view stands low for the swap and keeps its height.
    const int shownHeight = view->height();
    const bool tall = view->viewport()->height() > kParseAwayHeight;
    if (tall)
        view->setFixedHeight(0);
    view->setDocument(next);
    if (tall)
        view->setFixedHeight(shownHeight);
    delete old;
    const QSizeF page(std::max(200, view->viewport()->width()), -1);
    if (next->pageSize() != page)
        next->setPageSize(page);
}

void SteppedLayout::showTopAhead(const QString& composed) {
    // The sheet's top, all before its first table, read here and shown while the worker reads
    // the whole: a short read, where the whole would hold the window.
    const qsizetype cut = composed.indexOf(QLatin1String("<table"));
    if (cut <= 0 || cut > kTopAheadLength)
        return;
    adopt(parsedSheet(composed.left(cut), lookOf(*view->document())).release());
    topFlowEnd = view->document()->characterCount() - 1;
    reach = topFlowEnd;
    topDue = TopDue::Shown;
    if (!showTop())
        view->document()->clear();
}

} // namespace app
