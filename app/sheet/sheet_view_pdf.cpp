// PDF export of a sheet: the view's sheet laid out once for A4 in the light theme, every step
// and answer shown, with a header and page numbers drawn around each page's slice.

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include "core/palette.h"
#include "sheet/figure_sizes.h"
#include "sheet/formula_sizes.h"
#include "sheet/formula_split.h"
#include "sheet/readable_scripts.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_print.h"
#include "sheet/sheet_rewrite.h"
#include "sheet/sheet_view.h"
#include "sheet/table_fit.h"
#include "theme/theme.h"

namespace app {

namespace {

// The header over each page and the page number under it, at 100 % text.
constexpr int kHeaderSpace = 22;
constexpr int kFooterSpace = 20;
constexpr double kHeaderPoints = 8.5;
constexpr double kPrintRatio = 3.0;
constexpr double kFigureShare = 0.42; // of a page body
constexpr double kTouch = 1;          // how far a line may reach into the next one

// Puts the screen palette back however the export ends, a throwing producer included.
class PaletteGuard {
public:
    PaletteGuard() : saved(fl::palette()) {}
    ~PaletteGuard() { fl::palette() = saved; }
    PaletteGuard(const PaletteGuard&) = delete;
    PaletteGuard& operator=(const PaletteGuard&) = delete;

private:
    fl::Palette saved;
};

// Everything is printed: answers open, placeholders and no-print parts gone, all steps.
std::string printHtml(std::string h) {
    h = rewriteCards(std::move(h));
    for (const char* kept : {"keep", "wsprob"})
        h = keepTables(std::move(h), kept);
    h = layoutRewrites(std::move(h));
    h = removeDivs(std::move(h), "spoiler-alt");
    h = unwrapDivs(std::move(h), "spoiler");
    h = removeDivs(std::move(h), "no-print");
    return rewriteBoxes(std::move(h));
}

// White behind the figure: paper has no transparency. Drawn at the width it is printed at; a
// piece is the part of it at (x, y) of the piece's size; a turned figure is drawn a quarter turn
// to the left, as on a landscape page.
QImage printFigure(const std::string& svg, int width, const QRect& piece = QRect(),
                   bool turned = false) {
    QSvgRenderer renderer(svgForQt(svg));
    QSizeF size = renderer.defaultSize();
    if (!size.isValid() || size.isEmpty())
        size = QSizeF(460, 280);
    if (width > 0)
        size *= std::min(width, 8000) / size.width();
    QSizeF shown = piece.isValid() ? QSizeF(piece.size()) : size;
    if (turned)
        shown.transpose();
    QImage image((shown * kPrintRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    image.setDevicePixelRatio(kPrintRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (turned) {
        painter.translate(0, shown.height());
        painter.rotate(-90);
    }
    if (piece.isValid())
        painter.translate(-piece.topLeft());
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return image;
}

// A large figure's source: "t:N@W:x:y:w:h", the piece at (x, y) of size w × h of figure N drawn
// W wide; "r:N@W", figure N drawn W wide and turned.
struct LargeFigure {
    int index = -1;
    int width = 0;
    QRect piece;
};
std::optional<LargeFigure> largeFigureOf(const QString& source) {
    const bool turned = source.startsWith(QLatin1String("r:"));
    if (!turned && !source.startsWith(QLatin1String("t:")))
        return std::nullopt;
    const QStringList parts = source.mid(2).split(QLatin1Char(':'));
    const QStringList head = parts.value(0).split(QLatin1Char('@'));
    if (parts.size() != (turned ? 1 : 5) || head.size() != 2)
        return std::nullopt;
    std::vector<int> numbers;
    bool ok = true;
    for (const QString& text : head + parts.mid(1))
        if (ok)
            numbers.push_back(text.toInt(&ok));
    if (!ok || numbers[0] < 0 || numbers[1] <= 0 ||
        (!turned && (numbers[4] <= 0 || numbers[5] <= 0)))
        return std::nullopt;
    LargeFigure figure{numbers[0], numbers[1], {}};
    if (!turned)
        figure.piece = QRect(numbers[2], numbers[3], numbers[4], numbers[5]);
    return figure;
}

// Figures that their labels need larger than a page, as paper cannot scroll: turned a quarter
// where that fits them on a page, as on a landscape page, else cut into pieces of a page's size
// drawn at that size, left to right and then down, each on a line of its own.
std::string fitLargeFigures(const std::string& html, const fl::SheetImages& images, int width,
                            int height) {
    static constexpr std::string_view open = "<img src=\"f:";
    constexpr int overlap = 40; // a label cut at one piece's edge reads whole on the next
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        const std::size_t end = html.find('>', at);
        if (end == std::string::npos)
            break;
        const QString tag = QString::fromUtf8(html.data() + at, qsizetype(end + 1 - at));
        static const QRegularExpression parts(
            QStringLiteral("^<img src=\"f:(\\d+)\" width=\"(\\d+)\" height=\"(\\d+)\">$"));
        const QRegularExpressionMatch m = parts.match(tag);
        if (!m.hasMatch())
            continue;
        const std::size_t index = m.captured(1).toULongLong();
        const int w = m.captured(2).toInt();
        if (index >= images.figures.size())
            continue;
        // The tag's height was rounded at every resize; the drawing keeps its own proportions.
        const FigureLetters drawn = figureLetters(images.figures[index]);
        const int h = int(std::ceil(w * drawn.height / drawn.width));
        if (w <= width && h <= height)
            continue;
        const std::string figure = m.captured(1).toStdString() + "@" + std::to_string(w);
        std::string large;
        if (w <= height && h <= width) {
            large = "<img src=\"r:" + figure + "\" width=\"" + std::to_string(h) + "\" height=\"" +
                    std::to_string(w) + "\">";
        } else {
            // Pieces of one size, as few as fit the room.
            const auto starts = [](int whole, int room) {
                int count = 1;
                while (count * (room - overlap) + overlap < whole)
                    ++count;
                const int size = (whole + (count - 1) * overlap + count - 1) / count;
                std::vector<int> from;
                for (int k = 0; k < count; ++k)
                    from.push_back(k * (size - overlap));
                return std::pair{from, size};
            };
            const auto [xs, pieceWidth] = starts(w, width);
            const auto [ys, pieceHeight] = starts(h, height);
            large = "<span class=\"crumb\">Tegningen er for stor til siden og er delt i " +
                    std::to_string(xs.size() * ys.size()) +
                    " stykker: fra venstre mod højre, oppefra og ned.</span>";
            for (int y : ys)
                for (int x : xs) {
                    const std::string tw = std::to_string(std::min(pieceWidth, w - x));
                    const std::string th = std::to_string(std::min(pieceHeight, h - y));
                    large += "<br><img src=\"t:" + figure + ":" + std::to_string(x) + ":" +
                             std::to_string(y) + ":" + tw + ":" + th + "\" width=\"" + tw +
                             "\" height=\"" + th + "\">";
                }
        }
        out.append(html, copied, at - copied);
        out += large;
        copied = end + 1;
    }
    out.append(html, copied);
    return out;
}

// The print document: figures on white and formulas typeset at the size of their text, made
// when the layout asks for them.
class PrintDocument : public QTextDocument {
public:
    PrintDocument(const fl::SheetImages& images, const QColor& ink) : images(images), ink(ink) {
        sizeFormulasToText(this);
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
              source.startsWith(QLatin1String("t:")) || source.startsWith(QLatin1String("r:"))))
            return QTextDocument::loadResource(type, name);
        auto [it, fresh] = made.try_emplace(source);
        if (fresh) {
            const int index = sheetImageIndex(source);
            if (const auto large = largeFigureOf(source)) {
                if (std::size_t(large->index) < images.figures.size())
                    it->second =
                        printFigure(images.figures[std::size_t(large->index)], large->width,
                                    large->piece, source.startsWith(QLatin1String("r:")));
            } else if (source.startsWith(QLatin1String("m:")))
                it->second = renderSheetFormula(images, source, ink, kPrintRatio);
            else if (index >= 0 && std::size_t(index) < images.figures.size())
                it->second =
                    printFigure(images.figures[std::size_t(index)], sheetFigureWidth(source));
        }
        return it->second;
    }

private:
    QColor ink;
    std::map<QString, QImage> made; // the layout asks for each image more than once
};

bool isStepTable(const QTextTable* table) {
    return table->rows() == 2 && table->columns() == 2 && table->cellAt(0, 0).columnSpan() == 2;
}

// A block that keepTables turned into a table, to be printed whole.
bool isKeptTable(const QTextTable* table) {
    const QTextTableFormat format = table->format();
    return table->rows() == 1 && table->columns() == 1 && format.cellPadding() == 0 &&
           format.cellSpacing() == 0 && format.topMargin() == kKeepTableTop &&
           format.bottomMargin() == kKeepTableBottom;
}

// Vertical extents in document coordinates that a page edge must not cross.
struct Span {
    qreal top;
    qreal bottom;
};

// Where the layout may be cut into pages. The document is laid out as one long page and cut
// here rather than paginated by Qt: Qt pushes a line that would cross a page edge down, but
// then centres the cells of a formula table row again, which puts the line back across the
// edge, and a break inside a nested table can split one formula row over two pages.
class PageCuts {
public:
    PageCuts(const QTextDocument& document, qreal pageHeight)
        : layout(document.documentLayout()), pageHeight(pageHeight) {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            addBlock(block);
        addFrame(document.rootFrame());
    }

    // Where the page beginning at top ends: the lowest cut a page's height below it that leaves
    // every kept block, row and line whole; a forced break comes first. Kept blocks, then rows
    // are only let go of for a cut when keeping them would leave the page mostly empty, lines
    // only when one is taller than a page.
    qreal pageEnd(qreal top) const {
        const qreal limit = top + pageHeight;
        for (qreal forced : breaks)
            if (forced > top + 1 && forced < limit)
                return forced;
        // A step, or a table with its heading, that fits a page moves to the next one whole,
        // however much room that leaves, even at the cost of a heading or a paragraph's single
        // line left at the foot of the page.
        struct Level {
            std::vector<const std::vector<Span>*> kept;
            qreal least; // the page at least this full
        };
        const Level levels[] = {{{&wholes, &keeps, &units}, pageHeight / 4},
                                {{&keeps, &units}, pageHeight / 4},
                                {{&keeps, &lines}, 1},
                                {{&units}, pageHeight / 4},
                                {{&lines}, pageHeight / 4}};
        for (const Level& level : levels) {
            const qreal cut = lowestCut(level.kept, top, limit);
            if (cut > top + level.least)
                return cut;
        }
        return limit;
    }

private:
    static qreal lowestCut(const std::vector<const std::vector<Span>*>& kept, qreal top,
                           qreal limit) {
        std::vector<Span> near; // only spans on this page can stand in the way
        for (const std::vector<Span>* spans : kept)
            std::copy_if(spans->begin(), spans->end(), std::back_inserter(near),
                         [&](const Span& s) { return s.bottom > top && s.top < limit; });
        // Lines may reach a pixel into the next (a picture's line): a cut at the top of the
        // next cuts neither. A cut below a span's top, even by that pixel, cuts the span.
        const auto free = [&](qreal y) {
            return std::none_of(near.begin(), near.end(), [y](const Span& s) {
                return s.top + 0.5 < y && y < s.bottom - kTouch;
            });
        };
        if (free(limit))
            return limit;
        qreal best = top;
        for (const Span& s : near)
            if (s.top > best && free(s.top))
                best = s.top;
        return best;
    }

    // A paragraph that holds a figure and nothing else; the engine writes its caption as the
    // paragraph after it.
    static bool isFigure(const QTextBlock& block) {
        bool figure = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat() &&
                (format.toImageFormat().name().startsWith(QLatin1String("f:")) ||
                 format.toImageFormat().name().startsWith(QLatin1String("r:"))))
                figure = true;
            else if (!fragment.text().trimmed().isEmpty())
                return false;
        }
        return figure;
    }

    Span lineSpan(const QTextBlock& block, int i) const {
        const qreal y = layout->blockBoundingRect(block).top();
        const QTextLine line = block.layout()->lineAt(i);
        return {y + line.y(), y + line.y() + line.height()};
    }

    // The block's lines, each a span, and its first two and its last two lines together, so
    // that no paragraph leaves a single line behind or carries one over. A heading is kept
    // with the first line after it, a figure with its caption, so that the caption never heads
    // the next page under another figure.
    void addBlock(const QTextBlock& block) {
        const QTextLayout* text = block.layout();
        if (!text || text->lineCount() == 0)
            return;
        const int count = text->lineCount();
        // The empty block Qt puts between two tables shows nothing, and its line reaches into
        // both: it must not keep them together.
        const bool shows = !block.text().isEmpty();
        for (int i = 0; shows && i < count; ++i) {
            lines.push_back(lineSpan(block, i));
            units.push_back(lines.back());
        }
        if (shows && count >= 2) {
            units.push_back({lineSpan(block, 0).top, lineSpan(block, 1).bottom});
            units.push_back({lineSpan(block, count - 2).top, lineSpan(block, count - 1).bottom});
        }
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            breaks.push_back(lineSpan(block, 0).top);
        if (block.blockFormat().headingLevel() > 0) {
            keepWithNext(block, lineSpan(block, count - 1).top, 1);
            keepWithTable(block, lineSpan(block, 0).top);
        } else if (isFigure(block))
            keepWithNext(block, lineSpan(block, 0).top, kCaptionLines);
    }

    // The span from top to the end of the next block's first lines (up to `count`).
    void keepWithNext(const QTextBlock& block, qreal top, int count) {
        for (QTextBlock next = block.next(); next.isValid(); next = next.next()) {
            const QTextLayout* text = next.layout();
            if (text && text->lineCount() > 0) {
                if (count > 1 && isFigure(next))
                    return; // a figure without a caption
                units.push_back(
                    {top, lineSpan(next, std::min(count, text->lineCount()) - 1).bottom});
                return;
            }
        }
    }

    // A heading followed by a table: the table with it where it fits a page, else its header
    // row and first row with it.
    void keepWithTable(const QTextBlock& heading, qreal top) {
        QTextBlock next = heading.next();
        while (next.isValid() && (!next.layout() || next.text().isEmpty()) &&
               !QTextCursor(next).currentTable())
            next = next.next();
        if (!next.isValid())
            return;
        QTextTable* table = QTextCursor(next).currentTable();
        if (!table || QTextCursor(heading).currentTable() == table ||
            table->cellAt(0, 0).firstCursorPosition().block() != next)
            return;
        const Span box = shown(table);
        if (box.bottom - top <= pageHeight) {
            keeps.push_back({top, box.bottom});
            return;
        }
        Span head{top, box.top};
        for (int r = 0; r < std::min(2, table->rows()); ++r)
            for (int c = 0; c < table->columns(); ++c)
                for (const auto& [block, i] : cellLines(table->cellAt(r, c)))
                    widen(head, lineSpan(block, i));
        units.push_back(head);
    }

    static constexpr int kCaptionLines = 4; // a longer paragraph is text, not a caption

    // A frame without its margins, which reach into its neighbours' where they meet.
    Span shown(QTextFrame* frame) const {
        const QRectF box = layout->frameBoundingRect(frame);
        const QTextFrameFormat format = frame->frameFormat();
        return {box.top() + format.topMargin(), box.bottom() - format.bottomMargin()};
    }

    // Each row of a table without tables inside it stays whole, a kept block stays whole where
    // it fits a page, and a step keeps its rule and title with its first line and its last
    // line with the one before.
    void addFrame(QTextFrame* frame) {
        const QList<QTextFrame*> children = frame->childFrames();
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            const QRectF box = layout->frameBoundingRect(frame);
            if (frame->frameFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                breaks.push_back(box.top());
            if (isKeptTable(table) && box.height() <= pageHeight)
                wholes.push_back({box.top(), box.bottom()});
            if (const Span step = shown(table);
                isStepTable(table) && step.bottom - step.top <= pageHeight)
                keeps.push_back(step);
            if (isStepTable(table))
                addStep(table);
            else if (std::none_of(children.begin(), children.end(), [](QTextFrame* f) {
                         return qobject_cast<QTextTable*>(f); // images may have frames too
                     }))
                for (int r = 0; r < table->rows(); ++r)
                    addRow(table, r);
        }
        for (QTextFrame* child : children)
            addFrame(child);
    }

    // The lines of a cell that show something, nested tables' included, in document order.
    std::vector<std::pair<QTextBlock, int>> cellLines(const QTextTableCell& cell) const {
        std::vector<std::pair<QTextBlock, int>> found;
        const int end = cell.lastCursorPosition().block().blockNumber();
        for (QTextBlock b = cell.firstCursorPosition().block();
             b.isValid() && b.blockNumber() <= end; b = b.next())
            if (b.layout() && !b.text().isEmpty())
                for (int i = 0; i < b.layout()->lineCount(); ++i)
                    found.emplace_back(b, i);
        return found;
    }

    static void widen(Span& span, const Span& by) {
        span.top = std::min(span.top, by.top);
        span.bottom = std::max(span.bottom, by.bottom);
    }

    void addRow(const QTextTable* table, int row) {
        Span span{1e12, -1e12};
        for (int c = 0; c < table->columns(); ++c)
            for (const auto& [block, i] : cellLines(table->cellAt(row, c)))
                widen(span, lineSpan(block, i));
        if (span.top < span.bottom)
            units.push_back(span);
    }

    // The rule, the number and every line of the title with the first line under the title;
    // and the last line under the title with the line above it.
    void addStep(QTextTable* table) {
        const auto body = cellLines(table->cellAt(1, 1));
        if (body.empty())
            return;
        const QTextBlock title = body.front().first;
        Span head{layout->frameBoundingRect(table).top(), lineSpan(title, 0).bottom};
        std::size_t first = 0; // the first line under the title
        while (first < body.size() && body[first].first == title)
            widen(head, lineSpan(title, body[first++].second));
        if (first < body.size())
            widen(head, lineSpan(body[first].first, body[first].second));
        units.push_back(head);
        if (body.size() - first < 2)
            return;
        // Lines of one formula row stand side by side, and a row of several lines is one: the
        // line before the last is the lowest that ends above the last row's top.
        std::size_t lowest = body.size() - 1;
        for (std::size_t k = first; k < body.size(); ++k)
            if (lineSpan(body[k].first, body[k].second).bottom >
                lineSpan(body[lowest].first, body[lowest].second).bottom)
                lowest = k;
        Span last = lineSpan(body[lowest].first, body[lowest].second);
        const QTextCursor at(body[lowest].first);
        if (QTextTable* inner = at.currentTable(); inner && inner != table) {
            const int row = inner->cellAt(at).row();
            for (int c = 0; c < inner->columns(); ++c)
                for (const auto& [block, i] : cellLines(inner->cellAt(row, c)))
                    widen(last, lineSpan(block, i));
        }
        std::optional<Span> before;
        for (std::size_t k = first; k < body.size(); ++k)
            if (const Span s = lineSpan(body[k].first, body[k].second);
                s.bottom <= last.top + 0.5 && (!before || s.bottom > before->bottom))
                before = s;
        if (before)
            units.push_back({before->top, last.bottom});
    }

    QAbstractTextDocumentLayout* layout;
    qreal pageHeight;
    std::vector<Span> lines;
    std::vector<Span> units;  // lines, whole rows, headings with what follows them
    std::vector<Span> wholes; // kept blocks no taller than a page
    std::vector<Span> keeps;  // steps and headed tables no taller than a page
    std::vector<qreal> breaks;
};

QString headerText(const QString& title) {
    QString text = QStringLiteral("Ampelora");
    if (!title.isEmpty())
        text += QStringLiteral(" · ") + title;
    const QLocale danish(QLocale::Danish, QLocale::Denmark);
    return text + QStringLiteral(" · ") +
           danish.toString(QDate::currentDate(), QStringLiteral("d. MMMM yyyy"));
}

} // namespace

QSize printBodySize() {
    const QRect paint = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(16, 14, 16, 14), QPageLayout::Millimeter)
                            .paintRectPixels(96);
    const double scale = textScale();
    return {paint.width(), paint.height() - int(std::lround(kHeaderSpace * scale)) -
                               int(std::lround(kFooterSpace * scale))};
}

PrintLayout layOutForPrint(const SheetContent& content, QSize body, const QColor& ink) {
    PrintLayout out;
    auto document = std::make_unique<PrintDocument>(content.images, ink);
    document->setDefaultStyleSheet(printCss());
    // Text no rule sizes is the sheet's running text, as on screen, not the program's own.
    document->setDefaultFont(sheetTextFont());
    const int width = body.width();
    const int bodyHeight = body.height();
    document->setTextWidth(width); // one long page, cut below
    const double least = smallestLetterAllowed();
    // Formulas wider than the paper, by index: written as pieces a line may end between, and
    // those that cannot break set in a smaller size.
    std::map<int, std::string> split;
    std::map<int, double> sizes;
    // As on screen: figures grow with the text and keep their labels readable, and where that
    // allows, they stay about half a page high, so that two figures with their captions share a
    // page. One that its labels need larger than a page is printed in page-sized tiles.
    const auto printed = [&] {
        std::string html =
            printHtml(withFormulaSizes(withSplitFormulas(content.html, split), sizes));
        html = readableFigures(html, content.images, textScale(), least, width, bodyHeight);
        html = scaleFigures(html, width - 70, kFigureShare * bodyHeight);
        html = readableFigures(html, content.images, 1, least);
        html = fitLargeFigures(html, content.images, width - 70,
                               bodyHeight - 40); // room for the paragraph's margins
        return nameFigureWidths(html);
    };
    std::string h = printed();
    // One edit, so that the document is laid out once, with its scripts raised.
    const auto layOut = [&](const std::string& html) {
        QTextCursor edit(document.get());
        edit.beginEditBlock();
        document->setHtml(toQ(html));
        raiseSmallScripts(document.get(), least);
        edit.endEditBlock();
        qreal laid = document->documentLayout()->documentSize().width();
        if (laid > width + 1) {
            widenSqueezedColumns(document.get());
            laid = document->documentLayout()->documentSize().width();
        }
        return laid;
    };
    qreal laidOut = layOut(h);
    // As on screen, so that their letters keep their size: a formula wider than the paper breaks
    // after its operators; a table wider than it is narrowed (labels over their values, notes
    // under their formulas, header and value pairs, a grid's columns fewer); only then is a
    // formula that cannot break set smaller, as far as it reads beside the text, and last the
    // formulas in other columns of a table still too wide break too. None of this adds a
    // table, so the tables keep their ordinals.
    const std::vector<int> stackable = stackableTables(h);
    std::map<int, int> stacked;
    std::string narrowed = h;
    while (laidOut > width + 1) {
        std::string narrower;
        if (splitFormulasPast(document.get(), width, document->images.formulas, split)) {
            h = printed();
            narrower = stackFirstColumns(h, stacked);
        } else {
            std::map<int, int> more = stacked;
            for (int table : tablesPast(document.get(), width))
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
            }
        }
        if (narrower == narrowed)
            break; // nothing can be narrowed further
        narrowed = std::move(narrower);
        laidOut = layOut(narrowed);
    }
    // What still cannot wrap narrower than the paper is printed whole, the page drawn smaller,
    // rather than cut at the paper's edge.
    out.shrink = laidOut > width + 1 ? width / laidOut : 1.0;
    if (out.shrink < 1)
        document->setTextWidth(laidOut);
    out.total = document->documentLayout()->documentSize().height();
    out.pageHeight = bodyHeight / out.shrink;
    const PageCuts cuts(*document, out.pageHeight);
    out.tops = {0};
    for (qreal end; (end = cuts.pageEnd(out.tops.back())) < out.total - 0.5;)
        out.tops.push_back(end);
    out.document = std::move(document);
    return out;
}

bool SheetView::exportPdf(const QString& path, const QString& title) {
    const PaletteGuard guard;
    const fl::Palette light;
    fl::palette() = light;

    SheetContent content{html, images};
    if (provider) {
        try {
            content = buildSheet(provider);
        } catch (const std::exception&) {
            return false; // nothing written; the caller reports the failure
        }
    }

    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(16, 14, 16, 14), QPageLayout::Millimeter);
    writer.setResolution(96);
    writer.setTitle(title.isEmpty() ? QStringLiteral("Ampelora")
                                    : title + QStringLiteral(" – Ampelora"));

    const QRect paint = writer.pageLayout().paintRectPixels(96);
    const int width = paint.width();
    const int height = paint.height();
    // The header and the page number grow with the text, as the sheet does.
    const double scale = textScale();
    const auto scaled = [scale](int pixels) { return int(std::lround(pixels * scale)); };
    const int headerSpace = scaled(kHeaderSpace);
    const int bodyHeight = height - headerSpace - scaled(kFooterSpace);
    const PrintLayout print =
        layOutForPrint(content, QSize(width, bodyHeight), toColor(light.text));
    const std::vector<qreal>& tops = print.tops;
    const qreal shrink = print.shrink;
    const qreal total = print.total;
    QTextDocument& document = *print.document;
    const int pages = int(tops.size());

    QPainter painter;
    if (!painter.begin(&writer))
        return false; // the file cannot be written
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSizeF(kHeaderPoints * scale);
    const QColor ink(QStringLiteral("#6b7480"));
    const QColor rule(QStringLiteral("#d3d9e1"));
    const QString header = headerText(title);
    QAbstractTextDocumentLayout::PaintContext context;
    context.cursorPosition = -1;
    context.palette.setColor(QPalette::Text, toColor(light.text));

    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.save();
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRect(0, 0, width, scaled(16)), Qt::AlignLeft | Qt::AlignVCenter, header);
        painter.setPen(QPen(rule, 1));
        painter.drawLine(0, scaled(18), width, scaled(18));
        painter.restore();

        painter.save();
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRect(0, height - scaled(18), width, scaled(18)),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Side %1 af %2").arg(i + 1).arg(pages));
        painter.restore();

        painter.save();
        const qreal top = tops[std::size_t(i)];
        const qreal bottom = std::size_t(i) + 1 < tops.size() ? tops[std::size_t(i) + 1] : total;
        const QRectF slice(0, top, width / shrink, bottom - top);
        painter.translate(0, headerSpace);
        painter.scale(shrink, shrink);
        painter.translate(0, -top);
        painter.setClipRect(slice);
        // Lines touching the slice's edges belong to the next or the last page: left out, not
        // only clipped, so that their text is not in the file twice.
        context.clip = slice.adjusted(0, kTouch + 0.5, 0, -kTouch - 0.5);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    if (!painter.end())
        return false;
    return QFileInfo(path).size() > 0;
}

} // namespace app
