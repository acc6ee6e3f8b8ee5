/*
 * Moves a text browser's keyboard focus among its links and scrolls by key. The focused link is
 * not stored anywhere: it is the text cursor's selection, set by standOn and read back by
 * focusedLinkRect, and Qt's own Tab goes on from it. The links are gathered from the document anew
 * in each call that needs them, so their positions hold only while the document stays unchanged.
 * To find a link again in a changed document, focusedLinkPlace notes its target and its rank from
 * the end, and standOnLink or tabBackToLink takes that note.
 */
#include "sheet/sheet_keys.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include "sheet/tab_order.h"
#include "sheet/tiles.h"

namespace app {

namespace {

// A link as the keyboard meets it: a run of text with one target, from start to end.
struct LinkRun {
    int start = 0;
    int end = 0;
    QString href;
};

// The sheet's links in document order, cut as Qt's own Tab cuts them.
std::vector<LinkRun> linkRunsOf(const QTextDocument* document) {
    std::vector<LinkRun> runs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString href = format.isAnchor() ? format.anchorHref() : QString();
            if (href.isEmpty())
                continue;
            // A change of format inside a link splits it into fragments: 10 to 14 and 14 to 20
            // with one target become a single run from 10 to 20. Links in separate blocks are not
            // joined, as the block's end takes a position between them.
            if (!runs.empty() && runs.back().end == fragment.position() && href == runs.back().href)
                runs.back().end = fragment.position() + fragment.length();
            else
                runs.push_back(
                    {fragment.position(), fragment.position() + fragment.length(), href});
        }
    return runs;
}

// Where a run of the document lies in the sheet's viewport: its first and its last letter.
QRect runRect(const QTextBrowser* sheet, int start, int end) {
    QTextCursor first(sheet->document());
    first.setPosition(start);
    QTextCursor last(sheet->document());
    last.setPosition(end);
    // For a link broken over lines the union reaches from the first line's top to the last line's
    // bottom, but its sides are only the two cursor positions.
    return sheet->cursorRect(first) | sheet->cursorRect(last);
}

// The part of w that shows on screen, in w's coordinates: what every frame around it leaves.
QRect shownPartOf(const QWidget* w) {
    const QWidget* window = w->window();
    const QPoint at = w->mapTo(window, QPoint(0, 0));
    QRect shown(at, w->size());
    // The frames are intersected in window coordinates and the result is moved back into w's. A w
    // 900 high that starts 200 above a frame 600 high shows its own rows from 200 up to 800.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return shown.translated(-at);
}

void standOn(QTextBrowser* sheet, const LinkRun* run) {
    // Without a run the fresh cursor stays at the document's start with nothing selected, so no
    // link has the focus.
    QTextCursor cursor(sheet->document());
    if (run) {
        cursor.setPosition(run->start);
        cursor.setPosition(run->end, QTextCursor::KeepAnchor);
    }
    sheet->setTextCursor(cursor);
}

} // namespace

QRect focusedLinkRect(const QTextBrowser* sheet) {
    const QTextCursor cursor = sheet->textCursor();
    if (!cursor.hasSelection())
        return {};
    QTextCursor inside(sheet->document());
    // A cursor's charFormat is that of the character before it. At the selection's start that
    // would be the text ahead of the link, so the cursor goes one position in.
    inside.setPosition(cursor.selectionStart() + 1);
    if (inside.charFormat().anchorHref().isEmpty())
        return {};
    return runRect(sheet, cursor.selectionStart(), cursor.selectionEnd());
}

bool focusedLinkShown(const QTextBrowser* sheet) {
    const QRect link = focusedLinkRect(sheet);
    // The whole link has to show; one cut by an edge counts as hidden.
    return !link.isNull() && shownPartOf(sheet->viewport()).contains(link);
}

void revealFocusedLink(QTextBrowser* sheet) {
    QRect link = focusedLinkRect(sheet);
    if (link.isNull())
        return;
    // A wide table scrolls sideways inside the sheet first.
    constexpr int room = 12;
    QScrollBar* bar = sheet->horizontalScrollBar();
    const int width = sheet->viewport()->width();
    if (bar->maximum() > bar->minimum() && (link.left() < 0 || link.right() >= width)) {
        // Leaves 12 pixels beside the link. With the bar at 100 and a width of 400, a left edge at
        // -20 moves the bar to 68, and a right edge at 429 moves it to 142.
        bar->setValue(link.left() < 0 ? bar->value() + link.left() - room
                                      : bar->value() + link.right() + 1 + room - width);
        // The scrolling moved the link in the viewport, so its place is read again.
        link = focusedLinkRect(sheet);
    }
    // A tile shows whole with its frame, not only the link's letters in it, where the page's
    // view has room for it.
    const TileHit tile = tileAt(sheet, link.center());
    // The tile's rect is in document coordinates; taking off the scroll positions brings it into
    // the viewport's, where the link's already is.
    const QRect whole = tile.rect.toAlignedRect().translated(-sheet->horizontalScrollBar()->value(),
                                                             -sheet->verticalScrollBar()->value()) |
                        link;
    const QWidget* around = sheet->parentWidget();
    while (around && !qobject_cast<const QAbstractScrollArea*>(around))
        around = around->parentWidget();
    // Without a scroll area around the sheet the height is 0, so no tile fits and the link alone
    // is brought into view. In a view 400 high, a tile of up to 376 fits with its room of 12 above
    // and below.
    const int viewHeight =
        around ? static_cast<const QAbstractScrollArea*>(around)->viewport()->height() : 0;
    bringIntoView(sheet->viewport(),
                  !tile.rect.isNull() && whole.height() + 2 * room <= viewHeight ? whole : link);
}

// Puts the focus one link outside the view, so that the next step of the walk lands on a link that
// shows.
void startLinksFromView(QTextBrowser* sheet, bool next) {
    const std::vector<LinkRun> runs = linkRunsOf(sheet->document());
    const QRect shown = shownPartOf(sheet->viewport());
    if (runs.empty() || shown.isEmpty())
        return;
    const auto count = static_cast<std::ptrdiff_t>(runs.size());
    std::ptrdiff_t stand = -1;
    if (next) {
        // The first link whose top shows or lies below; the walk goes on from the one before.
        std::ptrdiff_t first = 0;
        while (first < count &&
               runRect(sheet, runs[first].start, runs[first].end).top() < shown.top())
            ++first;
        // If links 0 and 1 start above the view, first is 2 and the walk stands on 1. If link 0
        // already qualifies, the result is -1 and the selection is cleared.
        stand = first - 1;
    } else {
        std::ptrdiff_t last = count - 1;
        while (last >= 0 &&
               runRect(sheet, runs[last].start, runs[last].end).bottom() > shown.bottom())
            --last;
        // The mirror case: with five links and only link 4 ending below the view, last is 3 and
        // the walk stands on 4. If the final link ends in view there is none after it, and the
        // selection is cleared.
        stand = last + 1 < count ? last + 1 : -1;
    }
    standOn(sheet, stand >= 0 ? &runs[static_cast<std::size_t>(stand)] : nullptr);
}

bool enterShownLink(QTextBrowser* sheet, bool next) {
    const std::vector<LinkRun> runs = linkRunsOf(sheet->document());
    const QRect shown = shownPartOf(sheet->viewport());
    const auto shows = [&](const LinkRun& run) {
        return shown.contains(runRect(sheet, run.start, run.end));
    };
    // The base of a reverse iterator points one past the element found. Hence begin() means that
    // no link shows, and a hit is reached through std::prev.
    const auto first = next ? std::ranges::find_if(runs, shows)
                            : std::ranges::find_if(runs.rbegin(), runs.rend(), shows).base();
    if (next ? first == runs.end() : first == runs.begin())
        return false;
    standOn(sheet, next ? &*first : &*std::prev(first));
    return true;
}

bool standBesideLink(QTextBrowser* sheet, int start, const QString& href, bool before) {
    const std::vector<LinkRun> runs = linkRunsOf(sheet->document());
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (runs[i].start == start && runs[i].href == href) {
            const std::size_t beside = before ? i - 1 : i + 1; // wraps past the ends
            standOn(sheet, beside < runs.size() ? &runs[beside] : nullptr);
            // True says that the link itself was found, even when it has no neighbour on that side
            // and the selection was cleared.
            return true;
        }
    return false;
}

bool scrollByKey(QTextBrowser* sheet, const QKeyEvent* event) {
    // Arrows on the keypad carry this modifier and are to count as plain keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    // A key with modifiers it has no use for leaves this as it is, and the function then returns
    // false without scrolling.
    auto action = QAbstractSlider::SliderNoAction;
    bool vertical = true;
    switch (event->key()) {
    case Qt::Key_Up:
        action = plain ? QAbstractSlider::SliderSingleStepSub : action;
        break;
    case Qt::Key_Down:
        action = plain ? QAbstractSlider::SliderSingleStepAdd : action;
        break;
    case Qt::Key_PageUp:
        action = plain ? QAbstractSlider::SliderPageStepSub : action;
        break;
    case Qt::Key_PageDown:
        action = plain ? QAbstractSlider::SliderPageStepAdd : action;
        break;
    case Qt::Key_Home:
        action =
            plain || modifiers == Qt::ControlModifier ? QAbstractSlider::SliderToMinimum : action;
        break;
    case Qt::Key_End:
        action =
            plain || modifiers == Qt::ControlModifier ? QAbstractSlider::SliderToMaximum : action;
        break;
    case Qt::Key_Space:
        action = plain                            ? QAbstractSlider::SliderPageStepAdd
                 : modifiers == Qt::ShiftModifier ? QAbstractSlider::SliderPageStepSub
                                                  : action;
        break;
    case Qt::Key_Left:
        action = plain ? QAbstractSlider::SliderSingleStepSub : action;
        vertical = false;
        break;
    case Qt::Key_Right:
        action = plain ? QAbstractSlider::SliderSingleStepAdd : action;
        vertical = false;
        break;
    default:
        break;
    }
    if (action == QAbstractSlider::SliderNoAction)
        return false;
    const auto barOf = [vertical](const QAbstractScrollArea* area) {
        return vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    };
    QScrollBar* bar = barOf(sheet);
    // A sheet with nothing to scroll in this direction passes the key outwards, to the nearest
    // scroll area around it whose bar has a range.
    for (QWidget* p = sheet->parentWidget(); bar->maximum() <= bar->minimum() && p;
         p = p->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p))
            bar = barOf(area);
    if (bar->maximum() <= bar->minimum())
        return false;
    // A bar already at its end still counts as handled: nothing moves, but the result is true.
    bar->triggerAction(action);
    return true;
}

void dropHiddenLink(QTextBrowser* sheet) {
    if (focusedLinkRect(sheet).isNull() || focusedLinkShown(sheet))
        return;
    QTextCursor cursor = sheet->textCursor();
    // Only the selection goes; the cursor keeps its position in the text.
    cursor.clearSelection();
    sheet->setTextCursor(cursor);
}

LinkPlace focusedLinkPlace(const QTextBrowser* sheet) {
    if (focusedLinkRect(sheet).isNull())
        return {};
    const int start = sheet->textCursor().selectionStart();
    const std::vector<LinkRun> runs = linkRunsOf(sheet->document());
    const auto on = std::find_if(runs.begin(), runs.end(), [start](const LinkRun& run) {
        return run.start <= start && start < run.end;
    });
    if (on == runs.end())
        return {};
    // Counts the later links with the same target: on the second of three it gives 1. Links added
    // ahead of it in a new sheet leave that number unchanged.
    const auto after = std::count_if(std::next(on), runs.end(),
                                     [&](const LinkRun& run) { return run.href == on->href; });
    return {on->href, static_cast<int>(after)};
}

bool standOnLink(QTextBrowser* sheet, const LinkPlace& place) {
    if (place.href.isEmpty())
        return false;
    const std::vector<LinkRun> runs = linkRunsOf(sheet->document());
    int seen = 0;
    // seen rises only at links with the right target, as the comparison before it guards the
    // increment. With fromEnd 1 the last such link is passed over and the one before it is taken.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        if (run->href == place.href && seen++ == place.fromEnd) {
            standOn(sheet, &*run);
            return true;
        }
    return false;
}

bool tabBackToLink(QTextBrowser* sheet, const LinkPlace& place) {
    if (!standOnLink(sheet, place))
        return false;
    revealFocusedLink(sheet);
    // From the link before it, or from nothing before the first, Tab comes to it. The sheet
    // goes on from what shows: the link before stands in view, or the walk starts there.
    const int start = sheet->textCursor().selectionStart();
    standBesideLink(sheet, start, place.href, true);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // sendEvent returns after the sheet has handled the key, so the focus can be checked right
    // away.
    QCoreApplication::sendEvent(sheet, &tab);
    const LinkPlace now = focusedLinkPlace(sheet);
    // The target alone would not do, because several links may share it; the rank tells whether
    // Tab came to the right one.
    return now.href == place.href && now.fromEnd == place.fromEnd;
}

QString linkKeysHint() {
    return QStringLiteral("Med tastaturet: Tab går fra link til link, Ctrl+Tab springer forbi "
                          "dem, og piletasterne, Page Up/Down og mellemrum ruller siden.");
}

} // namespace app
