#include "sheet/sheet_view.h"

#include <algorithm>
#include <cmath>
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
#include "core/text_util.h"
#include "core/typeset.h"
#include "sheet/card_frame.h"
#include "sheet/document_patch.h"
#include "sheet/figure_drawer.h"
#include "sheet/figure_frames.h"
#include "sheet/figure_stand_ins.h"
#include "sheet/focus_mark.h"
#include "sheet/readable_scripts.h"
#include "sheet/sheet_keys.h"
#include "sheet/sheet_parse.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_rewrite.h"
#include "sheet/sheet_styles.h"
#include "sheet/stepped_layout.h"
#include "sheet/table_fit.h"
#include "sheet/tiles.h"
#include "theme/theme.h"

namespace app {

namespace {

// Sheet views alive; the last to close waits for the workers.
int openSheetViews = 0;

double viewScreenRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

} // namespace

SheetView::SheetView(QWidget* parent)
    : QTextBrowser(parent),
      layout(new SteppedLayout(
          this, {.fitTop = [this](int width, int before) { fit.shrink(width, false, before); },
                 .drawAhead =
                     [this](const QString& source) {
                         if (!imageCache.contains(source))
                             imageCache.emplace(
                                 source, renderSheetImage(images(), source, viewScreenRatio()));
                     },
                 .sheetIsCard = [this] { return isCard(); },
                 .adopted =
                     [this](const QString& html) {
                         givenImages = false;
                         givenHtml = html;
                     },
                 .finished = [this] { finishLayout(); }})),
      fit(*this, images()),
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
    setInSteps(on);
    // Other steps shown: fitted anew, from the content's own formulas.
    wrapCheckedWidth = -1;
    if (!html().empty())
        setContent(SheetContent{html(), images()});
}

void SheetView::revealSteps(int steps) {
    showSteps(steps);
    render();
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
    const QString href = tileClick(this, event, hovered);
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
    updateTileHover(this, event->position().toPoint(), hovered);
}

void SheetView::leaveEvent(QEvent* event) {
    QTextBrowser::leaveEvent(event);
    clearTileHover(this, hovered);
}

void SheetView::paintEvent(QPaintEvent* event) {
    layout->painted();
    QTextBrowser::paintEvent(event);
    paintTileFrame(this, hovered, toColor(fl::palette().accent));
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
        !textCursor().hasSelection() && standBesideLink(this, leftLinkStart, leftLinkHref, true))
        QTextBrowser::focusNextPrevChild(true);
    leftLinkStart = -1;
    // Tab into a sheet with links stops on a link, the first that shows (Shift+Tab: the last),
    // which Enter opens; a sheet framed whole would be a stop where Enter does nothing. Taken
    // once the page has brought the sheet into view.
    if (enteredFrom != 0 && !textCursor().hasSelection())
        QTimer::singleShot(0, this, [this, next = enteredFrom > 0] {
            if (hasFocus() && enteredFrom == (next ? 1 : -1) && !textCursor().hasSelection() &&
                enterLink(next))
                enteredFrom = 0;
        });
}

bool SheetView::enterLink(bool next) {
    if (!enterShownLink(this, next))
        return false;
    // Qt's own step onto the link marks it as the keyboard's (the style's look, framed by the
    // focus mark); a cursor set from outside would paint it as selected text. Qt steps from the
    // link beside it, or from the sheet's start or end.
    const int start = textCursor().selectionStart();
    QTextCursor inside(document());
    inside.setPosition(start + 1);
    const QString href = inside.charFormat().anchorHref();
    standBesideLink(this, start, href, next);
    QTextBrowser::focusNextPrevChild(next);
    viewport()->update();
    return true;
}

bool SheetView::enterLinkTo(const QString& href) {
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorHref() == href) {
                standBesideLink(this, it.fragment().position(), href, true);
                QTextBrowser::focusNextPrevChild(true);
                revealFocusedLink(this);
                viewport()->update();
                return true;
            }
    return false;
}

void SheetView::setProvider(std::function<std::string()> made) {
    setProducer(std::move(made));
    if (provider())
        showProduced(0);
}

void SheetView::refresh() {
    // The same sheet made again (another theme, text size or number format): the steps the
    // student has revealed stay revealed.
    if (!provider())
        return;
    // For another text size: made now, it would be made for the page's old width and again once
    // the page takes the new one, and the sheet on show would be laid out for that width in
    // between.
    if (laidScale != textScale() && isVisible() && property("stepLongSheets").toBool() &&
        viewport()->height() > kParseAwayHeight && !document()->isEmpty()) {
        if (!std::exchange(remakeDue, true))
            QTimer::singleShot(0, this, [this] {
                if (std::exchange(remakeDue, false) && provider())
                    showProduced(shownSteps());
            });
        return;
    }
    showProduced(shownSteps());
}

void SheetView::showProduced(int revealed) {
    showContent(produce(), revealed);
}

void SheetView::setContent(const SheetContent& content) {
    showContent(content, 0);
}

void SheetView::showContent(const SheetContent& content, int revealed) {
    remakeDue = false;
    const Steps steps = stepsOf(content.html, revealed);
    // The same sheet made again for the same view (a refresh that changed nothing of it): the
    // formulas split and the tables stacked to fit this width are what fitting would find
    // again, so the sheet is laid out with them at once, and its pictures are the ones drawn.
    const int width = std::max(200, viewport()->width());
    const bool again = keeps(content, steps, width) && wrapCheckedWidth == width &&
                       lastRenderWidth == viewport()->width() && !outdated();
    if (!again) {
        // The same figures made again for another text size or theme.
        if (isVisible() && property("stepLongSheets").toBool())
            standIns->keep(imageCache, images().figures, content.images.figures);
        else
            standIns->forget();
        take(content);
        imageCache.clear();
    }
    showSteps(steps);
    // A long sheet coming to a view that stands low (a Beregn clears it) is composed and read
    // a turn later, on a timer: the click that made it is answered first, and the window's
    // timers come in between.
    if (isVisible() && property("stepLongSheets").toBool() &&
        viewport()->height() <= kParseAwayHeight &&
        qsizetype(content.html.size()) >= steppedLayoutLength) {
        if (!std::exchange(renderDue, true))
            QTimer::singleShot(1, this, [this] {
                if (!renderDue)
                    return;
                // Composed in one turn, its styles written in and its reading begun in the next.
                composeAhead(room());
                QTimer::singleShot(1, this, [this] {
                    if (renderDue)
                        render();
                });
            });
    } else {
        render();
    }
    followTabStop();
    emit contentChanged();
}

void SheetView::clear() {
    if (layout->pending())
        layout->stop();
    layout->supersede();
    remakeDue = false;
    renderDue = false;
    takeFontDue();
    forgetSheet();
    imageCache.clear();
    standIns->forget();
    laidOutHtml.clear();
    givenHtml = QString();
    // A long sheet's document is freed at the next turn, not in the click that cleared it (a
    // Beregn): an empty one of the same look takes its place now.
    if (document()->characterCount() >= kFreeLaterLength && document()->parent() == this) {
        QTextDocument* old = document();
        QTextDocument* empty = parsedSheet(QString(), lookOf(*old)).release();
        empty->setParent(this);
        sizeFormulasToText(empty);
        setDocument(empty);
        old->deleteLater();
    } else {
        document()->clear();
    }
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
    // An empty sheet holds nothing to act on, whatever height it has yet.
    bool act = !document()->isEmpty() && document()->size().height() > viewport()->height() + 1;
    for (QTextBlock block = document()->begin(); !act && block.isValid(); block = block.next())
        for (auto it = block.begin(); !act && !it.atEnd(); ++it)
            act = it.fragment().charFormat().isAnchor();
    setFocusPolicy(act ? Qt::StrongFocus : Qt::ClickFocus);
}

void SheetView::render() {
    renderDue = false;
    takeFontDue();
    // Kept content from before a theme switch: its figures and formulas in the new colours.
    if (images().palette != fl::palette()) {
        followPalette();
        imageCache.clear();
    }
    if (!hovered.isNull()) {
        hovered = QRectF();
        viewport()->update();
    }
    lastRenderWidth = viewport()->width();
    widthRenderPending = false;
    laidPalette = fl::palette();
    laidScale = textScale();
    QString composed = composeToLay(room());
    laidOutHtml = composed;
    // Styles written into the tags spare Qt matching every rule against every element; HTML
    // the pass does not model keeps the rules it can use as the document's style sheet.
    const QString fullCss = sheetCss();
    QString css;
    if (std::optional<QString> inlined = inlineStyleRules(fullCss, composed))
        composed = std::move(*inlined);
    else
        css = usedStyleRules(fullCss, composed);
    const bool sameRules = css == document()->defaultStyleSheet();
    // Qt parses the style sheet again whenever it is set, so only set a changed one.
    if (!sameRules)
        document()->setDefaultStyleSheet(css);
    // A long sheet in a window is laid out in steps between events, so that the window answers
    // meanwhile (in a view whose property "stepLongSheets" a page has set): nothing is laid out
    // while its content is set (a page size of none), then Qt's own lazy layout is driven from here
    // a slice at a time.
    layout->supersede();
    const bool stepped = isVisible() && property("stepLongSheets").toBool() &&
                         composed.size() >= steppedLayoutLength;
    if (layout->pending())
        layout->stop();
    // Fitting stacked a table or split a formula, which it sees only once the sheet is laid
    // out: only the tables changed are read and laid out again, not the whole sheet.
    patchedRange.reset();
    if (std::exchange(refitting, false) && sameRules && !givenImages && !givenHtml.isNull() &&
        patchLaidOut(composed))
        return;
    givenHtml = QString();
    // Nothing tall on show (a Beregn clears the view first): Qt reads the HTML on a worker
    // thread as well, and the document comes in whole. A sheet the student reads (made anew
    // for another text size or number format) stays on show until its successor comes.
    const bool tall = viewport()->height() > kParseAwayHeight;
    if (stepped &&
        ((composed.size() >= parseAwayLength && !tall) || (tall && !document()->isEmpty()))) {
        fit.forget();
        wrapCheckedWidth = -1;
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->readAway(composed, tall);
        return;
    }
    if (stepped)
        layout->hold();
    // Images given to the document by a recolouring would stand in for the new content's.
    if (std::exchange(givenImages, false))
        document()->clear();
    // One edit, so that the document is laid out once with its frame, not before it as well.
    QTextCursor edit(document());
    edit.beginEditBlock();
    fit.forget();
    if (FigureFrames* frames = FigureFrames::find(this))
        frames->figures.clear();
    setHtml(composed);
    givenHtml = composed;
    raiseSmallScripts(document(), smallestLetterAllowed());
    // The card table stood one pixel further in than the document margin.
    const bool card = isCard();
    frameAsCard(document(), card, card ? QMarginsF(13, 19, 13, 26) : QMarginsF(12, 12, 12, 12));
    edit.endEditBlock();
    wrapCheckedWidth = -1;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (stepped) {
        layout->begin(QSizeF(std::max(200, viewport()->width()), -1));
        return;
    }
    fitHeight();
}

bool SheetView::patchLaidOut(const QString& composed) {
    // The images drawn smaller only to fit the view's edge stay so; the tables that stay keep
    // the columns fitting gave them.
    fit.unshrinkOverrun();
    const bool undo = document()->isUndoRedoEnabled();
    document()->setUndoRedoEnabled(false);
    std::pair<int, int> replaced;
    const int length = document()->characterCount();
    const bool patched = patchTables(document(), givenHtml, composed, &replaced);
    if (patched)
        raiseSmallScripts(document(), smallestLetterAllowed(), replaced.first, replaced.second);
    document()->setUndoRedoEnabled(undo);
    if (!patched) {
        // Laid out whole instead: nothing drawn smaller is kept.
        fit.unshrink();
        return false;
    }
    fit.keepAcross(replaced, document()->characterCount() - length);
    givenHtml = composed;
    patchedRange = replaced;
    wrapCheckedWidth = -1;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitHeight();
    return true;
}

void SheetView::finishLayout() {
    if (std::exchange(remakeDue, false) && provider())
        showProduced(shownSteps());
    if (renderDue)
        render();
    if (layout->finish())
        fitHeight();
}

bool SheetView::layoutPending() const {
    return layout->pending() || remakeDue || renderDue;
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
    if (shown != font() || shown.resolveMask() != font().resolveMask()) {
        document()->setDefaultFont(font());
        givenHtml = QString();
    }
}

QString SheetView::composeHtml() const {
    return compose(room());
}

SheetComposer::Room SheetView::room() const {
    return {viewport()->width(), fit.figuresFit(), fit.figuresWhole()};
}

void SheetView::recolourSoon() {
    if (std::exchange(recolourWaiting, true))
        return;
    QTimer::singleShot(0, this, [this] {
        if (recolourWaiting)
            recolour();
    });
}

bool SheetView::recolour() {
    recolourWaiting = false;
    // Composed in the current palette when it comes.
    if (renderDue)
        return true;
    if (!outdated())
        return true;
    // Only the colours differ from what is laid out: the same text size, width and fitting.
    ColourSwap swap;
    if (!html().empty() && laidScale == textScale() && !layout->pending() && !widthRenderPending &&
        wrapCheckedWidth == std::max(200, viewport()->width()) &&
        lastRenderWidth == viewport()->width() && document()->defaultStyleSheet().isEmpty())
        swap = colourSwap(room(), laidPalette, laidOutHtml);
    if (!swap.changes) {
        render();
        return false;
    }
    if (!hovered.isNull()) {
        hovered = QRectF();
        viewport()->update();
    }
    const std::vector<std::string> figuresBefore = followPalette();
    // A framed figure is drawn by its frame, anew from its recoloured drawing, in the place it
    // has while the document is laid out again.
    recolourFramedFigures(this, images().figures, viewScreenRatio());
    // Nothing is laid out while the formats change; then it is laid out anew, as render does.
    const QSizeF page = document()->pageSize();
    document()->setPageSize(QSizeF(0, 0));
    takeFontDue();
    recolourDocument(document(), *swap.changes);
    givenHtml = QString();
    const bool card = isCard();
    frameAsCard(document(), card, card ? QMarginsF(13, 19, 13, 26) : QMarginsF(12, 12, 12, 12));
    // The document keeps the images it was given; those drawn so far are given again in the
    // new colours, the rest are drawn when asked for.
    std::vector<QString> drawn;
    for (const auto& [source, image] : imageCache)
        drawn.push_back(source);
    // A long sheet's figures are drawn in the new colours on a worker, the old standing in.
    if (isVisible() && property("stepLongSheets").toBool())
        standIns->keep(imageCache, figuresBefore, images().figures);
    else
        standIns->forget();
    imageCache.clear();
    for (const QString& source : drawn) {
        const QUrl name(source);
        document()->addResource(QTextDocument::ImageResource, name,
                                loadResource(QTextDocument::ImageResource, name));
    }
    givenImages = true;
    laidPalette = fl::palette();
    laidOutHtml = std::move(swap.after);
    layout->supersede();
    if (isVisible() && property("stepLongSheets").toBool() &&
        swap.lengthBefore >= steppedLayoutLength) {
        layout->begin(page);
        return true;
    }
    document()->setPageSize(page);
    fitHeight();
    return true;
}

bool SheetView::drawingFigures() const {
    return standIns->drawing();
}

bool SheetView::outdated() const {
    return laidPalette != fl::palette() || laidScale != textScale();
}

void SheetView::fitHeight() {
    // Fitted once the layout in steps has come to the end.
    if (fitting || layout->pending() || renderDue)
        return;
    fitting = true;
    // Setting the width lays the whole document out again, even an unchanged one.
    const int width = std::max(200, viewport()->width());
    const auto tooWide = [this] {
        return int(std::ceil(document()->size().width())) > viewport()->width() + 1;
    };
    if (wrapCheckedWidth != width) {
        const std::optional<std::pair<int, int>> patched = patchedRange;
        patchedRange.reset();
        // Split or stacked for a narrower view, a formula or a table may fit whole now.
        const bool unstack = unstackWiderThan(width);
        if (joinSplitFormulas(width) || unstack) {
            fitting = false;
            render();
            return;
        }
        // The first layout of a page's sheet comes before the page has its width. After a
        // patch only the tables put in are measured anew.
        std::vector<int> relaid = patched ? fit.refit(width, *patched) : fit.widen(width);
        // A table that holds the sheet wider than the view with its pictures drawn to fit, and
        // that no picture drawn smaller can make narrower, is made narrower before the pictures
        // are drawn smaller for what lies right of them: they would be given their size back
        // once it is.
        if (!patched &&
            fit.shrinkToView(relaid, [this, width] { return stackStuckTables(width); })) {
            fitting = false;
            refitting = true;
            render();
            return;
        }
        // A formula still too wide breaks after an operator where it has one.
        if (tooWide() && splitFormulasFor(document(), viewport()->width(), width)) {
            fitting = false;
            refitting = true;
            render();
            return;
        }
        // A table that holds the sheet wider than the view even at its columns' least widths:
        // a data table's labels above their values, a worked formula's notes below them.
        if (tooWide() &&
            narrowTables(tablesPast(document(), tablesRight(document(), viewport()->width())),
                         width)) {
            fitting = false;
            refitting = true;
            render();
            return;
        }
        // What is still too wide scrolls; no cell's text may run over its neighbour meanwhile.
        if (tooWide())
            fit.widenAround(relaid);
        wrapCheckedWidth = width;
    }
    // A row that cannot wrap (a long worked formula at a large text size) scrolls sideways
    // inside the sheet instead of being cut off at its right edge.
    const bool wide = tooWide();
    setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int bar = wide ? horizontalScrollBar()->sizeHint().height() : 0;
    // The style sheet's padding and border lie around the viewport and take height as well.
    const QMargins frame = contentsMargins();
    const int target = !html().empty() || provider()
                           ? int(std::ceil(document()->size().height())) +
                                 std::max(4, frame.top() + frame.bottom()) + bar
                           : 0;
    if (target != height())
        setFixedHeight(target);
    if (FigureFrames* frames = FigureFrames::find(this))
        frames->place();
    fitting = false;
}

bool SheetView::stackStuckTables(int width) {
    const auto narrowing = [this](const QTextTable* table) {
        return fit.narrowingWithin(table, [this](int index) { return formulaSplits(index); });
    };
    return narrowTables(tablesStuckPast(document(), viewport()->width(), narrowing), width);
}

bool SheetView::joinSplitFormulas(int width) {
    if (!joinFormulasWiderThan(width))
        return false;
    // What was drawn for the pieces goes with them.
    for (auto it = imageCache.begin(); it != imageCache.end();) {
        const int index = sheetImageIndex(it->first);
        it = it->first.startsWith(QLatin1String("m:")) && index >= int(ownFormulaCount())
                 ? imageCache.erase(it)
                 : std::next(it);
    }
    return true;
}

void SheetView::resizeEvent(QResizeEvent* event) {
    // A sheet on show whose successor is being read is not laid out again for the new width;
    // the successor is read for it.
    if ((layout->reading() || remakeDue) && !document()->isEmpty())
        QAbstractScrollArea::resizeEvent(event);
    else
        QTextBrowser::resizeEvent(event);
    // Qt starts a layout under way from the top again at a new width.
    if (layout->pending())
        layout->restartFromTop();
    followTabStop();
    // The sheet made again is made for this width.
    if (remakeDue)
        return;
    const int width = viewport()->width();
    if (std::abs(width - lastRenderWidth) > 12 &&
        html().find("<img src=\"f:") != std::string::npos) {
        lastRenderWidth = width;
        widthRenderPending = true;
        // A successor still to be read would be for the old width.
        if (layout->reading() && !document()->isEmpty())
            layout->supersede();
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
                std::size_t(index) < images().formulas.size() &&
                images().formulas[std::size_t(index)])
                text = formulaText(images().formulas[std::size_t(index)]);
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
    if (QImage standIn =
            standIns->standInFor(source, images().figures, viewScreenRatio(), laidOutHtml);
        !standIn.isNull()) {
        imageCache.emplace(source, standIn);
        return standIn;
    }
    const QImage image = renderSheetImage(images(), source, viewScreenRatio());
    imageCache.emplace(source, image);
    return image;
}

} // namespace app
