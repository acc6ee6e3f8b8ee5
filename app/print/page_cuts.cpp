#include "print/page_cuts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include "sheet/sheet_rewrite.h"

namespace app {

namespace {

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

// Text set bold throughout: a header cell's.
bool boldText(const QTextTableCell& cell) {
    bool any = false;
    const QTextBlock block = cell.firstCursorPosition().block();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.text().trimmed().isEmpty())
            continue;
        if (fragment.charFormat().fontWeight() < QFont::DemiBold)
            return false;
        any = true;
    }
    return any;
}

// Vertical extents in document coordinates that a page edge must not cross.
using Span = PrintSlice;

// A table's header row, repeated at the top of a page the table runs on to.
struct HeaderRow {
    Span head;    // from the table's top edge to the top of the first row under the header
    qreal bottom; // the bottom edge of the table's last row
};

// Where the layout may be cut into pages. The document is laid out as one long page and cut
// here rather than paginated by Qt: Qt pushes a line that would cross a page edge down, but
// then centres the cells of a formula table row again, which puts the line back across the
// edge, and a break inside a nested table can split one formula row over two pages.
class PageCuts {
public:
    PageCuts(const QTextDocument& document, qreal pageHeight, const FigureLeastScale& leastScale,
             const FigureLeastScale& taskLeastScale, const FigureLeastScale& firstLeastScale)
        : layout(document.documentLayout()),
          pageHeight(pageHeight), leastScales{leastScale, taskLeastScale, firstLeastScale} {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            addBlock(block);
        addFrame(document.rootFrame());
        // A task taller than a page that a page holds with its figures drawn smaller and its box
        // for the working shorter moves whole, as one a page holds does.
        for (const Span& task : tallTasks)
            if (giveOf(task, kTaskGive).room() >= task.bottom - task.top - pageHeight + 1)
                wholes.push_back(task);
        // On a sheet of tasks a heading begins a task's solution: what is under it stays after
        // it, and a figure with its caption and with a heading just over it, as far as a page
        // holds them. Elsewhere the text under the next heading may fill the room a moved figure
        // leaves.
        if (!tasks.empty()) {
            starts.insert(starts.end(), headings.begin(), headings.end());
            atoms.insert(atoms.end(), leads.begin(), leads.end());
        }
        for (const Span& whole : wholes)
            if (whole.bottom - whole.top <= pageHeight / 3)
                atoms.push_back(whole); // a check with its verdict, a short kept block
        // What is taller than a page cannot be kept whole and must not stand in the way.
        for (std::vector<Span>* spans : {&atoms, &units, &equations})
            spans->erase(std::remove_if(
                             spans->begin(), spans->end(),
                             [this](const Span& s) { return s.bottom - s.top > this->pageHeight; }),
                         spans->end());
        std::sort(breaks.begin(), breaks.end());
        // What may stay on a page with its figures drawn smaller or its box for the working
        // shorter: a task, a step or a headed table, a figure with its caption; the outermost
        // first.
        for (const std::vector<Span>* spans : {&tasks, &keeps, &figures})
            for (const Span& s : *spans)
                if (std::any_of(drawings.begin(), drawings.end(),
                                [&](const Drawing& d) { return within(d.span, s); }) ||
                    std::any_of(spares.begin(), spares.end(),
                                [&](const Span& box) { return within(box, s); }))
                    shrinkable.push_back(s);
        std::sort(shrinkable.begin(), shrinkable.end(), [](const Span& a, const Span& b) {
            return a.top < b.top || (a.top == b.top && a.bottom > b.bottom);
        });
    }

    std::vector<PrintPage> pages(qreal total) const {
        // Below the last line there is nothing to print but the frames' margins.
        qreal lastInk = 0;
        for (const Span& line : lines)
            lastInk = std::max(lastInk, line.bottom);
        const qreal ink = lines.empty() ? total : std::min(total, lastInk);
        std::vector<PrintPage> out;
        PrintPage carried;        // what the last page moved to the top of this one
        bool carriedHead = false; // a table's header row, which needs a row under it
        qreal top = 0;
        while (top < ink - 0.5 || !carried.empty()) {
            PrintPage page = std::move(carried);
            carried.clear();
            qreal room = pageHeight - printedHeight(page);
            if (top >= ink - 0.5) {
                out.push_back(std::move(page));
                break;
            }
            bool placed = false;
            while (const auto fit = shrunkToFit(top, room)) {
                room -= place(page, top, *fit);
                top = fit->bottom;
                placed = true;
            }
            // On a sheet of tasks what follows a figure belongs to it: it is not printed first.
            if (const auto moved = !tasks.empty() ? std::nullopt : movedFigure(top, room, total)) {
                page.push_back({top, moved->first.top});
                page.push_back({moved->first.bottom, moved->second});
                carried.push_back(moved->first);
                carriedHead = false;
                top = moved->second;
                out.push_back(std::move(page));
                continue;
            }
            const bool holdsFigure = !page.empty() && (!carriedHead || placed);
            // A page that what was placed on it filled ends there.
            const qreal end = placed && room < 2 * kPrintTouch + 1
                                  ? top
                                  : std::min(pageEnd(top, room, holdsFigure), total);
            // Only the space between two blocks before what the page cannot hold from there but
            // the next holds from its own top: no page of blank paper, the next begins with it.
            if (page.empty() && end > top && end < ink - 0.5 && !showsLine(top, end)) {
                top = end;
                continue;
            }
            if (end > top)
                page.push_back({top, end});
            carriedHead = false;
            for (const HeaderRow& table : headers)
                if (table.head.bottom < end + 0.5 && end < table.bottom - kPrintTouch) {
                    carried.push_back(table.head);
                    carriedHead = true;
                }
            top = holdsFigure ? std::max(end, top) : std::max(end, top + 1);
            for (const Span& gap : gaps)
                if (std::abs(top - gap.top) < 0.5)
                    top = gap.bottom;
            // A page begins with what it shows: a page break after a task that filled this
            // page leaves no page holding only the space before it.
            if (const auto forced = forcedBreak(top - 2, top + pageHeight);
                forced && std::none_of(lines.begin(), lines.end(), [&](const Span& line) {
                    return line.bottom > top + kPrintTouch && line.top < *forced - 0.5;
                }))
                top = std::max(top, *forced);
            out.push_back(std::move(page));
        }
        if (out.empty())
            out.push_back({{0, total}}); // an empty sheet still has its one page
        // The frames' margins under the last line, as far as the page has room for them: a card
        // is cut at the page's foot as on every other page.
        const qreal left = pageHeight - printedHeight(out.back());
        for (PrintSlice& slice : out.back())
            if (slice.bottom >= top - 0.5)
                slice.bottom = std::max(slice.bottom, std::min(total, slice.bottom + left));
        return out;
    }

private:
    // A figure's picture, which may be drawn smaller: its line, and where across it stands.
    struct Drawing {
        Span span;
        QTextImageFormat format;
        qreal anchor; // the picture's middle, or its left edge where it stands to the left
        qreal left;
        qreal right;
    };

    // A task, a step or a figure from top down that the room left holds only with its figures
    // drawn smaller, or, on a sheet of tasks, with less of its box for the working.
    struct Shrunk {
        qreal top; // with what is kept with it above, a heading
        qreal bottom;
        qreal scale;   // of its figures
        qreal skipped; // of the room for working, from the first box down
    };

    // What a part may give of its height: its figures, drawn that much smaller at least, and
    // the foot of its empty boxes for the working.
    struct Give {
        qreal drawn = 0; // the figures' height
        qreal least = 0; // the smallest scale every figure allows
        qreal spare = 0;
        qreal room() const { return (1 - least) * drawn + spare; }
    };

    // How far its figures may give way: as far as their letters read at this text size, as far
    // as a task's figure may to keep the task on one page, or as far as the first task's may to
    // begin on page 1.
    static constexpr int kReadableGive = 0;
    static constexpr int kTaskGive = 1;
    static constexpr int kFirstGive = 2;
    Give giveOf(const Span& unit, int level) const {
        Give give;
        for (const Drawing& d : drawings)
            if (within(d.span, unit)) {
                give.drawn += d.span.bottom - d.span.top;
                give.least = std::max(give.least, std::min<qreal>(1, leastOf(d, level)));
            }
        for (const Span& box : spares)
            if (within(box, unit))
                give.spare += box.bottom - box.top;
        return give;
    }

    // The first part that crosses the page's foot, where drawing its figures smaller, no
    // smaller than each allows, and then leaving out the foot of its empty boxes for the working,
    // down to two fifths of their lines, lets the page hold it whole.
    std::optional<Shrunk> shrunkToFit(qreal at, qreal room) const {
        const qreal limit = at + room;
        for (const Span& unit : shrinkable) {
            if (unit.top < at - 0.5 || unit.top >= limit || unit.bottom <= limit + kPrintTouch)
                continue;
            if (forcedBreak(at, unit.bottom))
                return std::nullopt;
            const qreal start = keptFrom(unit.top);
            if (start < at - 0.5)
                continue;
            const qreal need = unit.bottom + 1 - limit;
            // On a sheet of tasks a page less than three quarters full lets the figures give way
            // further, rather than a task leaving the page of its heading or this page, and the
            // first task's further still, rather than leaving the sheet's head alone on page 1.
            int level = kReadableGive;
            if (!tasks.empty() && room > pageHeight / 4)
                while (level < kFirstGive && giveOf(unit, level).room() < need &&
                       (level < kTaskGive || std::abs(unit.top - tasks.front().top) < 0.5))
                    ++level;
            const auto [drawn, least, spare] = giveOf(unit, level);
            const qreal scale = drawn > 0 ? std::max(least, 1 - need / drawn) : 1;
            const qreal skipped = need - (1 - scale) * drawn;
            // Drawn just that much smaller, nothing is left out: no rounding may say otherwise.
            if ((scale >= 1 && skipped <= 0) || skipped > spare + 0.01)
                return std::nullopt;
            return Shrunk{start, unit.bottom, scale, skipped > 0.01 ? skipped : 0};
        }
        return std::nullopt;
    }

    // The highest point above y that a page may end at without cutting what is kept whole.
    qreal keptFrom(qreal y) const {
        for (bool moved = true; moved;) {
            moved = false;
            for (const std::vector<Span>* spans :
                 {&wholes, &keeps, &units, &atoms, &equations, &lines})
                for (const Span& s : *spans)
                    if (s.top + 0.5 < y && y < s.bottom - kPrintTouch) {
                        y = s.top;
                        moved = true;
                    }
        }
        return y;
    }

    // Each level no less far than the one before.
    qreal leastOf(const Drawing& d, int level) const {
        const auto [it, fresh] = leasts[std::size_t(level)].try_emplace(d.format.name());
        if (fresh) {
            const FigureLeastScale& least = leastScales[std::size_t(level)];
            it->second = level == 0 ? (least ? least(d.format) : 1)
                                    : std::min(least ? least(d.format) : 1, leastOf(d, level - 1));
        }
        return it->second;
    }

    // Puts the part on the page under what is there from `at`, its figures drawn smaller and
    // its boxes for the working shorter; returns the height it takes.
    qreal place(PrintPage& page, qreal at, const Shrunk& fit) const {
        const qreal before = printedHeight(page);
        const auto inside = [&](const Span& s) {
            return s.top >= fit.top - 0.5 && s.bottom <= fit.bottom + 0.5;
        };
        // What is drawn smaller and what is left out, in the layout's order.
        std::vector<PrintSlice> changes;
        for (const Drawing& d : drawings)
            if (inside(d.span) && fit.scale < 1)
                changes.push_back(
                    {d.span.top, d.span.bottom, fit.scale, d.anchor, d.left, d.right});
        qreal skip = fit.skipped;
        for (const Span& box : spares)
            if (inside(box) && skip > 0) {
                const qreal left = std::min(skip, box.bottom - box.top);
                changes.push_back({box.top, box.top + left, 0, 0});
                skip -= left;
            }
        std::sort(changes.begin(), changes.end(),
                  [](const PrintSlice& a, const PrintSlice& b) { return a.top < b.top; });
        qreal y = at;
        for (const PrintSlice& change : changes) {
            if (change.top > y)
                page.push_back({y, change.top});
            if (change.scale > 0)
                page.push_back(change);
            y = change.bottom;
        }
        if (fit.bottom > y)
            page.push_back({y, fit.bottom});
        return printedHeight(page) - before;
    }

    // Where the page beginning at top with room left ends: the lowest cut that leaves every
    // kept block, row and line whole; a forced break comes first. A paragraph's first and last
    // two lines, and a worked equation of four rows and more, are only let go of for a cut when
    // keeping them would leave the page mostly empty; a kept block, a check, a row or a heading
    // with what follows it only for one taller than a page; a line never, unless it is itself
    // taller than a page.
    // A page that holds a figure moved to it may end before what does not fit beside it.
    qreal pageEnd(qreal top, qreal room, bool holdsFigure) const {
        const qreal limit = top + room;
        if (const auto forced = forcedBreak(top, limit))
            return *forced;
        // A kept block (a task) that fits a page moves to the next one whole, as does a step or
        // a table with its heading, or a worked equation, where this page is mostly full; else
        // the page is filled, the step or table cut between its lines as a printed sheet does:
        // its title stays with its first line, a table's header with its first row, a row and a
        // figure whole, and an equation goes on between its rows, its first two and its last two
        // together. Only then may a block move whole however much room that leaves, even at the
        // cost of a paragraph's single line left at the foot of the page.
        struct Level {
            std::vector<const std::vector<Span>*> kept;
            qreal least; // the page at least this full
        };
        const Level levels[] = {
            {{&wholes, &keeps, &units, &atoms, &equations, &lines}, room * 3 / 4},
            {{&wholes, &units, &atoms, &equations, &lines}, room * 3 / 4},
            {{&wholes, &units, &atoms, &lines}, room / 4},
            {{&wholes, &keeps, &units, &atoms, &equations, &lines}, room / 4},
            {{&wholes, &keeps, &atoms, &equations, &lines}, 1},
            {{&keeps, &units, &atoms, &equations, &lines}, room / 4},
            {{&keeps, &atoms, &equations, &lines}, holdsFigure ? -1.0 : 1.0},
            {{&keeps, &lines}, 1},
            {{&units, &atoms, &equations, &lines}, room / 4},
            {{&atoms, &equations, &lines}, 1},
            {{&lines}, room / 4}};
        for (const Level& level : levels) {
            const qreal cut = lowestCut(level.kept, top, limit);
            if (cut > top + level.least)
                return cut;
        }
        return limit;
    }

    // Whether a part of a line stands between top and bottom, more than the touch either side.
    bool showsLine(qreal top, qreal bottom) const {
        return std::any_of(lines.begin(), lines.end(), [&](const Span& line) {
            return line.bottom > top + kPrintTouch && line.top < bottom - kPrintTouch;
        });
    }

    std::optional<qreal> forcedBreak(qreal top, qreal limit) const {
        for (qreal forced : breaks)
            if (forced > top + 1 && forced < limit)
                return forced;
        return std::nullopt;
    }

    // A figure with its caption that fits a page but not the room left on this one, where
    // stopping before it would leave the page less than half full: the figure goes to the top
    // of the next page and the text after it fills this one, as far as it fits whole. Returns
    // the figure and where the filling ends.
    std::optional<std::pair<Span, qreal>> movedFigure(qreal top, qreal room, qreal total) const {
        const qreal limit = top + room;
        for (const Span& figure : figures) {
            if (figure.top <= top + 1 || figure.top >= limit)
                continue;
            // A task's or a step's figure keeps its place among its heading, data and answer.
            if (std::any_of(ordered.begin(), ordered.end(), [&](const Span& s) {
                    return s.top <= figure.top && figure.bottom <= s.bottom + kPrintTouch;
                }))
                return std::nullopt;
            if (figure.bottom <= limit + kPrintTouch || figure.top - top >= room / 2 ||
                figure.bottom - figure.top > pageHeight || forcedBreak(top, figure.top + 1))
                return std::nullopt;
            const qreal left = room - (figure.top - top);
            const qreal fillLimit = std::min(figure.bottom + left, total);
            qreal fill = lowestCut({&wholes, &keeps, &units, &atoms, &equations, &lines},
                                   figure.bottom, fillLimit);
            if (const auto forced = forcedBreak(figure.bottom, fill))
                fill = *forced;
            // Another figure in the filling would be printed before the one moved.
            for (const Span& next : figures)
                if (next.top > figure.top && next.top < fill)
                    fill = next.top;
            // Nor does anything of the next task, nor on a sheet of tasks under the next heading.
            for (const qreal start : starts)
                if (start > figure.bottom + 0.5 && start < fill)
                    fill = start;
            if (fill <= figure.bottom + left / 4 && fill < total - 0.5)
                return std::nullopt; // too little fits to be worth moving the figure
            return std::pair{figure, std::max(fill, figure.bottom)};
        }
        return std::nullopt;
    }

    static bool within(const Span& part, const Span& whole) {
        return part.top >= whole.top - 0.5 && part.bottom <= whole.bottom + 0.5;
    }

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
                return s.top + 0.5 < y && y < s.bottom - kPrintTouch;
            });
        };
        // The page's own foot is no such top: it may lie anywhere, and a line it ran through by
        // that pixel would lose its descenders there and show their tips on the next page.
        if (std::none_of(near.begin(), near.end(),
                         [limit](const Span& s) { return s.top < limit && limit < s.bottom; }))
            return limit;
        qreal best = top;
        for (const Span& s : near)
            if (s.top > best && s.top < limit && free(s.top))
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

    // Whether the block stands in a table of more than one column (a grid of symbols): the
    // page is cut across the whole row, so a figure there is never moved on by itself.
    static bool inRowOfCells(const QTextBlock& block) {
        for (QTextFrame* frame = block.document()->frameAt(block.position()); frame;
             frame = frame->parentFrame())
            if (const auto* table = qobject_cast<const QTextTable*>(frame))
                return table->columns() > 1;
        return false;
    }

    // The picture of a figure that may be drawn smaller: one the sheet sized, not one turned or
    // cut to fit the page.
    static std::optional<QTextImageFormat> drawing(const QTextBlock& block) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextCharFormat format = it.fragment().charFormat();
                format.isImageFormat() &&
                format.toImageFormat().name().startsWith(QLatin1String("f:")))
                return format.toImageFormat();
        return std::nullopt;
    }

    Drawing drawingOf(const QTextBlock& block, const Span& span,
                      const QTextImageFormat& format) const {
        const QRectF drawn = block.layout()->lineAt(0).naturalTextRect().translated(
            layout->blockBoundingRect(block).left(), 0);
        const qreal anchor =
            block.blockFormat().alignment() & Qt::AlignLeft ? drawn.left() : drawn.center().x();
        return {span, format, anchor, drawn.left(), drawn.right()};
    }

    // Qt finds a block's box anew on every call, through every table and cell around it; the
    // spans ask for each block's many times.
    qreal blockTop(const QTextBlock& block) const {
        const auto [it, fresh] = tops.try_emplace(block.fragmentIndex());
        if (fresh)
            it->second = layout->blockBoundingRect(block).top();
        return it->second;
    }

    QRectF frameBox(QTextFrame* frame) const {
        const auto [it, fresh] = boxes.try_emplace(frame);
        if (fresh)
            it->second = layout->frameBoundingRect(frame);
        return it->second;
    }

    // The top of a one-cell table's box: its first block stands there, below the padding.
    qreal boxTop(const QTextTable* table) const {
        const QTextTableCell cell = table->cellAt(0, 0);
        const QTextTableCellFormat format = cell.format().toTableCellFormat();
        const qreal padding = format.hasProperty(QTextFormat::TableCellTopPadding)
                                  ? format.topPadding()
                                  : table->format().cellPadding();
        return blockTop(cell.firstCursorPosition().block()) - padding;
    }

    // Asking a block's length spares copying its text; the length counts the block's end.
    static bool hasText(const QTextBlock& block) { return block.length() > 1; }

    Span lineSpan(const QTextBlock& block, int i) const {
        const qreal y = blockTop(block);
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
        const QString all = block.text();
        const bool shows = !all.isEmpty();
        for (int i = 0; shows && i < count; ++i)
            lines.push_back(lineSpan(block, i));
        if (shows && count >= 2) {
            units.push_back({lineSpan(block, 0).top, lineSpan(block, 1).bottom});
            units.push_back({lineSpan(block, count - 2).top, lineSpan(block, count - 1).bottom});
        }
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            breaks.push_back(lineSpan(block, 0).top);
        // A check's lead-in ("… skal give U:") stays with the equation under it, and its verdict
        // ("✓ Passer") with the line above.
        const QString written = all.trimmed();
        if (shows && written.endsWith(QLatin1Char(':')))
            if (const auto kept = withNext(block, lineSpan(block, count - 1).top, 1))
                atoms.push_back(*kept);
        if (shows && (written.startsWith(QChar(0x2713)) || written.startsWith(QChar(0x2717))))
            for (QTextBlock before = block.previous(); before.isValid(); before = before.previous())
                if (before.layout() && before.layout()->lineCount() > 0 && hasText(before)) {
                    const int last = before.layout()->lineCount() - 1;
                    atoms.push_back({lineSpan(before, last).top, lineSpan(block, 0).bottom});
                    break;
                }
        if (block.blockFormat().headingLevel() > 0)
            headings.push_back(lineSpan(block, 0).top);
        if (block.blockFormat().headingLevel() > 0) {
            if (const auto kept = withNext(block, lineSpan(block, 0).top, 1))
                atoms.push_back(*kept);
            keepWithTable(block, lineSpan(block, 0).top);
            if (const auto lead = withFigure(block, lineSpan(block, 0).top))
                leads.push_back(*lead);
        } else if (isFigure(block)) {
            const Span alone{lineSpan(block, 0).top, lineSpan(block, count - 1).bottom};
            const std::optional<Span> captioned = withNext(block, alone.top, kCaptionLines);
            if (captioned) {
                units.push_back(*captioned);
                leads.push_back(*captioned);
            }
            // One turned for its size keeps its place: the text after it is not printed first.
            if (const Span figure = captioned.value_or(alone);
                figure.bottom - figure.top <= pageHeight && !inRowOfCells(block) && drawing(block))
                figures.push_back(figure);
            if (const auto drawn = drawing(block); drawn && count == 1)
                drawings.push_back(drawingOf(block, alone, *drawn));
        }
    }

    // A heading with the figure its section begins with, a note of a few lines (a box) between
    // them: the span from top to the figure's foot, or none.
    std::optional<Span> withFigure(const QTextBlock& heading, qreal top) const {
        int lines = 0;
        for (QTextBlock next = heading.next(); next.isValid(); next = next.next()) {
            const QTextLayout* text = next.layout();
            if (!text || text->lineCount() == 0 || !hasText(next))
                continue;
            if (isFigure(next))
                return Span{top, lineSpan(next, text->lineCount() - 1).bottom};
            lines += text->lineCount();
            if (next.blockFormat().headingLevel() > 0 || lines > kCaptionLines)
                return std::nullopt;
        }
        return std::nullopt;
    }

    // The span from top to the end of the next block's first lines (up to `count`); none for
    // a figure without a caption.
    std::optional<Span> withNext(const QTextBlock& block, qreal top, int count) const {
        for (QTextBlock next = block.next(); next.isValid(); next = next.next()) {
            const QTextLayout* text = next.layout();
            if (text && text->lineCount() > 0 && hasText(next)) {
                if (count > 1 && isFigure(next))
                    return std::nullopt;
                return Span{top, lineSpan(next, std::min(count, text->lineCount()) - 1).bottom};
            }
        }
        return std::nullopt;
    }

    // A heading followed by a table: the table with it where it fits a page, else its header
    // rows and first record with it.
    void keepWithTable(const QTextBlock& heading, qreal top) {
        QTextBlock next = heading.next();
        while (next.isValid() && (!next.layout() || !hasText(next)) &&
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
        if (const TableRows& rows = rowsOf(table); rows.firstRecord)
            widen(head, *rows.firstRecord);
        else
            for (int r = 0; r < std::min(2, table->rows()); ++r)
                for (int c = 0; c < table->columns(); ++c)
                    for (const auto& [block, i] : cellLines(table, r, c))
                        widen(head, lineSpan(block, i));
        atoms.push_back(head);
    }

    static constexpr int kCaptionLines = 4; // a longer paragraph is text, not a caption

    // A frame without its margins, which reach into its neighbours' where they meet.
    Span shown(QTextFrame* frame) const {
        const QRectF box = frameBox(frame);
        const QTextFrameFormat format = frame->frameFormat();
        return {box.top() + format.topMargin(), box.bottom() - format.bottomMargin()};
    }

    // Each row of a table without tables inside it stays whole, a kept block stays whole where
    // it fits a page, and a step keeps its rule and title with its first line and its last
    // line with the one before.
    void addFrame(QTextFrame* frame) {
        const QList<QTextFrame*> children = frame->childFrames();
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            const QRectF box = frameBox(frame);
            if (frame->frameFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                breaks.push_back(box.top());
            // A kept block is cut where no page holds it whole, but its title still goes with
            // what follows it, and its last line (a task's answer) with the one above.
            if (isKeptTable(table) && box.height() <= pageHeight)
                wholes.push_back({box.top(), box.bottom()});
            else if (isKeptTable(table))
                tallTasks.push_back({box.top(), box.bottom()});
            if (isKeptTable(table) || isStepTable(table))
                ordered.push_back({box.top(), box.bottom()});
            if (isKeptTable(table)) {
                starts.push_back(box.top());
                // Its bottom margin may fall below the page's foot.
                tasks.push_back({box.top(), box.bottom() - table->format().bottomMargin()});
            }
            if (auto* task = qobject_cast<QTextTable*>(frame->parentFrame());
                task && isKeptTable(task) && table->rows() == 1 && table->columns() == 1)
                addSpare(table);
            if (isKeptTable(table))
                if (const CellLines& body = cellLines(table, 0, 0); !body.empty())
                    keepEnds(table, body, lineSpan(body.front().first, body.front().second).top);
            if (const Span step = shown(table);
                isStepTable(table) && step.bottom - step.top <= pageHeight)
                keeps.push_back(step);
            if (isStepTable(table))
                addStep(table);
            else if (std::none_of(children.begin(), children.end(), [](QTextFrame* f) {
                         return qobject_cast<QTextTable*>(f); // images may have frames too
                     })) {
                addRows(table);
                addHeaderRow(table);
            }
        }
        for (QTextFrame* child : children)
            addFrame(child);
    }

    using CellLines = std::vector<std::pair<QTextBlock, int>>;

    // Of a task's empty box for the working, the part that may be left out where that keeps the
    // task whole on its page: the lines below two fifths of them, two of the usual five.
    void addSpare(const QTextTable* box) {
        const CellLines& body = cellLines(box, 0, 0);
        if (body.size() < 2 || std::any_of(body.begin(), body.end(), [](const auto& line) {
                return !line.first.text().trimmed().isEmpty();
            }))
            return;
        const Span first = lineSpan(body.front().first, body.front().second);
        const Span last = lineSpan(body.back().first, body.back().second);
        const qreal kept = std::ceil((last.bottom - first.top) * 2 / 5);
        if (first.top + kept < last.bottom)
            spares.push_back({first.top + kept, last.bottom});
    }

    // The lines of the cell at row and column that show something, nested tables' included, in
    // document order.
    const CellLines& cellLines(const QTextTable* table, int row, int column) const {
        return tableLines(table).at(table->cellAt(row, column).firstPosition());
    }

    // Every cell's lines, by where the cell begins, read in one pass: rows, equations and
    // headers ask for the same cells, and Qt finds a cell's row, column or end by searching all
    // the table's cells.
    const std::map<int, CellLines>& tableLines(const QTextTable* table) const {
        const auto [it, fresh] = tables.try_emplace(table);
        if (!fresh)
            return it->second;
        std::vector<int> starts; // a cell spanning several rows or columns is one
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c)
                starts.push_back(table->cellAt(r, c).firstPosition());
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        // A cell ends before the mark that begins the next, the last with the table.
        const QTextDocument* document = table->document();
        for (std::size_t k = 0; k < starts.size(); ++k) {
            const int last = k + 1 < starts.size() ? starts[k + 1] - 1 : table->lastPosition();
            CellLines& found = it->second[starts[k]];
            const int end = document->findBlock(last).blockNumber();
            for (QTextBlock b = document->findBlock(starts[k]);
                 b.isValid() && b.blockNumber() <= end; b = b.next())
                if (b.layout() && hasText(b))
                    for (int i = 0; i < b.layout()->lineCount(); ++i)
                        found.emplace_back(b, i);
        }
        return it->second;
    }

    static void widen(Span& span, const Span& by) {
        span.top = std::min(span.top, by.top);
        span.bottom = std::max(span.bottom, by.bottom);
    }

    // A table's rows as paper shows them: each from the top edge of its cells to their bottom
    // border, so that a page is cut between two rows and not through the empty tops of the next
    // row's cells; none for a row without text, a gap between records.
    struct TableRows {
        std::vector<std::optional<Span>> rows;
        int header = 0; // rows at the top that are the table's header
        // The header with the first record under it: a row, or a label with its values.
        std::optional<Span> firstRecord;
    };

    const TableRows& rowsOf(const QTextTable* table) const {
        const auto [it, fresh] = tableRows.try_emplace(table);
        if (!fresh)
            return it->second;
        TableRows& out = it->second;
        const QTextTableFormat format = table->format();
        for (int r = 0; r < table->rows(); ++r) {
            std::optional<Span> row;
            for (int c = 0; c < table->columns(); ++c) {
                const CellLines& lines = cellLines(table, r, c);
                if (lines.empty())
                    continue;
                const QTextTableCellFormat cell = table->cellAt(r, c).format().toTableCellFormat();
                const auto side = [&](QTextFormat::Property property, qreal otherwise) {
                    return cell.hasProperty(property) ? cell.doubleProperty(property) : otherwise;
                };
                Span edges{1e12, -1e12};
                for (const auto& [block, i] : lines)
                    widen(edges, lineSpan(block, i));
                edges.top -= side(QTextFormat::TableCellTopPadding, format.cellPadding());
                edges.bottom += side(QTextFormat::TableCellBottomPadding, format.cellPadding()) +
                                side(QTextFormat::TableCellBottomBorder, format.border());
                if (row)
                    widen(*row, edges);
                else
                    row = edges;
            }
            out.rows.push_back(row);
        }
        out.header = headerRows(table);
        if (out.header == 0)
            return out;
        // The first record: its first row, and the row under it where that is a label.
        for (int r = out.header; r < table->rows(); ++r)
            if (out.rows[std::size_t(r)]) {
                const int values = isLabel(table, r) ? nextRow(out, r) : r;
                out.firstRecord = Span{out.rows.front()->top,
                                       out.rows[std::size_t(values < 0 ? r : values)]->bottom};
                break;
            }
        return out;
    }

    // The next row under row r that shows something, or -1.
    static int nextRow(const TableRows& rows, int r) {
        for (int next = r + 1; next < int(rows.rows.size()); ++next)
            if (rows.rows[std::size_t(next)])
                return next;
        return -1;
    }

    // A row that is one cell across the table: the label over the row of values under it, as a
    // table narrowed for the paper writes a part's name ("L1 spole") above its values.
    static bool isLabel(const QTextTable* table, int r) {
        return table->columns() > 1 && table->cellAt(r, 0).columnSpan() == table->columns();
    }

    // The rows at the top of a table that are bold throughout, over two rows and more that are
    // not: its header, as many rows as a table narrowed into labels over values has.
    int headerRows(const QTextTable* table) const {
        if (const int told = table->format().headerRowCount(); told > 0)
            return std::min(told, table->rows() - 1);
        int header = 0;
        for (; header < table->rows(); ++header) {
            bool bold = false;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(header, c);
                if (cell.column() != c || cellLines(table, header, c).empty())
                    continue; // spanned, or empty: a header's corner
                if (!boldText(cell))
                    return table->rows() - header >= 2 ? header : 0;
                bold = true;
            }
            if (!bold)
                break;
        }
        return 0;
    }

    // Each row whole, and an equation: a row whose first cell is empty carries on the equation
    // of the row above ("= 230 · 2,1739" under "S₁ = U_P · I_P").
    void addRows(const QTextTable* table) {
        const TableRows& rows = rowsOf(table);
        std::vector<Span> equation; // its rows
        bool worked = false;        // a row of it carries on with "="
        for (int r = 0; r < table->rows(); ++r) {
            if (!rows.rows[std::size_t(r)])
                continue;
            // The row's bottom border is its own: a page ends below it, not a pixel into it.
            Span span = *rows.rows[std::size_t(r)];
            span.bottom += kPrintTouch;
            // A box is cut above its padding, not across its first line's top.
            if (table->rows() == 1 && table->columns() == 1)
                span.top = std::min(span.top, boxTop(table));
            atoms.push_back(span);
            // A label never ends a page without its values.
            if (const int values = nextRow(rows, r); values >= 0 && isLabel(table, r))
                atoms.push_back({span.top, rows.rows[std::size_t(values)]->bottom});
            const bool carriesOn = table->columns() >= 2 && r > 0 && cellLines(table, r, 0).empty();
            if (!equation.empty() && carriesOn) {
                equation.push_back(span);
                worked = worked || equalsSign(table, r);
                continue;
            }
            addEquation(equation, worked);
            equation = {span};
            worked = false;
        }
        addEquation(equation, worked);
        addStackedGroups(table, rows);
    }

    // Whether the row's second column is the "=" of a worked equation's line.
    static bool equalsSign(const QTextTable* table, int r) {
        const QTextTableCell cell = table->cellAt(r, 1);
        return cell.column() == 1 &&
               cell.firstCursorPosition().block().text().trimmed() == QLatin1String("=");
    }

    // Rows that carry on one another stay whole: a label's values, a value's note. A worked
    // equation ("P = U · I", "= 230 · 2", "= 460 W") stays whole where its page is mostly full
    // without it; else it may go on on the next page between its rows, its first two rows
    // together and its last two, so that no result stands alone at the top of a page.
    void addEquation(const std::vector<Span>& rows, bool worked) {
        if (rows.size() < 2)
            return; // a row is kept whole by itself
        const Span whole{rows.front().top, rows.back().bottom};
        if (!worked || rows.size() < 4) {
            atoms.push_back(whole);
            return;
        }
        equations.push_back(whole);
        atoms.push_back({rows[0].top, rows[1].bottom});
        atoms.push_back({rows[rows.size() - 2].top, rows.back().bottom});
    }

    // A table narrowed for the paper into label and value pairs repeats its first label at the
    // head of each part ("Del R15 modstand" over its R, U, I and P), and one narrowed into a
    // cell a row sets its parts apart by an empty row: each part stays whole.
    void addStackedGroups(const QTextTable* table, const TableRows& rows) {
        const QString label = table->cellAt(0, 0).firstCursorPosition().block().text();
        const bool pairs = !label.isEmpty() && table->columns() >= 2;
        const bool parted = table->columns() == 1 && rows.rows.size() > 2 &&
                            std::any_of(rows.rows.begin(), rows.rows.end(),
                                        [](const std::optional<Span>& row) { return !row; });
        if (!pairs && !parted)
            return;
        std::optional<Span> group;
        std::optional<qreal> above; // the bottom edge of the last row that shows something
        bool gap = false;           // an empty row since then
        for (int r = 0; r < table->rows(); ++r) {
            const std::optional<Span>& row = rows.rows[std::size_t(r)];
            const bool begins =
                pairs ? r > 0 && table->cellAt(r, 0).firstCursorPosition().block().text() == label
                      : !row;
            if (begins && group) {
                atoms.push_back(*group);
                group.reset();
            }
            if (!row) {
                gap = above.has_value();
                continue;
            }
            // A page cut between two parts ends above the empty row between them, and the next
            // begins below it: no empty cells at a page's foot or head.
            if (!group && gap) {
                gaps.push_back({*above, row->top});
                group = Span{*above, row->bottom};
            }
            gap = false;
            above = row->bottom;
            if (group)
                widen(*group, *row);
            else
                group = row;
        }
        // One part only is the whole table, kept by its rows and its heading.
        if (group && rows.rows.front() && group->top > rows.rows.front()->top + 0.5)
            atoms.push_back(*group);
    }

    // A table's header, repeated at the top of every page the table runs on to, and kept with
    // the first record under it.
    void addHeaderRow(const QTextTable* table) {
        const TableRows& rows = rowsOf(table);
        if (!rows.firstRecord || !rows.rows.front())
            return;
        int last = int(rows.rows.size()) - 1;
        while (!rows.rows[std::size_t(last)])
            --last;
        // The header down to the top of the first row under it, the gap between them included.
        const int first = nextRow(rows, rows.header - 1);
        if (first < 0)
            return;
        atoms.push_back(*rows.firstRecord);
        headers.push_back({{rows.rows.front()->top, rows.rows[std::size_t(first)]->top},
                           rows.rows[std::size_t(last)]->bottom});
    }

    // The rule, the number and every line of the title with the first line under the title;
    // and the last line under the title with the line above it.
    void addStep(QTextTable* table) {
        const CellLines& body = cellLines(table, 1, 1);
        if (!body.empty())
            keepEnds(table, body, frameBox(table).top());
    }

    // From top, every line of the body's first block (its title) with the first line under
    // it; and the last line with the line above it.
    void keepEnds(const QTextTable* table, const CellLines& body, qreal top) {
        const QTextBlock title = body.front().first;
        Span head{top, lineSpan(title, 0).bottom};
        std::size_t first = 0; // the first line under the title
        while (first < body.size() && body[first].first == title)
            widen(head, lineSpan(title, body[first++].second));
        if (first < body.size())
            widen(head, lineSpan(body[first].first, body[first].second));
        atoms.push_back(head); // a title never ends a page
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
                for (const auto& [block, i] : cellLines(inner, row, c))
                    widen(last, lineSpan(block, i));
        }
        const auto lineAbove = [&] {
            std::optional<std::pair<Span, std::size_t>> before;
            for (std::size_t k = first; k < body.size(); ++k)
                if (const Span s = lineSpan(body[k].first, body[k].second);
                    s.bottom <= last.top + 0.5 && (!before || s.bottom > before->first.bottom))
                    before = std::pair{s, k};
            return before;
        };
        auto before = lineAbove();
        if (!before)
            return;
        if (!isKeptTable(table)) {
            units.push_back({before->first.top, last.bottom});
            return;
        }
        // A task's answer line goes with the box for the working above it, and both with the
        // task's last line of data, as a whole: the box's lines are lines of text too, so the
        // answer alone would keep no more than the box's last empty line with it.
        while (true) {
            const QTextCursor in(body[before->second].first);
            QTextTable* box = in.currentTable();
            if (!box || box == table || box->rows() != 1 || box->columns() != 1)
                break;
            widen(last, {frameBox(box).top(), last.bottom});
            before = lineAbove();
            if (!before)
                return;
        }
        atoms.push_back({before->first.top, last.bottom});
    }

    QAbstractTextDocumentLayout* layout;
    qreal pageHeight;
    std::array<FigureLeastScale, 3> leastScales; // by how far a figure may give way
    std::vector<Drawing> drawings;
    std::vector<Span> shrinkable; // parts with figures or boxes for the working
    std::vector<Span> spares;     // of boxes for the working, what may be left out
    mutable std::array<std::unordered_map<QString, qreal>, 3> leasts;
    std::vector<Span> lines;
    // Table rows, rows carrying on one another, checks, headings with what follows them
    std::vector<Span> atoms;
    std::vector<Span> equations; // worked ones of four rows and more, each whole
    std::vector<Span> units;     // a paragraph's first and last two lines, a figure's caption
    std::vector<Span> leads;     // a figure with its caption, a heading with the figure under it
    std::vector<Span> wholes;    // kept blocks no taller than a page
    std::vector<Span> keeps;     // steps and headed tables no taller than a page
    std::vector<Span> figures;   // with their captions, no taller than a page
    std::vector<HeaderRow> headers;
    std::vector<Span> gaps; // empty rows between the parts of a table, left out at a page cut
    std::vector<qreal> breaks;
    std::vector<Span> ordered;   // tasks and steps, whose figures stay in their place
    std::vector<qreal> starts;   // of tasks, and of headings on a sheet of tasks
    std::vector<qreal> headings; // tops
    std::vector<Span> tasks;     // kept blocks, taller than a page too
    std::vector<Span> tallTasks; // kept blocks taller than a page, their margins included
    mutable std::unordered_map<int, qreal> tops; // by the block's fragment
    mutable std::unordered_map<const QTextFrame*, QRectF> boxes;
    mutable std::map<const QTextTable*, std::map<int, CellLines>> tables;
    mutable std::map<const QTextTable*, TableRows> tableRows;
};

} // namespace

std::vector<PrintPage> cutIntoPages(const QTextDocument& document, qreal pageHeight,
                                    const FigureLeastScale& leastScale,
                                    const FigureLeastScale& taskLeastScale,
                                    const FigureLeastScale& firstLeastScale) {
    const qreal total = document.documentLayout()->documentSize().height();
    return PageCuts(document, pageHeight, leastScale, taskLeastScale, firstLeastScale).pages(total);
}

qreal printedHeight(const PrintPage& page) {
    qreal height = 0;
    for (const PrintSlice& slice : page)
        height += (slice.bottom - slice.top) * slice.scale;
    return height;
}

} // namespace app
