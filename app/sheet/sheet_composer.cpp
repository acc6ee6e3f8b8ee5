/*
 * Holds a sheet as its producer made it and composes from it the HTML that a view lays out.
 * Composing sizes the figures, rewrites the cards, puts in split formulas, cuts the steps not
 * shown, resolves spoilers and stacks tables last. After a layout the view may find formulas or
 * tables too wide; splitFormulasFor and narrowTables note them, and the next composition follows
 * the notes. composeToLay has to come before narrowTables, which accepts just the tables that call
 * found stackable. restackDue says that the kept composition from before stacking may be used once
 * more.
 */
#include "sheet/sheet_composer.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/text_util.h"
#include "core/typeset.h"
#include "sheet/figure_room.h"
#include "sheet/figure_sizes.h"
#include "sheet/formula_split.h"
#include "sheet/sheet_letters.h"
#include "sheet/sheet_rewrite.h"
#include "sheet/table_fit.h"
#include "theme/theme.h"

namespace app {

namespace {

// The title of a step: up to 12 bytes after its first "</span>", trimmed.
std::string stepTitle(std::string_view step) {
    static constexpr std::string_view spanClose = "</span>";
    const std::size_t at = step.find(spanClose);
    if (at == std::string_view::npos)
        return {};
    // Twelve bytes hold the longest beginning stepsOf asks for, "Det kender" with ten, and two
    // blanks before it.
    return fl::trim(step.substr(at + spanClose.size(), 12));
}

// Whether two formulas are written alike, node for node.
bool sameTree(const fl::NodePtr& a, const fl::NodePtr& b) {
    // Also ends the walk where both are null, so past this line a null on either side means a
    // difference.
    if (a == b)
        return true;
    // The list lengths are compared here because the loops below index b's lists by the length of
    // a's.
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
    // The kept list may be longer than the content's, since the pieces of split formulas are
    // appended to it. With 3 own formulas and 2 pieces it holds 5; fresh content must bring
    // exactly 3, which are compared with the first 3.
    if (content.html != html || content.images.figures != images.figures ||
        content.images.palette != images.palette || content.images.formulas.size() != own ||
        images.formulas.size() < own)
        return false;
    for (std::size_t i = 0; i < own; ++i)
        if (!sameTree(content.images.formulas[i], images.formulas[i]))
            return false;
    return true;
}

// A figure in cards within cards still shows what it is.
constexpr int kLeastFigureRoom = 120;

} // namespace

// Counts the unbroken run of opening steps that say what is known or sought; the first other title
// ends it, even if such a step follows later.
SheetComposer::Steps SheetComposer::stepsOf(const std::string& html, int revealed) const {
    const auto steps = splitSteps(html);
    int shown = 0;
    if (inSteps) {
        for (const auto& [start, end] : steps) {
            const std::string title = stepTitle(std::string_view(html).substr(start, end - start));
            if (!title.starts_with("Det kender") && !title.starts_with("Det skal"))
                break;
            ++shown;
        }
        // With five steps, two of them opening ones, a revealed of 0 gives 2, 4 gives 4 and 9
        // gives 5. The lower bound cannot pass the upper, as it was counted from the same steps.
        shown = std::clamp(revealed, shown, int(steps.size()));
    }
    return {int(steps.size()), shown};
}

bool SheetComposer::keeps(const SheetContent& content, const Steps& steps, int width) const {
    // The width matters only where something was split or stacked for it; a sheet that needed
    // neither is kept at any width. Before a sheet is taken, madeHtml is empty and nothing is
    // kept.
    return !madeHtml.empty() && steps.shown == stepsShown &&
           sameContent(content, madeHtml, madeImages, ownFormulas) &&
           (splitFormulas.empty() || splitWidth == width) &&
           (stackedTables.empty() || stackWidth == width);
}

// splitWidth and stackWidth may keep their old values here, because they decide nothing while
// their maps are empty.
void SheetComposer::take(const SheetContent& content) {
    restackDue = false;
    madeHtml = content.html;
    madeImages = content.images;
    splitFormulas.clear();
    stackedTables.clear();
    // Counted before splitting appends any pieces, so it marks where the sheet's own formulas end.
    ownFormulas = madeImages.formulas.size();
}

void SheetComposer::showSteps(const Steps& steps) {
    restackDue = false;
    stepsTotal = steps.total;
    stepsShown = steps.shown;
}

void SheetComposer::forgetSheet() {
    restackDue = false;
    producer = nullptr;
    madeHtml.clear();
    madeImages = {};
    splitFormulas.clear();
    stackedTables.clear();
    ownFormulas = 0;
}

std::vector<std::string> SheetComposer::followPalette() {
    restackDue = false;
    // Copied first, because the call below changes madeImages in place.
    std::vector<std::string> before = madeImages.figures;
    fl::followPalette(madeImages);
    return before;
}

bool SheetComposer::isCard() const {
    return soleCardContent(madeHtml).has_value();
}

QString SheetComposer::composeUnstacked(const Room& room) const {
    // Figures grow with the text and fit the room the cards around them leave; fitting the
    // width shrinks none below a readable label.
    const int viewportWidth = room.viewportWidth;
    const double least = room.figuresFit ? 0 : smallestLetterAllowed();
    std::string sized = readableFigures(madeHtml, madeImages, textScale(), least);
    // The room is the viewport less 30 but at least 170: a width of 201 gives 171, and 200 or less
    // gives 170.
    sized = scaleFiguresToRoom(sized, viewportWidth <= 200 ? 170 : viewportWidth - 30,
                               kLeastFigureRoom);
    if (room.figuresWhole)
        sized = atLeastOwnSize(sized, madeHtml);
    sized = nameFigureWidths(readableFigures(sized, madeImages, 1, least));
    std::optional<std::string> card = soleCardContent(sized);
    // A sheet that is one single card is laid out as that card's content; in other sheets the
    // cards are rewritten where they stand.
    std::string h = card ? std::move(*card) : rewriteCards(std::move(sized));
    h = withSplitFormulas(std::move(h), splitFormulas);
    h = layoutRewrites(std::move(h));
    bool reveal = true;
    if (inSteps && stepsTotal > 0) {
        // Found anew in h, since the rewriting above has shifted the positions madeHtml had.
        const auto steps = splitSteps(h);
        // From the last step backwards, so earlier positions stay valid.
        for (std::size_t i = steps.size(); i-- > std::size_t(std::max(stepsShown, 0));)
            h.erase(steps[i].first, steps[i].second - steps[i].first);
        // In step mode the spoilers stay closed until the last step shows.
        reveal = stepsShown >= stepsTotal;
    }
    return resolveSpoilers(h, reveal);
}

QString SheetComposer::stacked(const QString& unstacked) const {
    // Last, so that the tables are counted as the document holds them.
    if (stackedTables.empty())
        return unstacked;
    return QString::fromStdString(stackFirstColumns(unstacked.toStdString(), stackedTables));
}

QString SheetComposer::compose(const Room& room) const {
    return stacked(composeUnstacked(room));
}

void SheetComposer::followShownSteps() {
    // Revealed steps count tables of their own.
    if (stackedSteps != stepsShown) {
        stackedTables.clear();
        stackedSteps = stepsShown;
        // The kept composition holds the steps shown earlier, which composeToLay's comparison of
        // room, palette and scale would not notice.
        restackDue = false;
    }
}

// Keeps room, palette and text scale beside the result, as composeToLay compares all three before
// it uses the result again.
void SheetComposer::keepUnstacked(const Room& room) {
    unstackedLaid = composeUnstacked(room);
    unstackedRoom = room;
    unstackedPalette = fl::palette();
    unstackedScale = textScale();
}

void SheetComposer::composeAhead(const Room& room) {
    followShownSteps();
    keepUnstacked(room);
    restackDue = true;
}

QString SheetComposer::composeToLay(const Room& room) {
    followShownSteps();
    // Only the stacking changed since the last composition: the rest is not composed again.
    if (!std::exchange(restackDue, false) || unstackedRoom != room ||
        unstackedPalette != fl::palette() || unstackedScale != textScale())
        keepUnstacked(room);
    QString composed = stacked(unstackedLaid);
    // narrowTables looks tables up here by binary search, which needs the ordinals in ascending
    // order.
    stackable = stackableTables(composed.toStdString());
    return composed;
}

bool SheetComposer::joinFormulasWiderThan(int width) {
    // Pieces made for a narrower view stay right until the view grows past the width they were
    // made for.
    if (width <= splitWidth || splitFormulas.empty())
        return false;
    restackDue = false;
    splitFormulas.clear();
    // Cuts off the pieces' pictures behind the sheet's own formulas; left there, they would pile
    // up with each new split.
    madeImages.formulas.resize(ownFormulas);
    splitWidth = 0;
    return true;
}

bool SheetComposer::unstackWiderThan(int width) {
    if (width <= stackWidth || stackedTables.empty())
        return false;
    // restackDue can stay as it is, since the kept composition is from before stacking.
    stackedTables.clear();
    return true;
}

bool SheetComposer::splitFormulasFor(QTextDocument* document, int viewportWidth, int width) {
    if (!splitFormulasPast(document, viewportWidth, madeImages.formulas, splitFormulas))
        return false;
    // The kept composition lacks the new pieces, so the next layout has to compose from the start.
    restackDue = false;
    splitWidth = width;
    return true;
}

bool SheetComposer::formulaSplits(int index) const {
    if (index < 0 || std::size_t(index) >= madeImages.formulas.size() || splitFormulas.count(index))
        return false;
    // The pieces' pictures go to a copy of the list.
    std::vector<fl::NodePtr> formulas = madeImages.formulas;
    return !formulaPieces(formulas[std::size_t(index)], formulas).empty();
}

bool SheetComposer::narrowTables(const std::set<int>& tables, int width) {
    bool narrowed = false;
    for (int table : tables)
        // A grid loses a column at a time; it stops being stackable at one.
        if (std::binary_search(stackable.begin(), stackable.end(), table) &&
            stackedTables[table] < kMostNarrowings) {
            // The lookup above enters a table not stacked before with a count of 0, so its first
            // narrowing makes it 1; the count stops at kMostNarrowings.
            ++stackedTables[table];
            narrowed = true;
        }
    if (!narrowed)
        return false;
    stackWidth = width;
    restackDue = true;
    return true;
}

SheetComposer::ColourSwap SheetComposer::colourSwap(const Room& room, const fl::Palette& laid,
                                                    const QString& laidOut) const {
    ColourSwap swap;
    const fl::Palette now = fl::palette();
    // The sheet as laid out is kept; composed again in the old palette only when not.
    fl::palette() = laid;
    // Composing and sheetCss are both done while the old palette is in place. The palette is
    // shared by the program, so the current one is put back before the second composition.
    const QString before = laidOut.isEmpty() ? compose(room) : laidOut;
    swap.lengthBefore = before.size();
    const QString cssBefore = sheetCss();
    fl::palette() = now;
    swap.after = compose(room);
    const std::optional<ColourMap> inSheet = colourChanges(before, swap.after);
    const std::optional<ColourMap> inStyles = colourChanges(cssBefore, sheetCss());
    // Both comparisons must succeed; if either finds more than colours changed, changes stays
    // empty and the sheet cannot be recoloured in place.
    if (inSheet && inStyles)
        swap.changes = joinColourChanges(*inSheet, *inStyles);
    return swap;
}

} // namespace app
