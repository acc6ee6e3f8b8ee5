#pragma once

// The read-only rich-text view in which every generated sheet is shown. A page hands it a
// producer (a function returning sheet HTML); the view runs it at once and again on refresh(),
// rewrites the HTML for Qt's document, serves the "f:N" figures and "m:N" formulas it refers to,
// fits its height to the content and reports clicked links through `action`, each exactly as
// its href stands in the HTML.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextDocument>

#include "core/sheet_images.h"
#include "sheet/table_fit.h"

class QTimer;

namespace app {

class FigureStandIns;
class SheetFocusMark;
class SheetParser;

// A sheet ready to show: its HTML and the figures and formulas registered while it was made.
struct SheetContent {
    std::string html;
    fl::SheetImages images;
};

// Runs the producer with an emptied image registry and keeps what it registered. Exceptions
// from the producer reach the caller. Never call it inside another producer.
SheetContent buildSheet(const std::function<std::string()>& producer);
// Inside a producer: registers a kept sheet's images again and returns its HTML renumbered.
std::string rebaseSheet(const std::string& html, const fl::SheetImages& images);

class SheetView : public QTextBrowser {
    Q_OBJECT

public:
    explicit SheetView(QWidget* parent = nullptr);
    ~SheetView() override;

    // Keeps the producer and, when it is not empty, shows what it makes. A producer that throws
    // shows its message as an error box instead.
    void setProvider(std::function<std::string()> producer);
    // Runs the producer again, if there is one, keeping the steps revealed so far. A long sheet
    // on show made again for another text size is made once the events in hand are done (the
    // new style's widths are in by then, so it is made once, for them) and stays meanwhile.
    void refresh();
    void setContent(const SheetContent& content);
    // Empties the view and drops the producer.
    void clear();
    // Lays the current content out again with the current steps, width and theme; kept figures
    // take the current palette's colours.
    void render();
    // Gives the laid-out sheet the current palette's colours in place, when nothing but the
    // palette changed since its layout (a theme switch), and lays it out again; otherwise, or
    // when its colours cannot be told apart, renders it. False when it rendered.
    bool recolour();
    // Recolours at the next turn of the event loop, so that the window answers between the
    // restyle before it and the recolouring.
    void recolourSoon();
    bool recolourDue() const { return recolourWaiting; }
    // The HTML that is actually laid out.
    QString composeHtml() const;
    void fitHeight();
    // A long sheet shown in a window is laid out a slice at a time between events (and read on a
    // worker thread first when the view stands low); until its end the view keeps its height and
    // fits nothing but its top (a new one, coming to an empty view, shows that top as soon as it
    // is laid out). Finishes such a layout at once, and a making again that waits (refresh).
    void finishLayout();
    bool layoutPending() const { return layingOut || remakeDue; }
    // Figures of a sheet made again for another theme or text size still being drawn on a
    // worker, their earlier drawings standing in (in a view set to lay long sheets out in steps).
    bool drawingFigures() const;
    // Composed HTML at least this long is laid out in steps, each up to kLayoutSliceMs.
    static inline qsizetype steppedLayoutLength = 60000;
    // Composed HTML at least this long is read on a worker thread first, when the view stands
    // low (a Beregn clears it): Qt's reading alone would hold the window longer than a frame.
    static inline qsizetype parseAwayLength = 200000;
    // Laid out in another palette or text size than the current one (a theme switch since).
    bool outdated() const;
    // Switches step-by-step display and shows the current sheet again from its start.
    void setStepMode(bool on);
    bool exportPdf(const QString& path, const QString& title); // A4 print; false on failure
    // A sheet only read (a verdict, a count) is no Tab stop unless it holds a link or more
    // than it shows: a click still focuses it, to select and copy.
    void setTabStopOnlyToAct(bool on);

    // State shared with the step bar, the tile painter and the PDF export.
    std::function<std::string()> provider;
    std::string html; // the current content as produced; rewriting works on copies
    fl::SheetImages images;
    std::map<QString, QImage> imageCache; // per image source of the current content
    QRectF hoverRect;
    bool stepMode = false;
    // Figures never drawn below their own size (a task's drawings): one too wide for the view
    // stands in a frame of its own, which scrolls sideways.
    bool figuresWhole = false;
    // Figures drawn as large as the text asks, but smaller where the view is narrower, never in
    // a frame that scrolls (a form's picture, which is looked at as a whole).
    bool figuresFit = false;
    int shownSteps = 0;
    int totalSteps = 0;
    bool fitting = false;
    int lastRenderWidth = -1000;
    bool widthRenderPending = false; // a resize asked for a layout at the new width
    int wrapCheckedWidth = -1;       // the width images were fitted to; -1 after new content
    fl::Palette renderedPalette;     // what the last layout was made with
    double renderedScale = 1.0;

signals:
    void action(const QString& href);
    void contentChanged();

protected:
    // Table cells with one link act as tiles (widgets/tiles.h).
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Tab and Shift+Tab go from link to link, each brought into view, on from what shows when
    // the keyboard stands on none; past the last they leave the sheet (Ctrl+Tab at once).
    bool focusNextPrevChild(bool next) override;
    // The sheet fits its height, so the keys that scroll move the page around it; Enter opens
    // only a link in view.
    void keyPressEvent(QKeyEvent* event) override;
    // Qt lets go of the link the keyboard stood on as the focus leaves; a page the student
    // comes back to gives the focus back to the sheet, which takes up that link again.
    void focusOutEvent(QFocusEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // A view set to lay long sheets out in steps gets its worker thread ready at once.
    bool event(QEvent* event) override;
    // A new style sheet changes the font twice (the bare one, then the sheet's), and each
    // change would have Qt lay the whole document out anew: the document takes the font once,
    // when the events in hand are done or the sheet is laid out anew, whichever comes first.
    void changeEvent(QEvent* event) override;
    QVariant loadResource(int type, const QUrl& name) override;
    // Copied text without the word joiners that only keep lines whole on screen.
    QMimeData* createMimeDataFromSelection() const override;
    // The selection's plain text with each formula image written out as text.
    QString selectionText(const QString& plain) const;

private:
    static constexpr int kLayoutSliceMs = 20;
    static constexpr int kDrawAheadSliceMs = 10;
    static constexpr int kParseAwayHeight = 1000;
    static constexpr int kTopPaintWaitMs = 50;          // a top shown where nothing paints it
    static constexpr qsizetype kTopAheadLength = 64000; // read within a frame's time
    void layoutSlice(int generation);
    void stopSteppedLayout();
    // keepShown: the document on show stays until the one read comes in.
    void parseAway(const QString& composed, bool keepShown);
    SheetParser& sheetParser();
    // The worker's document for the layout of the given generation, taken in and laid out
    // in steps; one for an earlier layout is dropped.
    void takeParsed(int ticket, std::unique_ptr<QTextDocument> parsed);
    // Makes next the view's document, as it stands ready for the layout in steps.
    void adoptDocument(QTextDocument* next);
    // While the worker reads a Beregn's sheet, its top is read here and shown, where it fills
    // the window alone.
    void showTopAhead(const QString& composed);
    // While the worker reads a new sheet, the window's thread draws the formulas it names, a
    // slice at a time, so that the layout after it (or, for a sheet made again for another text
    // size, its first paint) finds them drawn. Its slices follow each
    // other on a timer, which lets the window's own timers and keys in between.
    void drawImagesAhead();
    QTimer* aheadTimer = nullptr;
    int aheadGeneration = 0;
    QStringList aheadSources;
    qsizetype aheadNext = 0;
    bool aheadHolds = false; // the sheet on show waits for the drawing ahead to end
    std::unique_ptr<QTextDocument> heldSheet; // read, waiting for its formulas
    SheetParser* parser = nullptr;
    bool parsingAway = false;
    QString awayHtml; // what the worker reads, for finishLayout
    bool layingOut = false;
    int layoutGeneration = 0; // a slice of an earlier layout finds it changed and stops
    int layoutReach = 0;      // the position the layout has been asked to reach
    QObject* qtLayoutTimer;   // holds Qt's own layout steps meanwhile
    bool givenImages = false; // images recoloured in place are held by the document
    FigureStandIns* standIns;
    bool recolourWaiting = false;
    QString laidOutHtml;    // composed as last laid out, before its styles were written in
    bool fontDue = false;   // the view's font is still to be given to the document
    bool remakeDue = false; // refresh's making again waits for the events in hand
    void takeFontDue();

    // Runs the producer and shows its sheet with at least revealed steps shown.
    void showProduced(int revealed);
    void showContent(const SheetContent& content, int revealed);
    // Draws smaller every image whose right edge runs past x = width (a long typeset formula
    // row in an indented step), a typeset formula no smaller than leastReadableScale allows;
    // with shrunkOnly, only images drawn smaller already; with before, only those of the
    // sheet's own flow before that position. The positions of those changed.
    std::vector<int> shrinkWideImages(int width, bool shrunkOnly, int before = -1);
    // A long sheet laid out in steps fits the top of its own flow (before the first table) as
    // soon as that is laid out; a new one, coming to an empty view, then shows it where it
    // fills a window alone. True when it showed it.
    bool showTop();
    enum class TopDue { No, Fitted, Shown };
    TopDue topDue = TopDue::No;
    int topPainting = 0;   // the layout whose top waits to be painted before it goes on
    bool topShown = false; // the top of the sheet being laid out is on show
    int topFlowEnd = 0;    // where the first table of the sheet being laid out begins
    // Whether a figure is shown wider than width pixels (kept large enough for its labels).
    bool figureWiderThan(int width) const;
    // Gives the images drawn smaller for an earlier width their own size again.
    void restoreShrunkImages();
    // The content's formulas whole again; true when one was split.
    bool joinSplitFormulas();
    // The link as written in the HTML: Qt hands clicked links on as a QUrl, whose text
    // percent-encodes "|" and letters such as "æ".
    QString linkText(const QUrl& url) const;

    // Takes Tab or not, as setTabStopOnlyToAct asks, for the content now shown.
    void followTabStop();

    QString clickedHref; // the text link under a release being handled
    bool tabStopOnlyToAct = false;
    int leftLinkStart = -1; // where the link stood that the focus left, -1 when none
    QString leftLinkHref;
    // The side Tab (1) or Shift+Tab (-1) brought the keys in from while they stand on no link:
    // the other key takes them back out there. 0 once they moved, scrolled or came otherwise.
    int enteredFrom = 0;
    SheetFocusMark* focusMark;
    std::map<int, QTextCharFormat> shrunkImages; // by document position, the format it came with
    std::vector<WidenedTable> widenedTables;     // tables given fixed columns for this width
    // Formulas too wide for the width even at their least readable size, by index, written as
    // pieces a line may end between; the pieces' pictures follow the content's own formulas.
    std::map<int, std::string> splitFormulas;
    std::size_t ownFormulas = 0; // how many formulas the content brought
    int splitWidth = 0;          // the width the formulas were split for
    // Data tables, by ordinal among the content's tables, shown with their labels above their
    // values for a view as narrow as stackWidth; and those that can be.
    std::map<int, int> stackedTables; // how many times each was made narrower
    int stackWidth = 0;
    int stackedSteps = 0;
    std::vector<int> stackable;
};

} // namespace app
