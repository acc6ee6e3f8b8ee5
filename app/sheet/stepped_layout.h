#pragma once

// A long sheet in a window laid out a slice at a time between events, so that the window
// answers meanwhile: Qt's own lazy layout is held and driven from here. Where the view stands
// low (a Beregn clears it) the sheet is read on a worker thread first, its top read here and
// shown at once, and the formulas it names drawn in slices while the worker reads; a sheet kept
// on show while its successor is read gives way once that successor's formulas are drawn.

#include <functional>
#include <memory>

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QTextBrowser;
class QTextDocument;
class QTimer;

namespace app {

class SheetParser;

class SteppedLayout : public QObject {
public:
    // What the layout asks of the view it schedules for.
    struct Host {
        std::function<void(int width, int before)> fitTop;    // images of the flow before `before`
        std::function<void(const QString& source)> drawAhead; // into the view's own drawings
        std::function<bool()> sheetIsCard;                    // the content is one card
        // A document read away came in, read from the HTML given.
        std::function<void(const QString& html)> adopted;
        std::function<void()> finished; // laid out to its end
    };
    SteppedLayout(QTextBrowser* view, Host host);

    // Whether a layout in steps, or a reading for one, is under way.
    bool pending() const { return layingOut; }
    // Whether the sheet on show is being followed by one read on the worker.
    bool reading() const { return parsingAway; }
    // Layout made moot by a newer one: its slices and its reading stop being taken.
    void supersede() { ++generation; }
    // Nothing of the view's document is laid out until begin(): its content is set meanwhile.
    void hold();
    // Lays the view's document out from its top for the page size, the first steps now, the
    // rest between events.
    void begin(const QSizeF& page);
    // Reads the composed sheet on the worker (keepShown: the document on show stays until the
    // one read comes in) and lays it out in steps when it comes.
    void readAway(const QString& composed, bool keepShown);
    // A layout under way starts again from the top (Qt does at a new width).
    void restartFromTop() { reach = 0; }
    // The view was painted: a top on show lets the layout go on.
    void painted();
    // Finishes a layout at once (reading here what the worker still reads). False when none
    // was under way.
    bool finish();
    void stop();

private:
    void slice(int generation);
    // A long sheet laid out in steps fits the top of its own flow (before the first table) as
    // soon as that is laid out; a new one, coming to an empty view, then shows it where it
    // fills a window alone. True when it showed it.
    bool showTop();
    SheetParser& sheetParser();
    // The worker's document for the layout of the given generation, taken in and laid out in
    // steps; one for an earlier layout is dropped.
    void takeParsed(int ticket, std::unique_ptr<QTextDocument> parsed);
    // Makes next the view's document, as it stands ready for the layout in steps.
    void adopt(QTextDocument* next);
    // While the worker reads a Beregn's sheet, its top is read here and shown, where it fills
    // the window alone.
    void showTopAhead(const QString& composed);
    // While the worker reads a new sheet, the window's thread draws the formulas it names, a
    // slice at a time, so that the layout after it (or, for a sheet made again for another text
    // size, its first paint) finds them drawn. Its slices follow each other on a timer, which
    // lets the window's own timers and keys in between.
    void drawAhead();

    QTextBrowser* view;
    Host host;
    QObject* qtLayoutTimer; // holds Qt's own layout steps meanwhile
    bool layingOut = false;
    int generation = 0; // a slice of an earlier layout finds it changed and stops
    int reach = 0;      // the position the layout has been asked to reach
    SheetParser* parser = nullptr;
    bool parsingAway = false;
    QString awayHtml; // what the worker reads, for finish()
    QTimer* aheadTimer = nullptr;
    int aheadGeneration = 0;
    QStringList aheadSources;
    qsizetype aheadNext = 0;
    bool aheadHolds = false; // the sheet on show waits for the drawing ahead to end
    std::unique_ptr<QTextDocument> heldSheet; // read, waiting for its formulas
    enum class TopDue { No, Fitted, Shown };
    TopDue topDue = TopDue::No;
    int topPainting = 0;   // the layout whose top waits to be painted before it goes on
    bool topShown = false; // the top of the sheet being laid out is on show
    int topFlowEnd = 0;    // where the first table of the sheet being laid out begins
};

} // namespace app
