#include "print/sheet_print.h"

// PDF export of a sheet: the view's sheet laid out once for A4 in the light theme, every step
// and answer shown, cut into pages (page_cuts.h) and drawn a page at a time (pdf_job.cpp).

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include "core/palette.h"
#include "print/figure_ink.h"
#include "print/formula_sizes.h"
#include "sheet/blocks_past.h"
#include "sheet/card_frame.h"
#include "sheet/document_patch.h"
#include "sheet/figure_halos.h"
#include "sheet/figure_sizes.h"
#include "sheet/figure_tags.h"
#include "sheet/formula_split.h"
#include "sheet/printed_figure.h"
#include "sheet/readable_scripts.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_rewrite.h"
#include "sheet/sheet_styles.h"
#include "sheet/sheet_view.h"
#include "sheet/table_fit.h"
#include "theme/theme.h"

namespace app {

namespace {

constexpr double kPrintRatio = 3.0;
constexpr double kFigureShare = 0.42; // of a page body
constexpr double kLeastFigureScale = 0.6;
// The short letters of any text on paper, a grey caption's and an index's too, as tall as the
// captions under the figures: 7 pixels to the rounding at 100 dpi.
constexpr double kLeastShortLetter = 6.5 * 96 / 100;

// Where the card table stood within the print's 4 px document margin, with its content as
// wide; Qt sets a frame's edges on whole pixels, so the content stands half a pixel further up
// and to the left.
const QMarginsF kPrintCardAround(5.25, 11.25, 5.75, 19.5);

// Everything is printed: answers open, placeholders and no-print parts gone, all steps. A sheet
// that is one card is printed in the document's own frame drawn as that card.
std::string printHtml(std::string h) {
    if (std::optional<std::string> inner = soleCardContent(h))
        h = std::move(*inner);
    else
        h = rewriteCards(std::move(h));
    for (const char* kept : {"keep", "wsprob"})
        h = keepTables(std::move(h), kept);
    h = layoutRewrites(std::move(h));
    h = removeDivs(std::move(h), "spoiler-alt");
    h = unwrapDivs(std::move(h), "spoiler");
    h = removeDivs(std::move(h), "no-print");
    return rewriteBoxes(std::move(h));
}

// A large figure's source: "t:N@W:x:y:w:h", the piece at (x, y) of size w × h of figure N drawn
// W wide; "u:N@W:x:y:w:h", that piece turned; "r:N@W", figure N drawn W wide and turned.
struct LargeFigure {
    int index = -1;
    int width = 0;
    QRect piece;
    bool turned = false;
};
std::optional<LargeFigure> largeFigureOf(const QString& source) {
    const bool whole = source.startsWith(QLatin1String("r:"));
    const bool turned = whole || source.startsWith(QLatin1String("u:"));
    if (!turned && !source.startsWith(QLatin1String("t:")))
        return std::nullopt;
    const QStringList parts = source.mid(2).split(QLatin1Char(':'));
    const QStringList head = parts.value(0).split(QLatin1Char('@'));
    if (parts.size() != (whole ? 1 : 5) || head.size() != 2)
        return std::nullopt;
    std::vector<int> numbers;
    bool ok = true;
    for (const QString& text : head + parts.mid(1))
        if (ok)
            numbers.push_back(text.toInt(&ok));
    if (!ok || numbers[0] < 0 || numbers[1] <= 0 ||
        (!whole && (numbers[4] <= 0 || numbers[5] <= 0)))
        return std::nullopt;
    LargeFigure figure{numbers[0], numbers[1], {}, turned};
    if (!whole)
        figure.piece = QRect(numbers[2], numbers[3], numbers[4], numbers[5]);
    return figure;
}

// The pieces a drawing `along` long is cut into down the page: the first as tall as `first`,
// the room left on the page it begins on (0: a page of its own), the others a page each, each
// overlapping the one before.
std::vector<std::pair<int, int>> piecesAlong(int along, int first, int height, int overlap) {
    std::vector<std::pair<int, int>> out; // start, length
    int at = 0;
    int room = first > overlap ? first : height;
    while (true) {
        out.emplace_back(at, std::min(room, along - at));
        if (at + room >= along)
            return out;
        at += room - overlap;
        room = height;
    }
}

// The longest a drawing may run down the pages to be cut into at most `most` pieces.
int longestAlong(int most, int first, int height, int overlap) {
    return (first > overlap ? first : height) + (most - 1) * (height - overlap);
}

// Figures that their labels need larger than a page, as paper cannot scroll: turned a quarter
// where that fits them on a page, as on a landscape page, else cut into at most three pieces
// as wide as the page: across, upright or turned, or upright side by side, whichever reads
// larger, the first filling the room left where the drawing begins (firstRoom, by figure). A
// drawing too large for that is drawn smaller: three pages of it are as much as a student can lay
// side by side, and a grid of pieces or a fourth page only makes the student look for where it
// goes on. Paper's least letter gives way to the readable size, no further, where that keeps a
// figure whole; and a figure whose letters still read at the page's width at the least size
// any text size prints (`legible`) stands upright there, in its place, rather than turned: a
// sheet turned for one figure reads worse than its letters a little smaller.
std::string fitLargeFigures(const std::string& html, const fl::SheetImages& images, int width,
                            int height, double readable, double legible,
                            const std::map<std::size_t, int>& firstRoom) {
    constexpr int overlap = 40; // a label cut at one piece's edge reads whole on the next
    constexpr int mostPieces = 3;
    return replaceFigureTags(html, [&](const FigureTag& tag) -> std::optional<std::string> {
        if (tag.index >= images.figures.size() || tag.width > std::numeric_limits<int>::max())
            return std::nullopt;
        const int w = int(tag.width);
        // The tag's height was rounded at every resize; the drawing keeps its own proportions.
        const FigureLetters drawn = figureLetters(images.figures[tag.index]);
        const auto heightAt = [&](int across) {
            return int(std::ceil(across * drawn.height / drawn.width));
        };
        const auto widthAt = [&](int down) {
            return int(std::floor(down * drawn.width / drawn.height));
        };
        if (w <= width && heightAt(w) <= height)
            return std::nullopt;
        const int least = std::min(
            w, int(std::ceil(readableFigureWidth(images.figures[tag.index], readable, true))));
        // As large as the page holds it whole, where its letters still read there.
        const int whole = std::min(width, widthAt(height));
        const int legibleWidth = int(std::ceil(
            readableFigureWidth(images.figures[tag.index], std::min(readable, legible), true)));
        if (least > 0 && (least <= whole || legibleWidth <= whole))
            return figureTag(tag.index, whole, heightAt(whole));
        const std::string figure = std::to_string(tag.index) + "@";
        // Turned, as large as a landscape page holds it, where its letters read there.
        if (const int turned = std::min(height, widthAt(width)); least > 0 && least <= turned)
            return "<img src=\"r:" + figure + std::to_string(turned) + "\" width=\"" +
                   std::to_string(heightAt(turned)) + "\" height=\"" + std::to_string(turned) +
                   "\">";
        const auto room = firstRoom.find(tag.index);
        const int first = room == firstRoom.end() ? 0 : room->second;
        const int longest = longestAlong(mostPieces, first, height, overlap);
        // The drawing's width for each way: as wide as the page across, no wider than its
        // letters need, and short enough down the pages for three pieces.
        const int least1 = std::max(1, least);
        const int upright = std::max(1, std::min({least1, width, widthAt(longest)}));
        const int sideways = std::max(1, std::min({least1, widthAt(width), longest}));
        // Or side by side, upright, each piece as tall as the drawing and the room where the
        // first stands, and as wide as the page: a drawing that is too tall for its width to
        // grow on one page. As few pieces as read about as large as more would; every piece
        // but the last as wide as the page.
        // Each cut leaves an eighth of a page to find a place between two labels in.
        const int tallest = (first > overlap ? first : height) - 1;
        const int slack = std::max(overlap, width / 8);
        int across = 1;
        for (int pieces = 2; pieces <= mostPieces; ++pieces) {
            const int wide = std::max(
                1, std::min({least1, widthAt(tallest), pieces * width - (pieces - 1) * slack}));
            if (wide > across * 1.1)
                across = wide;
        }
        const bool columns = across > std::max(upright, sideways);
        const bool turn = !columns && sideways > upright;
        const int drawnWidth = columns ? across : turn ? sideways : upright;
        const int drawnHeight = heightAt(drawnWidth);
        const int along = columns ? drawnHeight : turn ? drawnWidth : drawnHeight;
        if (along <= height && (!columns || drawnWidth <= width)) // drawn smaller, it fits a page
            return turn ? "<img src=\"r:" + figure + std::to_string(drawnWidth) + "\" width=\"" +
                              std::to_string(drawnHeight) + "\" height=\"" +
                              std::to_string(drawnWidth) + "\">"
                        : figureTag(tag.index, drawnWidth, drawnHeight);
        // Turned a quarter to the left, the drawing's right edge is at the top of the page.
        std::vector<QRect> own; // each piece in the drawing's own coordinates
        if (columns) {
            std::vector<std::pair<int, int>> cuts = quietColumnPieces(
                images.figures[tag.index], {drawnWidth, drawnHeight}, width, mostPieces);
            if (cuts.empty())
                cuts = piecesAlong(drawnWidth, 0, width, overlap);
            for (const auto& [start, length] : cuts)
                own.emplace_back(start, 0, length, drawnHeight);
        } else {
            // Down the pages, between two labels too; turned, the drawing is read from its right.
            std::vector<std::pair<int, int>> cuts =
                quietPieces(images.figures[tag.index], {drawnWidth, drawnHeight},
                            {turn ? QuietCut::FromRight : QuietCut::FromTop,
                             first > overlap ? first : 0, height, mostPieces});
            if (cuts.empty())
                cuts = piecesAlong(along, first, height, overlap);
            for (const auto& [start, length] : cuts)
                own.push_back(turn ? QRect(drawnWidth - start - length, 0, length, drawnHeight)
                                   : QRect(0, start, drawnWidth, length));
        }
        const std::vector<bool> inked =
            piecesWithOwnInk(images.figures[tag.index], {drawnWidth, drawnHeight}, own);
        const auto count = std::count(inked.begin(), inked.end(), true);
        std::string large =
            "<span class=\"crumb\">Tegningen er for stor til siden og er delt i " +
            std::to_string(count) +
            (columns ? " stykker: fra venstre mod højre.</span>"
             : turn  ? " stykker, drejet en kvart omgang: fra højre mod venstre.</span>"
                     : " stykker: oppefra og ned.</span>");
        for (std::size_t i = 0; i < own.size(); ++i) {
            if (!inked[i])
                continue;
            const QRect& piece = own[i];
            const QSize shown = turn ? QSize(piece.height(), piece.width()) : piece.size();
            large += std::string("<br><img src=\"") + (turn ? "u:" : "t:") + figure +
                     std::to_string(drawnWidth) + ":" + std::to_string(piece.x()) + ":" +
                     std::to_string(piece.y()) + ":" + std::to_string(piece.width()) + ":" +
                     std::to_string(piece.height()) + "\" width=\"" +
                     std::to_string(shown.width()) + "\" height=\"" +
                     std::to_string(shown.height()) + "\">";
        }
        return large;
    });
}

// Where each figure cut into pieces would begin, the note over its pieces included: the room
// left for its first piece on the page that shows what stands before it, by figure; none where
// that is less than a quarter of the page, which a piece of its own fills better.
std::map<std::size_t, int> firstPieceRooms(const QTextDocument& document,
                                           const std::vector<PrintPage>& pages, qreal pageHeight) {
    std::map<std::size_t, int> rooms;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const auto large = format.isImageFormat() ? largeFigureOf(format.toImageFormat().name())
                                                      : std::nullopt;
            if (!large || large->piece.isNull() || rooms.contains(std::size_t(large->index)))
                continue;
            const QTextLayout* lines = block.layout();
            const QTextLine piece =
                lines->lineForTextPosition(it.fragment().position() - block.position());
            if (!piece.isValid() || piece.lineNumber() < 1)
                continue;
            const qreal top = layout->blockBoundingRect(block).top();
            const qreal before = top + lines->lineAt(0).y(); // the note's top
            qreal used = -1;
            for (const PrintPage& page : pages) {
                qreal height = 0;
                for (const PrintSlice& slice : page) {
                    if (before > slice.top + 0.5 && before <= slice.bottom + 0.5)
                        used = height + (before - slice.top) * slice.scale;
                    height += (slice.bottom - slice.top) * slice.scale;
                }
                if (used >= 0)
                    break;
            }
            if (used < 0)
                continue;
            // Less the note's lines, and the paragraph's margin under the piece.
            const qreal room = pageHeight - used - (piece.y() - lines->lineAt(0).y()) - 16;
            if (room >= pageHeight / 4)
                rooms[std::size_t(large->index)] = int(std::floor(room));
        }
    return rooms;
}

// The figures standing in a grid's tiles (the circuit symbols): cut to their ink they would
// stand at heights of their own, and the names under them no longer line up across a row.
std::set<std::size_t> tileFigures(std::string_view html) {
    static constexpr std::string_view tile = "<td class=\"tile\"";
    static constexpr std::string_view figure = "src=\"f:";
    std::set<std::size_t> out;
    for (std::size_t at = html.find(tile); at != std::string_view::npos;
         at = html.find(tile, at + tile.size())) {
        const std::size_t end = std::min(html.find("</td>", at), html.size());
        for (std::size_t src = html.find(figure, at); src < end;
             src = html.find(figure, src + figure.size())) {
            std::size_t index = 0;
            const char* from = html.data() + src + figure.size();
            if (std::from_chars(from, html.data() + end, index).ptr != from)
                out.insert(index);
        }
    }
    return out;
}

// The print document: figures on white and formulas typeset at the size of their text, made
// when the layout asks for them, both drawn as vectors.
class PrintDocument : public QTextDocument {
public:
    // Figures are printed cut to their ink (inkCroppedFigures), but those of a grid's tiles.
    PrintDocument(const fl::SheetImages& images, const QColor& ink,
                  const std::set<std::size_t>& whole)
        : images(inkCroppedFigures(images, whole)), ink(ink) {
        sizeFormulasToText(this, true);
        // Between words only, as on screen: never inside a number or a page reference.
        QTextOption option = defaultTextOption();
        option.setWrapMode(QTextOption::WordWrap);
        setDefaultTextOption(option);
    }

    // The content's own, and the pieces of formulas broken for the paper's width.
    fl::SheetImages images;

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        const QString source = name.toString();
        if (type != QTextDocument::ImageResource ||
            !(source.startsWith(QLatin1String("m:")) || source.startsWith(QLatin1String("f:")) ||
              source.startsWith(QLatin1String("t:")) || source.startsWith(QLatin1String("u:")) ||
              source.startsWith(QLatin1String("r:"))))
            return QTextDocument::loadResource(type, name);
        auto [it, fresh] = made.try_emplace(source);
        if (fresh) {
            const int index = sheetImageIndex(source);
            // A figure goes to the PDF writer as vectors (drawPrintedFigure).
            const auto figure = [&](std::size_t i, int width, const QRect& piece, bool turned) {
                if (i < images.figures.size())
                    it->second = QVariant::fromValue(PrintedFigure{
                        withoutIdleHalos(svgForQt(images.figures[i])), width, piece, turned});
            };
            if (const auto large = largeFigureOf(source))
                figure(std::size_t(large->index), large->width, large->piece, large->turned);
            else if (source.startsWith(QLatin1String("m:"))) {
                // As vectors (drawPrintedFormula), laid out as large as its picture would be.
                if (auto formula = printedSheetFormula(images, source, ink, kPrintRatio))
                    it->second = QVariant::fromValue(std::move(*formula));
            } else if (index >= 0)
                figure(std::size_t(index), sheetFigureWidth(source), QRect(), false);
        }
        return it->second;
    }

private:
    QColor ink;
    std::map<QString, QVariant> made; // the layout asks for each image more than once
};

// The letter an index written as a character stands for (₁ for 1), or none.
QChar plainScript(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 0x2080 && u <= 0x2089)
        return QChar(char16_t(u'0' + (u - 0x2080)));
    static constexpr char16_t letters[] = u"aeoxəhklmnpst"; // U+2090 to U+209C
    if (u >= 0x2090 && u <= 0x209C)
        return QChar(letters[u - 0x2090]);
    switch (u) {
    case 0x208A:
        return QChar(u'+');
    case 0x208B:
        return QChar(char16_t(0x2212));
    case 0x208C:
        return QChar(u'=');
    case 0x208D:
        return QChar(u'(');
    case 0x208E:
        return QChar(u')');
    default:
        return {};
    }
}

// Indices written as characters ("L₁ afbrudt") are the font's own small glyphs, which no size
// rule reaches: each becomes its letter set as an index, which raiseSmallScripts then sizes as
// every other index.
void scriptCharactersAsScripts(QTextDocument* document) {
    struct Found {
        int position;
        QChar plain;
    };
    std::vector<Found> found;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        for (int i = 0; i < text.size(); ++i)
            if (const QChar plain = plainScript(text[i]); !plain.isNull())
                found.push_back({block.position() + i, plain});
    }
    QTextCursor edit(document);
    for (const Found& script : found) { // one character for one: the positions stay
        edit.setPosition(script.position);
        edit.setPosition(script.position + 1, QTextCursor::KeepAnchor);
        QTextCharFormat format = edit.charFormat();
        if (format.isImageFormat())
            continue;
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        edit.insertText(QString(script.plain), format);
    }
}

// The least a figure's letter may be drawn at on paper for the figure to stand upright at the
// page's width: a little below the readable size at 100 % text, whatever the text size.
double legibleFigureLetter() {
    constexpr double kLegibleShare = 0.85;
    return kLegibleShare * smallestLetterAllowed() / textScale();
}

// Paper cannot be zoomed: no letter on it smaller than the running text's subscripts, which Qt
// draws in whole pixels and so a little above the least a letter may be.
double smallestPrintedLetter() {
    return std::max(smallestLetterAllowed(), sheetRunningText(sheetTextFont()).subscript);
}

} // namespace

QSize printBodySize() {
    const QRect paint = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(16, 14, 16, 14), QPageLayout::Millimeter)
                            .paintRectPixels(96);
    const double scale = textScale();
    return {paint.width(), paint.height() - int(std::lround(kPrintHeaderSpace * scale)) -
                               int(std::lround(kPrintFooterSpace * scale))};
}

PrintLayout layOutForPrint(const SheetContent& content, QSize body, const QColor& ink,
                           const std::atomic<bool>* stop) {
    PrintLayout out;
    auto document = std::make_unique<PrintDocument>(content.images, ink, tileFigures(content.html));
    const QString css = printCss();
    // Text no rule sizes is the sheet's running text, as on screen, not the program's own.
    document->setDefaultFont(sheetTextFont());
    const int width = body.width();
    const int bodyHeight = body.height();
    document->setTextWidth(width); // one long page, cut below
    const double least = smallestPrintedLetter();
    // Formulas wider than the paper, by index: written as pieces a line may end between, and
    // those that cannot break set in a smaller size.
    std::map<int, std::string> split;
    std::map<int, double> sizes;
    std::map<std::size_t, int> firstRooms; // of drawings cut into pieces, once the pages are known
    // As on screen: figures grow with the text and keep their labels readable, and where that
    // allows, they stay about half a page high, so that two figures with their captions share a
    // page. One that its labels need larger than a page is printed in page-sized tiles.
    const auto printed = [&] {
        std::string html =
            printHtml(withFormulaSizes(withSplitFormulas(content.html, split), sizes));
        const fl::SheetImages& images = document->images; // figures cut to their ink
        html = inkCroppedTags(html, content.images, images);
        // Paper cannot be zoomed: a label counts by how tall its letters stand.
        html = readableFigures(html, images, textScale(), least, width, bodyHeight, true);
        html = scaleFigures(html, width - 70, kFigureShare * bodyHeight);
        html = readableFigures(html, images, 1, least, 0, 0, true);
        html = fitLargeFigures(html, images, width - 70, bodyHeight - 40, // the paragraph's margins
                               smallestLetterAllowed(), legibleFigureLetter(), firstRooms);
        return nameFigureWidths(html);
    };
    const bool soleCard = soleCardContent(content.html).has_value();
    std::string h = printed();
    // One edit, so that the document is laid out once, with its scripts raised. Where only
    // tables changed since the last pass, only those are parsed and laid out again.
    QString laidText;
    std::vector<WidenedTable> widened;
    const auto layOut = [&](const std::string& html) {
        // As on screen: styles written into the tags spare Qt matching every rule against every
        // element, which costs more than the rest of the parse.
        QString text = toQ(html);
        QString rules;
        if (std::optional<QString> inlined = inlineStyleRules(css, text))
            text = std::move(*inlined);
        else
            rules = usedStyleRules(css, text);
        // The tables that stay keep the columns they were given.
        bool patched = false;
        std::pair<int, int> replaced;
        if (!laidText.isNull() && rules == document->defaultStyleSheet())
            patched = patchTables(document.get(), laidText, text, &replaced) ||
                      patchImages(document.get(), laidText, text);
        if (!patched && rules != document->defaultStyleSheet())
            document->setDefaultStyleSheet(rules);
        QTextCursor edit(document.get());
        edit.beginEditBlock();
        if (!patched) {
            document->setHtml(text);
            if (soleCard)
                frameAsCard(document.get(), true, kPrintCardAround);
        }
        scriptCharactersAsScripts(document.get());
        raiseSmallScripts(document.get(), least);
        raiseShortLetters(document.get(), kLeastShortLetter);
        // Each page draws its lines with the glyphs the layout found, not shaping them again.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            block.layout()->setCacheEnabled(true);
        edit.endEditBlock();
        laidText = std::move(text);
        // A column Qt squeezed under its text (a wrapped formula's side under the "=" beside it)
        // gets that text's width, though the table then fits the paper no longer: only so is it
        // seen as too wide and narrowed below, its notes under its formulas.
        if (patched)
            std::ranges::move(widenSqueezedColumnsIn(document.get(), replaced),
                              std::back_inserter(widened));
        else
            widened = widenSqueezedColumns(document.get());
        return document->documentLayout()->documentSize().width();
    };
    qreal laidOut = layOut(h);
    // As on screen, so that their letters keep their size: a formula wider than the paper breaks
    // after its operators; a table wider than it is narrowed (labels over their values, notes
    // under their formulas, header and value pairs, a grid's columns fewer); only then is a
    // formula that cannot break set smaller, as far as it reads beside the text, then the
    // formulas in other columns of a table still too wide break too, and last a fraction still
    // too wide is written on one line. None of this adds a table, so the tables keep their
    // ordinals.
    const std::vector<int> stackable = stackableTables(h);
    std::map<int, int> stacked;
    std::string narrowed = h;
    while (laidOut > width + 1) {
        if (stop && *stop)
            return out;
        std::string narrower;
        if (splitFormulasPast(document.get(), width, document->images.formulas, split)) {
            h = printed();
            narrower = stackFirstColumns(h, stacked);
        } else {
            std::map<int, int> more = stacked;
            for (int table : tablesPast(document.get(), tablesRight(document.get(), width)))
                if (std::binary_search(stackable.begin(), stackable.end(), table) &&
                    more[table] < kMostNarrowings)
                    ++more[table];
            narrower = stackFirstColumns(h, more);
            if (narrower != narrowed) {
                stacked = std::move(more);
            } else if (shrinkFormulasPast(document.get(), width, document->images.formulas, split,
                                          sizes)) {
                h = printed();
                narrower = stackFirstColumns(h, stacked);
            } else if (splitFormulasInTablesPast(document.get(), width, document->images.formulas,
                                                 split)) {
                sizes.clear(); // the room they were set smaller for has grown
                h = printed();
                narrower = stackFirstColumns(h, stacked);
            } else if (splitFractionsPast(document.get(), width, document->images.formulas,
                                          split)) {
                h = printed();
                narrower = stackFirstColumns(h, stacked);
            }
        }
        if (narrower == narrowed)
            break; // nothing can be narrowed further
        narrowed = std::move(narrower);
        laidOut = layOut(narrowed);
    }
    // A figure drawn smaller to keep its task on the page keeps three fifths of its size and its
    // letters readable: as for a large drawing kept whole, they may give way from the running
    // text's subscripts to the readable size, since a task read across two pages reads worse.
    const auto cut = [&] {
        // What still cannot wrap narrower than the paper is printed whole, the page drawn
        // smaller, rather than cut at the paper's edge.
        out.shrink = laidOut > width + 1 ? width / laidOut : 1.0;
        // Qt lays the whole document out again on every new width, even the one it has.
        if (const qreal laidWidth = out.shrink < 1 ? laidOut : width;
            document->textWidth() != laidWidth)
            document->setTextWidth(laidWidth);
        out.total = document->documentLayout()->documentSize().height();
        out.pageHeight = bodyHeight / out.shrink;
        const fl::SheetImages& images = document->images;
        const auto leastFor = [&](double letter) {
            return [&images, letter](const QTextImageFormat& format) {
                const int index = sheetImageIndex(format.name());
                if (index < 0 || std::size_t(index) >= images.figures.size() || format.width() <= 0)
                    return 1.0;
                return std::max(
                    kLeastFigureScale,
                    readableFigureWidth(images.figures[std::size_t(index)], letter, true) /
                        format.width());
            };
        };
        // A task's figure may give way further to keep the task on one page: to letters as
        // large as the readable size at 100 % text, as a sheet printed at that size has them;
        // the first task's to seven tenths of that, rather than begin on page 2.
        const double readableAt100 = smallestLetterAllowed() / std::max(1.0, textScale());
        out.pages = cutIntoPages(*document, out.pageHeight, leastFor(smallestLetterAllowed()),
                                 leastFor(readableAt100), leastFor(0.7 * readableAt100));
    };
    cut();
    // A drawing cut into pieces begins on the page before it, its first piece as tall as the
    // room left there, rather than after a page left empty under its heading.
    if (std::map<std::size_t, int> rooms = firstPieceRooms(*document, out.pages, out.pageHeight);
        !rooms.empty()) {
        if (stop && *stop)
            return out;
        firstRooms = std::move(rooms);
        h = printed();
        if (document->textWidth() != width)
            document->setTextWidth(width);
        laidOut = layOut(stackFirstColumns(h, stacked));
        cut();
    }
    out.document = std::move(document);
    return out;
}

} // namespace app
