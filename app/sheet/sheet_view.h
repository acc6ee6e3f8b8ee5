#pragma once

// The read-only rich-text view in which every generated sheet is shown. A page hands it a
// producer (a function returning sheet HTML); the view runs it at once and again on refresh(),
// rewrites the HTML for Qt's document, serves the "f:N" figures and "m:N" formulas it refers to,
// fits its height to the content and reports clicked links through `action`, each exactly as
// its href stands in the HTML.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextBrowser>
#include <QTextDocument>

#include "core/palette.h"
#include "sheet/image_fit.h"
#include "sheet/sheet_composer.h"
#include "sheet/sheet_content.h"

namespace app {

class FigureStandIns;
class SheetFocusMark;
class SteppedLayout;

// Composing the sheet is the composer's (sheet_composer.h); the view lays it out, fits it to
// its width and serves its pictures, keys and clipboard. The composer is a private base whose
// state is its own: fitting the width (fitHeight) asks it to split formulas and stack tables.
class SheetView : public QTextBrowser, private SheetComposer {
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
    bool layoutPending() const;
    // Figures of a sheet made again for another theme or text size still being drawn on a
    // worker, their earlier drawings standing in (in a view set to lay long sheets out in steps).
    bool drawingFigures() const;
    // Composed HTML at least this long is laid out in steps (stepped_layout.h).
    static inline qsizetype steppedLayoutLength = 60000;
    // Composed HTML at least this long is read on a worker thread first, when the view stands
    // low (a Beregn clears it): Qt's reading alone would hold the window longer than a frame.
    static inline qsizetype parseAwayLength = 200000;
    // Laid out in another palette or text size than the current one (a theme switch since).
    bool outdated() const;
    // Switches step-by-step display and shows the current sheet again from its start.
    void setStepMode(bool on);
    // A sheet only read (a verdict, a count) is no Tab stop unless it holds a link or more
    // than it shows: a click still focuses it, to select and copy.
    void setTabStopOnlyToAct(bool on);
    // As Tab (Shift+Tab with next false) brings the keys in: stands on the first link that
    // shows whole (the last), drawn as every link Tab reaches; false, nothing changed, where
    // none shows.
    bool enterLink(bool next);
    // Stands on the first link with target href, drawn as Tab draws it and brought into view;
    // false, nothing changed, where the sheet has none.
    bool enterLinkTo(const QString& href);

    // The producer kept, and the sheet it made (its HTML as produced, its figures and formulas).
    using SheetComposer::html;
    using SheetComposer::images;
    using SheetComposer::provider;
    // What is drawn so far for the image sources of the current content.
    const std::map<QString, QImage>& drawnImages() const { return imageCache; }
    // Step-by-step display: how many of the sheet's steps there are and how many show.
    using SheetComposer::shownSteps;
    using SheetComposer::stepMode;
    using SheetComposer::totalSteps;
    // Shows the first `steps` steps of the sheet on show.
    void revealSteps(int steps);
    // Figures never drawn below their own size (a task's drawings): one too wide for the view
    // stands in a frame of its own, which scrolls sideways.
    bool figuresWhole() const { return fit.figuresWhole(); }
    void setFiguresWhole(bool on) { fit.setFiguresWhole(on); }
    // Figures drawn as large as the text asks, but smaller where the view is narrower, never in
    // a frame that scrolls (a form's picture, which is looked at as a whole).
    bool figuresFit() const { return fit.figuresFit(); }
    void setFiguresFit(bool on) { fit.setFiguresFit(on); }
    // The tile under the mouse, in document coordinates; null when none.
    QRectF hoverRect() const { return hovered; }
    // What the last layout was made for: the viewport's width, the palette and the text size.
    int renderedWidth() const { return lastRenderWidth; }
    const fl::Palette& renderedPalette() const { return laidPalette; }
    double renderedScale() const { return laidScale; }

signals:
    void action(const QString& href);
    void contentChanged();

protected:
    // Table cells with one link act as tiles (sheet/tiles.h).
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

    // Drawn so far, by image source of the current content.
    std::map<QString, QImage> imageCache;

private:
    QRectF hovered;
    bool fitting = false;
    int lastRenderWidth = -1000;
    bool widthRenderPending = false; // a resize asked for a layout at the new width
    int wrapCheckedWidth = -1;       // the width images were fitted to; -1 after new content
    fl::Palette laidPalette;         // what the last layout was made with
    double laidScale = 1.0;

    static constexpr int kParseAwayHeight = 1000;
    static constexpr int kFreeLaterLength = 10000; // characters of a document cleared
    SteppedLayout* layout;
    ImageFit fit;
    bool givenImages = false; // images recoloured in place are held by the document
    FigureStandIns* standIns;
    bool recolourWaiting = false;
    QString laidOutHtml;    // composed as last laid out, before its styles were written in
    QString givenHtml;      // what the document was made from, styles written in; null when unknown
    bool refitting = false; // a layout again to fit the same sheet to the width it was laid out at
    // Where the last patch put its tables in, until the sheet is fitted again.
    std::optional<std::pair<int, int>> patchedRange;
    bool fontDue = false;   // the view's font is still to be given to the document
    bool remakeDue = false; // refresh's making again waits for the events in hand
    bool renderDue = false; // a long new sheet is composed and laid out at the next turn
    void takeFontDue();

    // Runs the producer and shows its sheet with at least revealed steps shown.
    void showProduced(int revealed);
    void showContent(const SheetContent& content, int revealed);
    // Puts the composed sheet into the document laid out before, where only its tables changed,
    // and fits it. False, nothing laid out, where it cannot.
    bool patchLaidOut(const QString& composed);
    // Stacks the tables that hold the sheet wider than the view however its pictures are drawn
    // (tablesStuckPast); true when one was.
    bool stackStuckTables(int width);
    // The content's formulas whole again, with what was drawn for the pieces, when split for a
    // view narrower than `width`; true when one was.
    bool joinSplitFormulas(int width);
    // What the composed HTML is fitted to now.
    Room room() const;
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
};

} // namespace app
