// Tab and Shift+Tab on every page of one window: from the page's first control Tab reaches
// every control a student can see and use, each once and in reading order, leaves the page and
// comes back round to where it started; Shift+Tab walks the same round backwards. No control
// keeps the focus going round inside it, and each control, and each link of a sheet, is
// brought whole into view as the focus comes to it; the page moves only when it must. Every page is
// made once, in one window; the formula finder is walked at a topic as well, whose sheet runs far
// below the view.

#include <algorithm>
#include <memory>
#include <tuple>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QtTest>

#include "reference/finder_page.h"
#include "sheet/tiles.h"
#include "shell/main_window.h"
#include "shell/page_factory.h"
#include "shell_fixture.h"
#include "widgets/page.h"

namespace {

// Where w stands on the page as laid out, every scroll area inside the page scrolled to its
// start: a frame that scrolled on to its last control moves none of its controls in the order.
QRect placeIn(QWidget* w, QWidget* inner) {
    QPoint at;
    for (QWidget* p = w; p && p != inner; p = p->parentWidget()) {
        at += p->pos();
        if (auto* area = qobject_cast<QScrollArea*>(
                p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
            area && area->widget() == p)
            at += QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
    }
    return QRect(at, w->size());
}

// What a failure names: the kind of control, its text and where it stands on the page.
QString describe(QWidget* w, QWidget* inner) {
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        text = button->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        text = edit->placeholderText().isEmpty() ? edit->text() : edit->placeholderText();
    else if (auto* box = qobject_cast<QComboBox*>(w))
        text = box->currentText();
    const QString where =
        inner && inner->isAncestorOf(w)
            ? QStringLiteral(" at %1,%2").arg(placeIn(w, inner).x()).arg(placeIn(w, inner).y())
            : QStringLiteral(" outside the page");
    return QStringLiteral("%1 \"%2\" %3%4")
        .arg(QString::fromLatin1(w->metaObject()->className()), text.left(30), w->objectName(),
             where);
}

QStringList described(const QList<QWidget*>& widgets, QWidget* inner) {
    QStringList texts;
    for (QWidget* w : widgets)
        texts << describe(w, inner);
    return texts;
}

bool shownWithRoom(QWidget* w, QWidget* top) {
    for (QWidget* p = w; p && p != top; p = p->parentWidget())
        if (p->isHidden() || p->width() <= 0 || p->height() <= 0)
            return false;
    return true;
}

// The page's controls a student can reach: shown with room on screen, usable and taking the
// focus by Tab. A control's own parts (a spin box's field, a list's cells) are the control's;
// a scroll area counts only where nothing inside it does.
QList<QWidget*> reachable(app::Page* page) {
    QWidget* inner = page->widget();
    auto takesTab = [](QWidget* w) {
        QWidget* target = w;
        // A viewport hands its focus out to its view.
        for (QWidget* proxy = w->focusProxy(); proxy; proxy = target->focusProxy()) {
            if (!target->isAncestorOf(proxy))
                return false;
            target = proxy;
        }
        return (target->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
               !qobject_cast<QScrollBar*>(w);
    };
    QList<QWidget*> found;
    for (QWidget* w : inner->findChildren<QWidget*>()) {
        if (!shownWithRoom(w, inner) || !w->isEnabled() || !takesTab(w))
            continue;
        bool part = false;
        for (QWidget* p = w->parentWidget(); p && p != inner; p = p->parentWidget())
            part = part || (takesTab(p) && !qobject_cast<QScrollArea*>(p));
        if (!part)
            found << w;
    }
    found.removeIf([&found](QWidget* w) {
        return qobject_cast<QScrollArea*>(w) &&
               std::any_of(found.begin(), found.end(),
                           [w](QWidget* other) { return w->isAncestorOf(other); });
    });
    return found;
}

// Whether b may follow a in reading order: further along the same line, on a later line, or
// at the head of a column to the right.
bool readsAfter(QWidget* a, QWidget* b, QWidget* inner) {
    const QRect ra = placeIn(a, inner);
    const QRect rb = placeIn(b, inner);
    const bool sameLine = rb.top() <= ra.bottom() && ra.top() <= rb.bottom();
    if (rb.left() > ra.right())
        return true;
    if (sameLine)
        return rb.center().x() > ra.center().x();
    return rb.top() > ra.bottom();
}

// Whether the student sees w: all of it inside every frame around it, or, where it is larger
// than the page's view, some of it.
bool inSight(QWidget* w, const QWidget* pageView) {
    const QWidget* window = w->window();
    const QRect whole(w->mapTo(window, QPoint(0, 0)), w->size());
    QRect shown = whole;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    const bool larger = w->width() > pageView->width() || w->height() > pageView->height();
    return shown == whole || (larger && !shown.isEmpty());
}

// The link the keyboard stands on in a sheet, as a failure names it; empty when none.
QString focusedLink(const QTextBrowser* sheet) {
    const QTextCursor cursor = sheet->textCursor();
    if (!cursor.hasSelection())
        return {};
    QTextCursor inside(sheet->document());
    inside.setPosition(cursor.selectionStart() + 1);
    return inside.charFormat().anchorHref();
}

// Whether the student sees the whole of the link the keyboard stands on in a sheet: inside
// the sheet's own view and every frame around it.
bool linkInSight(const QTextBrowser* sheet) {
    const QTextCursor cursor = sheet->textCursor();
    QTextCursor start(sheet->document());
    start.setPosition(cursor.selectionStart());
    QTextCursor end(sheet->document());
    end.setPosition(cursor.selectionEnd());
    // The link's first and last letter, which may stand on two lines.
    const QRect link = sheet->cursorRect(start) | sheet->cursorRect(end);
    const QWidget* window = sheet->window();
    const QRect whole(sheet->viewport()->mapTo(window, link.topLeft()), link.size());
    QRect shown = whole;
    for (const QWidget* p = sheet->viewport(); p; p = p->parentWidget())
        shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return shown == whole;
}

// Where the focus stands on the page, in the page's column: the link the keyboard stands on in
// a sheet, else the focused control; null outside the page.
QRect focusPlace(QWidget* now, app::Page* page) {
    QWidget* inner = page->widget();
    if (!inner->isAncestorOf(now))
        return {};
    if (auto* sheet = qobject_cast<QTextBrowser*>(now); sheet && !focusedLink(sheet).isEmpty()) {
        const QTextCursor cursor = sheet->textCursor();
        QTextCursor start(sheet->document());
        start.setPosition(cursor.selectionStart());
        QTextCursor end(sheet->document());
        end.setPosition(cursor.selectionEnd());
        QRect link = sheet->cursorRect(start) | sheet->cursorRect(end);
        // A link in a tile is marked by the tile's frame, which is what shows.
        const QRectF tile = app::tileAt(sheet, link.center()).rect;
        if (!tile.isNull())
            link = tile.toAlignedRect().translated(-sheet->horizontalScrollBar()->value(),
                                                   -sheet->verticalScrollBar()->value());
        return QRect(sheet->viewport()->mapTo(inner, link.topLeft()), link.size());
    }
    return QRect(now->mapTo(inner, QPoint(0, 0)), now->size());
}

// Whether place (in the page's column) showed with the page scrolled to top: whole, or filling
// the view where it is taller.
bool shownAt(const QRect& place, int top, int height) {
    if (place.height() > height)
        return place.top() <= top && place.bottom() >= top + height - 1;
    return place.top() >= top && place.bottom() < top + height;
}

// The stops the focus passes by pressing key again and again from where it is, until it is
// back where it started (the first entry) or, with a fault, after limit presses. A sheet goes
// through its links with the same key: those count as one stop. Each stop out of the
// student's sight when the focus is on it, and each link of a sheet, is noted in unseen; each
// key that moved the page though the new stop showed already, in jumped.
QList<QWidget*> walk(Qt::Key key, int limit, bool& cameBack, app::Page* page, QStringList& unseen,
                     QStringList& jumped) {
    QWidget* start = QApplication::focusWidget();
    QList<QWidget*> passed{start};
    cameBack = false;
    for (int i = 0; i < limit; ++i) {
        const int before = page->verticalScrollBar()->value();
        QTest::keyClick(QApplication::focusWidget(), key);
        // Layouts settle between one key and the next, as they do for the student.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QWidget* now = QApplication::focusWidget();
        if (!now)
            return passed;
        const int after = page->verticalScrollBar()->value();
        if (const QRect place = focusPlace(now, page);
            after != before &&
            (place.isNull() || shownAt(place, before, page->viewport()->height())))
            jumped << QStringLiteral("%1 moved the page %2 px to %3")
                          .arg(key == Qt::Key_Tab ? "Tab" : "Shift+Tab")
                          .arg(after - before)
                          .arg(describe(now, page->widget()));
        if (!inSight(now, page->viewport()))
            unseen << describe(now, page->widget());
        if (auto* sheet = qobject_cast<QTextBrowser*>(now);
            sheet && !focusedLink(sheet).isEmpty() && !linkInSight(sheet))
            unseen << "link " + focusedLink(sheet) + " in " + describe(now, page->widget());
        if (now == start && passed.size() > 1) {
            cameBack = true;
            return passed;
        }
        if (now != passed.last())
            passed << now;
    }
    return passed;
}

} // namespace

class TestTabOrder : public QObject {
    Q_OBJECT

    shelltest::Shell shell;
    std::unique_ptr<app::MainWindow> window;

private slots:
    void initTestCase() {
        shell.startInMemory();
        shell.reset();
        window = std::make_unique<app::MainWindow>();
        window->resize(1280, 860);
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    void cleanupTestCase() { window.reset(); }

    // A sheet only to read, all of it in view, is no Tab stop: Enter and Space would do
    // nothing there.
    void readOnlySheetsAreNoStops_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("text task's story")
            << QStringLiteral("tekstopgaver") << QStringLiteral("story");
        QTest::newRow("data counts") << QStringLiteral("minedata") << QStringLiteral("dataSummary");
    }
    void readOnlySheetsAreNoStops() {
        QFETCH(QString, id);
        QFETCH(QString, sheet);
        window->navigate(id);
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        auto* view = window->cachedPage(id)->findChild<QTextBrowser*>(sheet);
        QVERIFY(view && view->isVisible());
        QVERIFY(!view->toPlainText().isEmpty());
        QVERIFY2((view->focusPolicy() & Qt::TabFocus) == 0,
                 qPrintable(describe(view, window->cachedPage(id)->widget())));
    }

    void roundEveryPage_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("topic");
        for (const std::string& id : app::pageIds())
            QTest::newRow(id.c_str()) << QString::fromStdString(id) << QString();
        // Vekselstrøm › Seriekredsløb: a column of formula cards, each with its links.
        QTest::newRow("finder ac/serie") << QStringLiteral("finder") << QStringLiteral("ac/serie");
    }

    void roundEveryPage() {
        QFETCH(QString, id);
        QFETCH(QString, topic);
        window->navigate(id);
        if (auto* finder = qobject_cast<app::FinderPage*>(window->cachedPage(id)))
            finder->setPath(topic.toStdString());
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        app::Page* page = window->cachedPage(window->currentPageId());
        QVERIFY(page);
        QWidget* inner = page->widget();
        const QList<QWidget*> controls = reachable(page);
        if (controls.isEmpty())
            QSKIP("no control on the page");

        // Into the page from its own edge, as the keys come to it from above.
        QApplication::setActiveWindow(window.get());
        page->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(page, Qt::Key_Tab);
        QWidget* first = QApplication::focusWidget();
        QVERIFY2(controls.contains(first), qPrintable(describe(first, inner)));
        QVERIFY2(inSight(first, page->viewport()), qPrintable(describe(first, inner)));
        for (QWidget* w : controls)
            QVERIFY2(placeIn(w, inner).bottom() >= placeIn(first, inner).top(),
                     qPrintable(describe(w, inner) + " stands above the first stop " +
                                describe(first, inner)));

        const int limit = 4 * static_cast<int>(window->findChildren<QWidget*>().size());
        bool cameBack = false;
        QStringList unseen;
        QStringList jumped;
        const QList<QWidget*> forward = walk(Qt::Key_Tab, limit, cameBack, page, unseen, jumped);
        QVERIFY2(cameBack,
                 qPrintable("Tab never came back; it ended on " + describe(forward.last(), inner)));
        // The page's controls in one run from the first, then the rest of the window.
        QList<QWidget*> onPage;
        for (QWidget* w : forward)
            if (inner->isAncestorOf(w))
                onPage << w;
        QCOMPARE(described(forward.mid(0, onPage.size()), inner), described(onPage, inner));
        for (QWidget* w : controls)
            QVERIFY2(onPage.contains(w), qPrintable("never reached: " + describe(w, inner)));
        for (QWidget* w : onPage)
            QVERIFY2(controls.contains(w) && onPage.count(w) == 1,
                     qPrintable("reached by mistake or twice: " + describe(w, inner)));
        for (qsizetype i = 1; i < onPage.size(); ++i)
            QVERIFY2(readsAfter(onPage[i - 1], onPage[i], inner),
                     qPrintable(describe(onPage[i], inner) + " comes after " +
                                describe(onPage[i - 1], inner)));

        // Backwards, the same round the other way.
        const QList<QWidget*> backward =
            walk(Qt::Key_Backtab, limit, cameBack, page, unseen, jumped);
        QVERIFY2(cameBack, qPrintable("Shift+Tab never came back; it ended on " +
                                      describe(backward.last(), inner)));
        QList<QWidget*> reversed{first};
        for (qsizetype i = forward.size() - 1; i > 0; --i)
            reversed << forward[i];
        QCOMPARE(described(backward, inner), described(reversed, inner));
        // Each stop and each link is brought into view as the focus comes to it.
        unseen.removeDuplicates();
        QVERIFY2(unseen.isEmpty(), qPrintable("out of sight with the focus: " + unseen.join("; ")));
        // The page moves only to bring the new stop into view.
        jumped.removeDuplicates();
        QVERIFY2(jumped.isEmpty(), qPrintable(jumped.join("; ")));

        // Into a sheet with links and straight back: the other key takes the focus back to the
        // control it came from, not on to a link.
        for (qsizetype i = 0; i < forward.size(); ++i) {
            auto* sheet = qobject_cast<QTextBrowser*>(forward[i]);
            if (!sheet || !sheet->document()->toHtml().contains("href="))
                continue;
            const QWidget* above = forward[(i + forward.size() - 1) % forward.size()];
            const QWidget* below = forward[(i + 1) % forward.size()];
            for (const auto& [from, in, out] : {std::tuple{below, Qt::Key_Backtab, Qt::Key_Tab},
                                                std::tuple{above, Qt::Key_Tab, Qt::Key_Backtab}}) {
                if (qobject_cast<const QTextBrowser*>(from))
                    continue;
                const_cast<QWidget*>(from)->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(QApplication::focusWidget(), in);
                QCOMPARE(QApplication::focusWidget(), sheet);
                QTest::keyClick(sheet, out);
                QVERIFY2(QApplication::focusWidget() == from,
                         qPrintable(QStringLiteral("%1 into %2 and %3 back came to %4 \"%5\", "
                                                   "not %6")
                                        .arg(in == Qt::Key_Tab ? "Tab" : "Shift+Tab",
                                             describe(sheet, inner),
                                             out == Qt::Key_Tab ? "Tab" : "Shift+Tab",
                                             describe(QApplication::focusWidget(), inner),
                                             focusedLink(sheet),
                                             describe(const_cast<QWidget*>(from), inner))));
            }
        }
    }
};

QTEST_MAIN(TestTabOrder)
#include "tst_tab_order.moc"
