#include "sheet/sheet_view.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QDynamicPropertyChangeEvent>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextObjectInterface>
#include <QTimer>
#include <QTimerEvent>

#include "core/palette.h"
#include "core/sheet_blocks.h"
#include "core/text_util.h"
#include "core/typeset.h"
#include "sheet/blocks_past.h"
#include "sheet/card_frame.h"
#include "sheet/figure_canvas.h"
#include "sheet/figure_frames.h"
#include "sheet/figure_room.h"
#include "sheet/figure_sizes.h"
#include "sheet/figure_stand_ins.h"
#include "sheet/focus_mark.h"
#include "sheet/formula_split.h"
#include "sheet/formula_typesetter.h"
#include "sheet/layout_dirty.h"
#include "sheet/readable_scripts.h"
#include "sheet/sheet_keys.h"
#include "sheet/sheet_parse.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_rewrite.h"
#include "sheet/sheet_styles.h"
#include "theme/theme.h"
#include "widgets/tiles.h"

namespace app {

namespace {

// Sheet views alive; the last to close waits for the workers.
int openSheetViews = 0;

// The title of a step: up to 12 bytes after its first "</span>", trimmed.
std::string stepTitle(std::string_view step) {
    static constexpr std::string_view spanClose = "</span>";
    const std::size_t at = step.find(spanClose);
    if (at == std::string_view::npos)
        return {};
    return fl::trim(step.substr(at + spanClose.size(), 12));
}

// Whether two formulas are written alike, node for node.
bool sameTree(const fl::NodePtr& a, const fl::NodePtr& b) {
    if (a == b)
        return true;
    if (!a || !b || a->kind != b->kind || a->value != b->value || a->degrees != b->degrees ||
        a->hasText != b->hasText || a->text != b->text || a->name != b->name ||
        a->terms.size() != b->terms.size() || a->factors.size() != b->factors.size() ||
        !sameTree(a->base, b->base) || !sameTree(a->exponent, b->exponent) ||
        !sameTree(a->arg, b->arg))
        return false;
    for (std::size_t i = 0; i < a->terms.size(); ++i)
        if (a->terms[i].sign != b->terms[i].sign || !sameTree(a->terms[i].node, b->terms[i].node))
            return false;
    for (std::size_t i = 0; i < a->factors.size(); ++i)
        if (a->factors[i].op != b->factors[i].op ||
            !sameTree(a->factors[i].node, b->factors[i].node))
            return false;
    return true;
}

// Whether content is what a view shows as html and images, the first `own` of whose formulas
// came with it.
bool sameContent(const SheetContent& content, const std::string& html,
                 const fl::SheetImages& images, std::size_t own) {
    if (content.html != html || content.images.figures != images.figures ||
        content.images.palette != images.palette || content.images.formulas.size() != own ||
        images.formulas.size() < own)
        return false;
    for (std::size_t i = 0; i < own; ++i)
        if (!sameTree(content.images.formulas[i], images.formulas[i]))
            return false;
    return true;
}

// The producer's message is plain text; the box takes HTML.
std::string producerErrorBox(const std::string& message) {
    return fl::msgBox(fl::htmlEscape(message), true);
}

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

// A figure in cards within cards still shows what it is.
constexpr int kLeastFigureRoom = 120;

double screenRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

} // namespace

SheetContent buildSheet(const std::function<std::string()>& producer) {
    fl::resetSheetImages();
    SheetContent content;
    content.html = producer();
    content.images = fl::sheetImages();
    return content;
}

std::string rebaseSheet(const std::string& html, const fl::SheetImages& images) {
    return fl::embedSheet(html, images);
}

SheetView::SheetView(QWidget* parent)
    : QTextBrowser(parent), qtLayoutTimer(new TimerHold(this)),
      standIns(new FigureStandIns(this,
                                  [this](const QString& source, const QImage& image) {
                                      imageCache[source] = image;
                                      document()->addResource(QTextDocument::ImageResource,
                                                              QUrl(source), image);
                                      givenImages = true;
                                      viewport()->update();
                                  })),
      focusMark(new SheetFocusMark(this)) {
    ++openSheetViews;
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    viewport()->setCursor(Qt::ArrowCursor);
    setFrameShape(QFrame::NoFrame);
    document()->setDocumentMargin(12);
    sizeFormulasToText(document());
    // Lines break between words only, never inside a number or a word ("0,|77763"); a table
    // that cannot get narrower scrolls sideways instead.
    setWordWrapMode(QTextOption::WordWrap);
    // Off from the start, so the first layout already gets the full width.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { emit action(linkText(url)); });
}

SheetView::~SheetView() {
    // The last sheet to close waits for the workers: one still reading or drawing as the
    // application goes would use its fonts and palette while they are freed.
    if (--openSheetViews == 0) {
        SheetParser::finishReading();
        finishFigureDrawings();
    }
}

void SheetView::setStepMode(bool on) {
    stepMode = on;
    // Other steps shown: fitted anew, from the content's own formulas.
    wrapCheckedWidth = -1;
    if (!html.empty())
        setContent(SheetContent{html, images});
}

QString SheetView::linkText(const QUrl& url) const {
    // A click names its anchor; Enter on a focused link has it selected.
    for (const QString& href : {clickedHref, textCursor().charFormat().anchorHref()})
        if (!href.isEmpty() && QUrl(href) == url)
            return href;
    return QUrl::fromPercentEncoding(url.toEncoded());
}

void SheetView::mouseReleaseEvent(QMouseEvent* event) {
    enteredFrom = 0;
    const QString href = tileClick(this, event, hoverRect);
    if (!href.isEmpty()) {
        emit action(href);
        return;
    }
    clickedHref = anchorAt(event->position().toPoint());
    QTextBrowser::mouseReleaseEvent(event);
    clickedHref.clear();
}

void SheetView::mouseMoveEvent(QMouseEvent* event) {
    QTextBrowser::mouseMoveEvent(event);
    updateTileHover(this, event->position().toPoint(), hoverRect);
}

void SheetView::leaveEvent(QEvent* event) {
    QTextBrowser::leaveEvent(event);
    clearTileHover(this, hoverRect);
}

void SheetView::paintEvent(QPaintEvent* event) {
    // The top of a new sheet is on show: its layout goes on at the next turn.
    if (const int generation = std::exchange(topPainting, 0))
        QTimer::singleShot(0, this, [this, generation] { layoutSlice(generation); });
    QTextBrowser::paintEvent(event);
    paintTileFrame(this, hoverRect, toColor(fl::palette().accent));
    focusMark->paint(toColor(fl::palette().accent));
}

bool SheetView::focusNextPrevChild(bool next) {
    // A hidden sheet hands the focus on rather than moving through links no one sees.
    if (!isVisible() || !hasFocus())
        return QTextEdit::focusNextPrevChild(next);
    // Back out the way the keys came in, before any link: the control they came from is the
    // next stop that way.
    const int from = std::exchange(enteredFrom, 0);
    if (from == (next ? -1 : 1) && !textCursor().hasSelection())
        return QTextEdit::focusNextPrevChild(next);
    // On from what shows: the link the keyboard left may have been scrolled away meanwhile.
    if (!textCursor().hasSelection() || !focusedLinkShown(this))
        startLinksFromView(this, next);
    const bool moved = QTextBrowser::focusNextPrevChild(next);
    if (hasFocus())
        revealFocusedLink(this);
    return moved;
}

void SheetView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusedLinkRect(this).isNull()) {
        // No link chosen: Enter is not the sheet's (Qt would open a link beside the cursor).
        event->ignore();
        return;
    }
    if (enter && !focusedLinkShown(this)) {
        // Scrolled away meanwhile: shown first, opened by the next Enter.
        revealFocusedLink(this);
        event->accept();
        return;
    }
    if (scrollByKey(this, event)) {
        // Another part of the sheet in view: the keys go on from what shows.
        enteredFrom = 0;
        dropHiddenLink(this);
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

void SheetView::focusOutEvent(QFocusEvent* event) {
    leftLinkStart = -1;
    if (!focusedLinkRect(this).isNull()) {
        leftLinkStart = textCursor().selectionStart();
        QTextCursor inside(document());
        inside.setPosition(leftLinkStart + 1);
        leftLinkHref = inside.charFormat().anchorHref();
    }
    QTextBrowser::focusOutEvent(event);
}

void SheetView::focusInEvent(QFocusEvent* event) {
    QTextBrowser::focusInEvent(event);
    // Back from another window or a menu the keys stand where they stood.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        enteredFrom = event->reason() == Qt::TabFocusReason       ? 1
                      : event->reason() == Qt::BacktabFocusReason ? -1
                                                                  : 0;
    // Given back, not reached by Tab or a click: on the same link, if the sheet still has it.
    if (event->reason() == Qt::OtherFocusReason && leftLinkStart >= 0 &&
        !textCursor().hasSelection() && standBeforeLink(this, leftLinkStart, leftLinkHref))
        QTextBrowser::focusNextPrevChild(true);
    leftLinkStart = -1;
}

void SheetView::setProvider(std::function<std::string()> producer) {
    provider = std::move(producer);
    if (provider)
        showProduced(0);
}

void SheetView::refresh() {
    // The same sheet made again (another theme, text size or number format): the steps the
    // student has revealed stay revealed.
    if (!provider)
        return;
    // For another text size: made now, it would be made for the page's old width and again once
    // the page takes the new one, and the sheet on show would be laid out for that width in
    // between.
    if (renderedScale != textScale() && isVisible() && property("stepLongSheets").toBool() &&
        viewport()->height() > kParseAwayHeight && !document()->isEmpty()) {
        if (!std::exchange(remakeDue, true))
            QTimer::singleShot(0, this, [this] {
                if (std::exchange(remakeDue, false) && provider)
                    showProduced(shownSteps);
            });
        return;
    }
    showProduced(shownSteps);
}

void SheetView::showProduced(int revealed) {
    // Refresh runs from settings and theme slots: a failing producer shows its message in the
    // view instead of unwinding through Qt.
    SheetContent content;
    try {
        content = buildSheet(provider);
    } catch (const std::exception& e) {
        content = {producerErrorBox(e.what()), {}};
    } catch (...) {
        content = {producerErrorBox("Arket kunne ikke laves."), {}};
    }
    showContent(content, revealed);
}

void SheetView::setContent(const SheetContent& content) {
    showContent(content, 0);
}

void SheetView::showContent(const SheetContent& content, int revealed) {
    remakeDue = false;
    const auto steps = splitSteps(content.html);
    int shown = 0;
    if (stepMode) {
        for (const auto& [start, end] : steps) {
            const std::string title =
                stepTitle(std::string_view(content.html).substr(start, end - start));
            if (!title.starts_with("Det kender") && !title.starts_with("Det skal"))
                break;
            ++shown;
        }
        shown = std::clamp(revealed, shown, int(steps.size()));
    }
    // The same sheet made again for the same view (a refresh that changed nothing of it): the
    // formulas split and the tables stacked to fit this width are what fitting would find
    // again, so the sheet is laid out with them at once, and its pictures are the ones drawn.
    const int width = std::max(200, viewport()->width());
    const bool again = !html.empty() && shown == shownSteps &&
                       sameContent(content, html, images, ownFormulas) &&
                       wrapCheckedWidth == width && lastRenderWidth == viewport()->width() &&
                       (splitFormulas.empty() || splitWidth == width) &&
                       (stackedTables.empty() || stackWidth == width) && !outdated();
    if (!again) {
        // The same figures made again for another text size or theme.
        if (isVisible() && property("stepLongSheets").toBool())
            standIns->keep(imageCache, images.figures, content.images.figures);
        else
            standIns->forget();
        html = content.html;
        images = content.images;
        imageCache.clear();
        splitFormulas.clear();
        stackedTables.clear();
        ownFormulas = images.formulas.size();
    }
    totalSteps = int(steps.size());
    shownSteps = shown;
    render();
    followTabStop();
    emit contentChanged();
}

void SheetView::clear() {
    if (layingOut)
        stopSteppedLayout();
    ++layoutGeneration;
    provider = nullptr;
    remakeDue = false;
    takeFontDue();
    html.clear();
    images = {};
    imageCache.clear();
    standIns->forget();
    splitFormulas.clear();
    stackedTables.clear();
    ownFormulas = 0;
    laidOutHtml.clear();
    document()->clear();
    setHtml(QString());
    if (FigureFrames* frames = FigureFrames::find(this)) {
        frames->figures.clear();
        frames->place();
    }
    setFixedHeight(0);
    followTabStop();
    emit contentChanged();
}

void SheetView::setTabStopOnlyToAct(bool on) {
    tabStopOnlyToAct = on;
    followTabStop();
}

void SheetView::followTabStop() {
    if (!tabStopOnlyToAct)
        return;
    bool act = document()->size().height() > viewport()->height() + 1;
    for (QTextBlock block = document()->begin(); !act && block.isValid(); block = block.next())
        for (auto it = block.begin(); !act && !it.atEnd(); ++it)
            act = it.fragment().charFormat().isAnchor();
    setFocusPolicy(act ? Qt::StrongFocus : Qt::ClickFocus);
}

void SheetView::render() {
    takeFontDue();
    // Kept content from before a theme switch: its figures and formulas in the new colours.
    if (images.palette != fl::palette()) {
        fl::followPalette(images);
        imageCache.clear();
    }
    if (!hoverRect.isNull()) {
        hoverRect = QRectF();
        viewport()->update();
    }
    // Revealed steps count tables of their own.
    if (stackedSteps != shownSteps) {
        stackedTables.clear();
        stackedSteps = shownSteps;
    }
    lastRenderWidth = viewport()->width();
    widthRenderPending = false;
    renderedPalette = fl::palette();
    renderedScale = textScale();
    QString composed = composeHtml();
    laidOutHtml = composed;
    stackable = stackableTables(composed.toStdString());
    // Styles written into the tags spare Qt matching every rule against every element; HTML
    // the pass does not model keeps the rules it can use as the document's style sheet.
    const QString fullCss = sheetCss();
    QString css;
    if (std::optional<QString> inlined = inlineStyleRules(fullCss, composed))
        composed = std::move(*inlined);
    else
        css = usedStyleRules(fullCss, composed);
    // Qt parses the style sheet again whenever it is set, so only set a changed one.
    if (css != document()->defaultStyleSheet())
        document()->setDefaultStyleSheet(css);
    // A long sheet in a window is laid out in steps between events, so that the window answers
    // meanwhile (in a view whose property "stepLongSheets" a page has set): nothing is laid out
    // while its content is set (a page size of none), then Qt's own lazy layout is driven from here
    // a slice at a time.
    ++layoutGeneration;
    const bool stepped = isVisible() && property("stepLongSheets").toBool() &&
                         composed.size() >= steppedLayoutLength;
    if (layingOut)
        stopSteppedLayout();
    // Nothing tall on show (a Beregn clears the view first): Qt reads the HTML on a worker
    // thread as well, and the document comes in whole. A sheet the student reads (made anew
    // for another text size or number format) stays on show until its successor comes.
    const bool tall = viewport()->height() > kParseAwayHeight;
    if (stepped &&
        ((composed.size() >= parseAwayLength && !tall) || (tall && !document()->isEmpty()))) {
        parseAway(composed, tall);
        return;
    }
    if (stepped) {
        layingOut = true;
        setProperty("layingOut", true);
        document()->setPageSize(QSizeF(0, 0));
    }
    // Images given to the document by a recolouring would stand in for the new content's.
    if (std::exchange(givenImages, false))
        document()->clear();
    // One edit, so that the document is laid out once with its frame, not before it as well.
    QTextCursor edit(document());
    edit.beginEditBlock();
    shrunkImages.clear();
    if (FigureFrames* frames = FigureFrames::find(this))
        frames->figures.clear();
    widenedTables.clear();
    setHtml(composed);
    raiseSmallScripts(document(), smallestLetterAllowed());
    // The card table stood one pixel further in than the document margin.
    const bool card = soleCardContent(html).has_value();
    frameAsCard(document(), card, card ? QMarginsF(13, 19, 13, 26) : QMarginsF(12, 12, 12, 12));
    edit.endEditBlock();
    wrapCheckedWidth = -1;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (stepped) {
        // From the top: the first steps now, the rest between events.
        document()->documentLayout()->installEventFilter(qtLayoutTimer);
        document()->setPageSize(QSizeF(std::max(200, viewport()->width()), -1));
        layoutReach = 0;
        QTimer::singleShot(0, this,
                           [this, generation = layoutGeneration] { layoutSlice(generation); });
        return;
    }
    fitHeight();
}

void SheetView::layoutSlice(int generation) {
    if (generation != layoutGeneration || !layingOut)
        return;
    // Qt lays out from where it stopped to the block asked for, a few screens at a time.
    QElapsedTimer clock;
    clock.start();
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    const int last = document()->characterCount() - 1;
    // Below a top on show, what is laid out is out of sight: the view is not painted anew for it.
    const QSignalBlocker unseen(topShown ? layout : nullptr);
    // A top still to be shown is shown once laid out, without waiting for the slice's end.
    const int topEnd = topDue == TopDue::No ? last : std::min(last, topFlowEnd);
    while (layoutReach < last && clock.elapsed() < kLayoutSliceMs && layoutReach < topEnd) {
        layoutReach = std::min(last, layoutReach + 400);
        (void)layout->blockBoundingRect(document()->findBlock(layoutReach));
    }
    if (layoutReach < last) {
        // The top just shown is painted before the layout goes on.
        if (topDue != TopDue::No && showTop()) {
            topPainting = generation;
            QTimer::singleShot(kTopPaintWaitMs, this, [this, generation] {
                if (std::exchange(topPainting, 0) == generation)
                    layoutSlice(generation);
            });
            return;
        }
        QTimer::singleShot(0, this, [this, generation] { layoutSlice(generation); });
        return;
    }
    finishLayout();
}

bool SheetView::showTop() {
    // The sheet's own flow before its first table: fitting changes nothing there but its
    // pictures, which are fitted here as the whole sheet's fitting would.
    const QTextBlock lastBlock = document()->findBlock(topFlowEnd - 1);
    if (topFlowEnd <= 0 || document()->frameAt(lastBlock.position()) != document()->rootFrame()) {
        topDue = TopDue::No;
        return false;
    }
    if (topFlowEnd > layoutReach)
        return false;
    const bool show = std::exchange(topDue, TopDue::No) == TopDue::Shown;
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    // A new sheet shows its top only where that fills the window alone: the tables below it
    // are fitted with the rest.
    if (show && layout->blockBoundingRect(lastBlock).bottom() < window()->height())
        return false;
    const QTextFrameFormat root = document()->rootFrame()->frameFormat();
    const int inset = int(std::ceil(root.rightMargin() + root.border() + root.padding()));
    shrinkWideImages(viewport()->width() - inset, false, topFlowEnd);
    if (show) {
        topShown = true;
        const QMargins frame = contentsMargins();
        setFixedHeight(int(std::ceil(layout->blockBoundingRect(lastBlock).bottom())) + frame.top() +
                       frame.bottom());
        // Kept in sight of the cursor while the view stood empty, the document scrolled a line.
        verticalScrollBar()->setValue(0);
    }
    if (FigureFrames* frames = FigureFrames::find(this))
        frames->place();
    return show;
}

void SheetView::finishLayout() {
    if (std::exchange(remakeDue, false) && provider)
        showProduced(shownSteps);
    // Still being read on the worker: read here instead, at once.
    if (parsingAway) {
        parser->cancel();
        aheadSources.clear();
        std::unique_ptr<QTextDocument> parsed = std::move(heldSheet);
        if (!parsed)
            parsed = parsedSheet(awayHtml, lookOf(*document()));
        takeParsed(layoutGeneration, std::move(parsed));
    }
    if (!layingOut)
        return;
    stopSteppedLayout();
    fitHeight();
}

void SheetView::stopSteppedLayout() {
    layingOut = false;
    topDue = TopDue::No;
    topPainting = 0;
    topShown = false;
    setProperty("layingOut", false);
    document()->documentLayout()->removeEventFilter(qtLayoutTimer);
    if (parsingAway) {
        parsingAway = false;
        awayHtml.clear();
        parser->cancel();
    }
    heldSheet.reset();
}

void SheetView::parseAway(const QString& composed, bool keepShown) {
    layingOut = true;
    setProperty("layingOut", true);
    shrunkImages.clear();
    widenedTables.clear();
    // What stood here goes at once; no sheet of an earlier Beregn shows meanwhile. One kept on
    // show is laid out no further by Qt (a new font would have it laid out anew in steps).
    if (!keepShown && !document()->isEmpty())
        document()->clear();
    else if (keepShown)
        document()->documentLayout()->installEventFilter(qtLayoutTimer);
    if (FigureFrames* frames = FigureFrames::find(this); frames && !keepShown) {
        frames->figures.clear();
        frames->place();
    }
    wrapCheckedWidth = -1;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    parsingAway = true;
    awayHtml = composed;
    aheadSources = sheetFormulaSources(composed);
    aheadNext = 0;
    aheadGeneration = layoutGeneration;
    aheadHolds = keepShown;
    if (!aheadTimer) {
        aheadTimer = new QTimer(this);
        aheadTimer->setSingleShot(true);
        aheadTimer->setInterval(0);
        connect(aheadTimer, &QTimer::timeout, this, [this] { drawImagesAhead(); });
    }
    if (!keepShown) {
        sheetParser().parse(layoutGeneration, composed, lookOf(*document()));
        aheadTimer->start();
        showTopAhead(composed);
        return;
    }
    // Read from the next turn on: a resize that the same change brings (a text-size switch
    // narrows the page) makes it anew first, and only the new one is read.
    QTimer::singleShot(0, this, [this, generation = layoutGeneration] {
        if (parsingAway && generation == layoutGeneration) {
            sheetParser().parse(generation, awayHtml, lookOf(*document()));
            aheadTimer->start();
        }
    });
}

void SheetView::drawImagesAhead() {
    // Those not drawn when the document comes are drawn as its layout reaches them.
    if (aheadGeneration != layoutGeneration || !parsingAway) {
        aheadSources.clear();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    while (aheadNext < aheadSources.size() && clock.elapsed() < kDrawAheadSliceMs) {
        const QString& source = aheadSources[aheadNext++];
        if (!imageCache.contains(source))
            imageCache.emplace(source, renderSheetImage(images, source, screenRatio()));
    }
    if (aheadNext < aheadSources.size()) {
        aheadTimer->start();
        return;
    }
    aheadSources.clear();
    if (heldSheet)
        takeParsed(layoutGeneration, std::move(heldSheet));
}

SheetParser& SheetView::sheetParser() {
    if (!parser) {
        parser = new SheetParser(this);
        parser->parsed = [this](int ticket, std::unique_ptr<QTextDocument> parsed) {
            takeParsed(ticket, std::move(parsed));
        };
    }
    return *parser;
}

bool SheetView::event(QEvent* event) {
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "stepLongSheets" &&
        property("stepLongSheets").toBool())
        SheetParser::warm(lookOf(*document()));
    return QTextBrowser::event(event);
}

void SheetView::changeEvent(QEvent* event) {
    if (event->type() != QEvent::FontChange && event->type() != QEvent::ApplicationFontChange) {
        QTextBrowser::changeEvent(event);
        return;
    }
    QAbstractScrollArea::changeEvent(event);
    if (!std::exchange(fontDue, true))
        QTimer::singleShot(0, this, [this] {
            // The sheet made again takes it.
            if (!remakeDue)
                takeFontDue();
        });
}

void SheetView::takeFontDue() {
    if (!std::exchange(fontDue, false))
        return;
    const QFont shown = document()->defaultFont();
    if (shown != font() || shown.resolveMask() != font().resolveMask())
        document()->setDefaultFont(font());
}

void SheetView::takeParsed(int ticket, std::unique_ptr<QTextDocument> parsed) {
    if (ticket != layoutGeneration || !parsingAway || !parsed)
        return;
    // A sheet kept on show gives way once its successor's formulas are drawn, so that the first
    // paint of the successor draws none of them in one go.
    if (aheadHolds && aheadNext < aheadSources.size()) {
        heldSheet = std::move(parsed);
        return;
    }
    parsingAway = false;
    givenImages = false;
    awayHtml.clear();
    // The top read ahead is on show: the whole sheet's top takes its place, fitted, before
    // anything is painted.
    const bool topAhead = topShown;
    const bool tall = viewport()->height() > kParseAwayHeight;
    adoptDocument(parsed.release());
    layoutReach = 0;
    topFlowEnd = 0;
    for (auto it = document()->rootFrame()->begin(); !it.atEnd(); ++it)
        if (const QTextFrame* frame = it.currentFrame()) {
            topFlowEnd = frame->firstPosition() - 1;
            break;
        }
    if (topAhead) {
        layoutReach = topFlowEnd;
        topDue = TopDue::Fitted;
        showTop();
        topShown = true;
    } else {
        // A Beregn's sheet comes to an empty view: its top is shown as soon as it is laid out.
        // One made again for another text size has the view's height meanwhile: its top is
        // fitted.
        topDue = tall ? TopDue::Fitted : TopDue::Shown;
    }
    QTimer::singleShot(0, this, [this, generation = layoutGeneration] { layoutSlice(generation); });
}

void SheetView::adoptDocument(QTextDocument* next) {
    // The figures framed for the sheet kept on show go with it.
    if (FigureFrames* frames = FigureFrames::find(this); frames && !frames->figures.empty()) {
        frames->figures.clear();
        frames->place();
    }
    // Made ready before the view lays any of it out, as render() does within its edit.
    next->setParent(this);
    sizeFormulasToText(next);
    raiseSmallScripts(next, smallestLetterAllowed());
    const bool card = soleCardContent(html).has_value();
    frameAsCard(next, card, card ? QMarginsF(13, 19, 13, 26) : QMarginsF(12, 12, 12, 12));
    next->documentLayout()->installEventFilter(qtLayoutTimer);
    // Qt deletes the view's first document itself, and lays out the top of the new one.
    QTextDocument* old = document()->parent() == this ? document() : nullptr;
    // Qt lays a new document out at once as far down as the view reaches, and a sheet on show
    // reaches to its end: the view stands low for the swap and keeps its height.
    const int shownHeight = height();
    const bool tall = viewport()->height() > kParseAwayHeight;
    if (tall)
        setFixedHeight(0);
    setDocument(next);
    if (tall)
        setFixedHeight(shownHeight);
    delete old;
    const QSizeF page(std::max(200, viewport()->width()), -1);
    if (next->pageSize() != page)
        next->setPageSize(page);
}

void SheetView::showTopAhead(const QString& composed) {
    // The sheet's top, all before its first table, read here and shown while the worker reads
    // the whole: a short read, where the whole would hold the window.
    const qsizetype cut = composed.indexOf(QLatin1String("<table"));
    if (cut <= 0 || cut > kTopAheadLength)
        return;
    adoptDocument(parsedSheet(composed.left(cut), lookOf(*document())).release());
    topFlowEnd = document()->characterCount() - 1;
    layoutReach = topFlowEnd;
    topDue = TopDue::Shown;
    if (!showTop())
        document()->clear();
}

QString SheetView::composeHtml() const {
    // Figures grow with the text and fit the room the cards around them leave; fitting the
    // width shrinks none below a readable label.
    const int viewportWidth = viewport()->width();
    const double least = figuresFit ? 0 : smallestLetterAllowed();
    std::string sized = readableFigures(html, images, textScale(), least);
    sized = scaleFiguresToRoom(sized, viewportWidth <= 200 ? 170 : viewportWidth - 30,
                               kLeastFigureRoom);
    if (figuresWhole)
        sized = atLeastOwnSize(sized, html);
    sized = nameFigureWidths(readableFigures(sized, images, 1, least));
    std::optional<std::string> card = soleCardContent(sized);
    std::string h = card ? std::move(*card) : rewriteCards(std::move(sized));
    h = withSplitFormulas(std::move(h), splitFormulas);
    h = layoutRewrites(std::move(h));
    bool reveal = true;
    if (stepMode && totalSteps > 0) {
        const auto steps = splitSteps(h);
        // From the last step backwards, so earlier positions stay valid.
        for (std::size_t i = steps.size(); i-- > std::size_t(std::max(shownSteps, 0));)
            h.erase(steps[i].first, steps[i].second - steps[i].first);
        reveal = shownSteps >= totalSteps;
    }
    // Last, so that the tables are counted as the document holds them.
    const QString resolved = resolveSpoilers(h, reveal);
    if (stackedTables.empty())
        return resolved;
    return QString::fromStdString(stackFirstColumns(resolved.toStdString(), stackedTables));
}

bool SheetView::drawingFigures() const {
    return standIns->drawing();
}

bool SheetView::outdated() const {
    return renderedPalette != fl::palette() || renderedScale != textScale();
}

void SheetView::fitHeight() {
    // Fitted once the layout in steps has come to the end.
    if (fitting || layingOut)
        return;
    fitting = true;
    // Setting the width lays the whole document out again, even an unchanged one.
    const int width = std::max(200, viewport()->width());
    const auto tooWide = [this] {
        return int(std::ceil(document()->size().width())) > viewport()->width() + 1;
    };
    if (wrapCheckedWidth != width) {
        // Split or stacked for a narrower view, a formula or a table may fit whole now.
        const bool unstack = width > stackWidth && !stackedTables.empty();
        if (unstack)
            stackedTables.clear();
        if ((width > splitWidth && joinSplitFormulas()) || unstack) {
            fitting = false;
            render();
            return;
        }
        // The first layout of a page's sheet comes before the page has its width.
        restoreShrunkImages();
        restoreTables(document(), widenedTables);
        if (document()->textWidth() != width)
            document()->setTextWidth(width);
        // A column Qt squeezed under its text ("=" over "ΔU_net") gets that text's width first,
        // so that the formula beside it is what gives way below.
        widenedTables = widenSqueezedColumns(document());
        // Only the tables laid out again from here on can have a squeezed column later.
        std::vector<int> relaid;
        for (const auto& [table, format] : widenedTables)
            if (table)
                relaid.push_back(table->firstPosition());
        const auto shrink = [&](int limit, bool shrunkOnly) {
            std::vector<int> changed = shrinkWideImages(limit, shrunkOnly);
            relaid.insert(relaid.end(), changed.begin(), changed.end());
            return !changed.empty();
        };
        // First the images that run past the edge themselves. What lies right of an image
        // (cell and card padding) is seen only after a pass, so each further pass takes off
        // what still runs over, from those images only (and the ones in a card that still runs
        // past): one that cannot get narrower enough must not make its neighbours smaller. A
        // figure that would not stay readable any narrower goes into a frame of its own
        // instead, so it never holds the sheet wider.
        // Nothing may reach into the margin and padding right of the sheet's own frame either.
        const QTextFrameFormat root = document()->rootFrame()->frameFormat();
        const int inset = int(std::ceil(root.rightMargin() + root.border() + root.padding()));
        for (int pass = 0, limit = viewport()->width() - inset; pass < 3 && tooWide(); ++pass) {
            const int over = int(std::ceil(document()->size().width())) - viewport()->width();
            if (pass == 0 && shrink(limit, false))
                continue;
            limit -= over;
            if (!shrink(limit, pass > 0))
                break;
        }
        // A formula still too wide breaks after an operator where it has one.
        if (tooWide() &&
            splitFormulasPast(document(), viewport()->width(), images.formulas, splitFormulas)) {
            splitWidth = width;
            fitting = false;
            render();
            return;
        }
        // A table that holds the sheet wider than the view even at its columns' least widths:
        // a data table's labels above their values, a worked formula's notes below them.
        if (tooWide()) {
            bool stacked = false;
            for (int table : tablesPast(document(), tablesRight(document(), viewport()->width())))
                // A grid loses a column at a time; it stops being stackable at one.
                if (std::binary_search(stackable.begin(), stackable.end(), table) &&
                    stackedTables[table] < kMostNarrowings) {
                    ++stackedTables[table];
                    stacked = true;
                }
            if (stacked) {
                stackWidth = width;
                fitting = false;
                render();
                return;
            }
        }
        // What is still too wide scrolls; no cell's text may run over its neighbour meanwhile.
        if (tooWide())
            std::ranges::move(widenSqueezedColumns(document(), relaid),
                              std::back_inserter(widenedTables));
        wrapCheckedWidth = width;
    }
    // A row that cannot wrap (a long worked formula at a large text size) scrolls sideways
    // inside the sheet instead of being cut off at its right edge.
    const bool wide = tooWide();
    setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int bar = wide ? horizontalScrollBar()->sizeHint().height() : 0;
    // The style sheet's padding and border lie around the viewport and take height as well.
    const QMargins frame = contentsMargins();
    const int target = !html.empty() || provider
                           ? int(std::ceil(document()->size().height())) +
                                 std::max(4, frame.top() + frame.bottom()) + bar
                           : 0;
    if (target != height())
        setFixedHeight(target);
    if (FigureFrames* frames = FigureFrames::find(this))
        frames->place();
    fitting = false;
}

std::vector<int> SheetView::shrinkWideImages(int width, bool shrunkOnly, int before) {
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    QTextObjectInterface* handler = layout->handlerForObject(QTextFormat::ImageObject);
    if (!handler)
        return {};
    std::vector<int> changed;
    const RunningText running = sheetRunningText(document()->defaultFont());
    QTextCursor edit(document());
    // A pass over the images drawn smaller visits those in a card that runs past the view
    // as well: one that fitted its own room may still hold its card's padding past the edge.
    bool inOverrun = false;
    const auto visit = [&](const QTextBlock& block, const QRectF& box) {
        if (!block.layout())
            return;
        if (inOverrun) {
            bool past = false;
            for (QTextFrame* frame = document()->frameAt(block.position());
                 frame && frame != document()->rootFrame() && !past; frame = frame->parentFrame())
                past = layout->frameBoundingRect(frame).right() > viewport()->width();
            if (!past)
                return;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            // One character per image; neighbours of one format share a fragment.
            for (int at = fragment.position(); at < fragment.position() + fragment.length(); ++at) {
                if (shrunkOnly && (shrunkImages.count(at) != 0) == inOverrun)
                    continue;
                const int inBlock = at - block.position();
                const QTextLine line = block.layout()->lineForTextPosition(inBlock);
                const QTextImageFormat image = fragment.charFormat().toImageFormat();
                // As the layout sees it: typeset formulas at the size of their text.
                const QSizeF shown = handler->intrinsicSize(document(), at, image);
                if (!line.isValid() || shown.width() <= 0 || shown.height() <= 0)
                    continue;
                double room = width - (box.x() + line.cursorToX(inBlock));
                if (shown.width() <= room || room < 40)
                    continue;
                // A formula keeps its letters readable; what is still too wide scrolls.
                const int index = sheetImageIndex(image.name());
                if (image.name().startsWith(QLatin1String("m:")) && index >= 0 &&
                    std::size_t(index) < images.formulas.size()) {
                    QTextImageFormat whole = image;
                    whole.clearProperty(QTextFormat::ImageWidth);
                    whole.clearProperty(QTextFormat::ImageHeight);
                    const double natural = handler->intrinsicSize(document(), at, whole).width();
                    const double text = formulaTextPixels(image);
                    room = std::max(room, natural * leastReadableScale(
                                                        images.formulas[std::size_t(index)],
                                                        text >= 1 ? text : kFormulaSize, running));
                    if (shown.width() <= room + 0.5)
                        continue;
                }
                // A framed figure's frame only gets narrower; the figure in it stays.
                if (isFramedSource(image.name())) {
                    if (std::abs(image.width() - room) < 0.5)
                        continue;
                    QTextImageFormat narrower = image;
                    narrower.setWidth(room);
                    edit.setPosition(at);
                    edit.setPosition(at + 1, QTextCursor::KeepAnchor);
                    edit.setCharFormat(narrower);
                    changed.push_back(at);
                    continue;
                }
                // A figure keeps its labels readable as well: one that would not be readable
                // in the room is shown whole in a frame of its own, which scrolls sideways
                // with its bar right under it, and holds its room and the bar's.
                if (image.name().startsWith(QLatin1String("f:")) && index >= 0 &&
                    std::size_t(index) < images.figures.size() &&
                    (figuresWhole ||
                     (!figuresFit && readableFigureWidth(images.figures[std::size_t(index)],
                                                         smallestLetterAllowed()) > room + 0.5))) {
                    shrunkImages.try_emplace(at, fragment.charFormat());
                    FigureFrames::of(this).figures[at] = {
                        image.name(), QSize(qRound(shown.width()), qRound(shown.height())),
                        figureCanvas(images.figures[std::size_t(index)], screenRatio(),
                                     sheetFigureWidth(image.name()))};
                    QTextImageFormat stand = image;
                    stand.setName(framedSource(image.name()));
                    stand.setWidth(room);
                    stand.setHeight(shown.height() + horizontalScrollBar()->sizeHint().height());
                    edit.setPosition(at);
                    edit.setPosition(at + 1, QTextCursor::KeepAnchor);
                    edit.setCharFormat(stand);
                    changed.push_back(at);
                    continue;
                }
                shrunkImages.try_emplace(at, fragment.charFormat());
                QTextImageFormat smaller = image;
                smaller.setHeight(shown.height() * room / shown.width());
                smaller.setWidth(room);
                edit.setPosition(at);
                edit.setPosition(at + 1, QTextCursor::KeepAnchor);
                edit.setCharFormat(smaller);
                changed.push_back(at);
            }
        }
    };
    // Images drawn smaller already are few; the blocks around them are all there is to visit.
    if (before >= 0) {
        forTopBlocksPast(document(), width, before, visit);
    } else if (shrunkOnly) {
        std::vector<int> shrunk;
        for (const auto& [at, format] : shrunkImages)
            shrunk.push_back(at);
        forBlocksPastAt(document(), width, std::move(shrunk), visit);
        inOverrun = true;
        forBlocksPast(document(), width, visit);
    } else {
        forBlocksPast(document(), width, visit);
    }
    // Every cell of a changed image's table measured again: a formula's left side would be
    // squeezed under its "=" otherwise.
    relayoutAround(document(), changed);
    return changed;
}

bool SheetView::figureWiderThan(int width) const {
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
            if (image.isValid() && image.name().startsWith(QLatin1String("f:")) &&
                image.width() > width)
                return true;
        }
    return false;
}

bool SheetView::joinSplitFormulas() {
    if (splitFormulas.empty())
        return false;
    splitFormulas.clear();
    // The pieces' pictures go, and what was drawn for them.
    images.formulas.resize(ownFormulas);
    for (auto it = imageCache.begin(); it != imageCache.end();) {
        const int index = sheetImageIndex(it->first);
        it = it->first.startsWith(QLatin1String("m:")) && index >= int(ownFormulas)
                 ? imageCache.erase(it)
                 : std::next(it);
    }
    splitWidth = 0;
    return true;
}

void SheetView::restoreShrunkImages() {
    if (shrunkImages.empty())
        return;
    // Image by image: one edit would lay out everything between the first and the last.
    QTextCursor edit(document());
    std::vector<int> restored;
    for (const auto& [at, format] : shrunkImages) {
        edit.setPosition(at);
        edit.setPosition(at + 1, QTextCursor::KeepAnchor);
        edit.setCharFormat(format);
        restored.push_back(at);
    }
    shrunkImages.clear();
    if (FigureFrames* frames = FigureFrames::find(this))
        frames->figures.clear();
    // As after drawing them smaller: every cell around them measured again.
    relayoutAround(document(), std::move(restored));
}

void SheetView::resizeEvent(QResizeEvent* event) {
    // A sheet on show whose successor is being read is not laid out again for the new width;
    // the successor is read for it.
    if ((parsingAway || remakeDue) && !document()->isEmpty())
        QAbstractScrollArea::resizeEvent(event);
    else
        QTextBrowser::resizeEvent(event);
    // Qt starts a layout under way from the top again at a new width.
    if (layingOut)
        layoutReach = 0;
    followTabStop();
    // The sheet made again is made for this width.
    if (remakeDue)
        return;
    const int width = viewport()->width();
    if (std::abs(width - lastRenderWidth) > 12 && html.find("<img src=\"f:") != std::string::npos) {
        lastRenderWidth = width;
        widthRenderPending = true;
        // A successor still to be read would be for the old width.
        if (parsingAway && !document()->isEmpty())
            ++layoutGeneration;
        QTimer::singleShot(0, this, [this] {
            // A layout since the resize (a theme or text-size switch) already fits this width.
            if (!widthRenderPending)
                return;
            const int scroll = verticalScrollBar()->value();
            render();
            verticalScrollBar()->setValue(scroll);
        });
    } else {
        QTimer::singleShot(0, this, [this] { fitHeight(); });
    }
}

namespace {

// A typeset formula as one line of text that reads back as typed: "(230) / (47)", "√(3)",
// powers as "^(…)".
QString formulaText(const fl::NodePtr& node) {
    std::string html = fl::nodeHtml(node, true);
    html = fl::replaceAll(fl::replaceAll(html, "<sup>", "^("), "</sup>", ")");
    return QTextDocumentFragment::fromHtml(QString::fromStdString(html)).toPlainText();
}

} // namespace

QString SheetView::selectionText(const QString& plain) const {
    // Each image of the selection, in document order, stands in the plain text as one object
    // character: a formula gives its text, a figure nothing.
    const QTextCursor cursor = textCursor();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    QStringList texts;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block.position() + block.length() <= from)
            continue;
        if (block.position() >= to)
            break;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat() || fragment.position() < from ||
                fragment.position() >= to)
                continue;
            const QString name = fragment.charFormat().toImageFormat().name();
            QString text;
            bool ok = false;
            const int index = name.mid(2).toInt(&ok);
            if (name.startsWith(QLatin1String("m:")) && ok && index >= 0 &&
                std::size_t(index) < images.formulas.size() && images.formulas[std::size_t(index)])
                text = formulaText(images.formulas[std::size_t(index)]);
            for (int i = 0; i < fragment.length(); ++i)
                texts.push_back(text);
        }
    }
    QString out;
    qsizetype next = 0;
    for (const QChar c : plain) {
        if (c == QChar::ObjectReplacementCharacter)
            out += next < texts.size() ? texts[next++] : QString();
        else
            out += c;
    }
    return out;
}

QMimeData* SheetView::createMimeDataFromSelection() const {
    // A number pasted into a spreadsheet or a calculator must read as the number it shows.
    const std::unique_ptr<QMimeData> selected(QTextBrowser::createMimeDataFromSelection());
    const QChar joiner(0x2060);
    auto* data = new QMimeData;
    data->setHtml(selected->html().remove(joiner));
    data->setText(selectionText(selected->text()).remove(joiner));
    return data;
}

QVariant SheetView::loadResource(int type, const QUrl& name) {
    const QString source = name.toString();
    // A framed figure is drawn by its frame; its place in the document stays empty.
    if (type == QTextDocument::ImageResource && isFramedSource(source)) {
        static const QImage nothing = [] {
            QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            return image;
        }();
        return nothing;
    }
    if (type != QTextDocument::ImageResource ||
        !(source.startsWith(QLatin1String("m:")) || source.startsWith(QLatin1String("f:"))))
        return QTextBrowser::loadResource(type, name);
    if (const auto it = imageCache.find(source); it != imageCache.end())
        return it->second;
    if (QImage standIn = standIns->standInFor(source, images.figures, screenRatio(), laidOutHtml);
        !standIn.isNull()) {
        imageCache.emplace(source, standIn);
        return standIn;
    }
    const QImage image = renderSheetImage(images, source, screenRatio());
    imageCache.emplace(source, image);
    return image;
}

} // namespace app
