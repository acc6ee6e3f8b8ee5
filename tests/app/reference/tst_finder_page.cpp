#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "core/json.h"
#include "core/store.h"
#include "reference/finder_page.h"
#include "reference_fixture.h"
#include "sheet/tab_order.h"
#include "sheet/tiles.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/stored_string.h"

namespace {

app::FinderPage* finderOf(const app::MainWindow& window, const char* id) {
    return qobject_cast<app::FinderPage*>(window.cachedPage(QString::fromLatin1(id)));
}

QStringList crumbs(app::FinderPage* page) {
    QStringList out;
    for (const reftest::Chip& chip : reftest::chipsOf(page->chipRow()))
        out << chip.text + (chip.sel ? QStringLiteral(" [sel]") : QString());
    return out;
}

// The link the keyboard stands on in the sheet, empty when none.
QString focusedHref(const app::SheetView* view) {
    const QTextCursor cursor = view->textCursor();
    if (!cursor.hasSelection())
        return {};
    QTextCursor inside(view->document());
    inside.setPosition(cursor.selectionStart() + 1);
    return inside.charFormat().anchorHref();
}

// Whether that link shows whole in the page's view.
bool focusedLinkSeen(const app::SheetView* view, const QScrollArea* page) {
    const QTextCursor cursor = view->textCursor();
    QTextCursor start(view->document());
    start.setPosition(cursor.selectionStart());
    QTextCursor end(view->document());
    end.setPosition(cursor.selectionEnd());
    const QRect link = view->cursorRect(start) | view->cursorRect(end);
    const QRect onPage(view->viewport()->mapTo(page->viewport(), link.topLeft()), link.size());
    return page->viewport()->rect().contains(onPage);
}

} // namespace

class TestFinderPage : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    void tilesLeadDownAndTheButtonBack() {
        app::MainWindow window;
        window.resize(1100, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.navigate(QStringLiteral("finder"));
        app::FinderPage* page = finderOf(window, "finder");
        QCOMPARE(crumbs(page), QStringList{"Alle emner [sel]"});

        QVERIFY(reftest::clickLink(page->sheetView(), "fm:dc"));
        QVERIFY(reftest::clickLink(page->sheetView(), "fm:dc/ohm"));
        QCOMPARE(page->currentPath(), std::string("dc/ohm"));
        QCOMPARE(app::storedString("finder_path", ""), std::string("dc/ohm"));
        QCOMPARE(crumbs(page), (QStringList{"Alle emner", "›  Jævnstrøm",
                                            "›  Ohms lov og effekt [sel]", "← Tilbage"}));
        QVERIFY(page->sheetView()->html().find("href=\"go:ohm\"") != std::string::npos);

        // A link to a level that does not exist changes nothing.
        page->sheetView()->setContent({"<p><a href=\"fm:dc/ohm/x\">x</a></p>", {}});
        QVERIFY(reftest::clickLink(page->sheetView(), "fm:dc/ohm/x"));
        QCOMPARE(page->currentPath(), std::string("dc/ohm"));
        QCOMPARE(app::storedString("finder_path", ""), std::string("dc/ohm"));

        QTest::mouseClick(reftest::chipNamed(page->chipRow(), "← Tilbage"), Qt::LeftButton);
        QCOMPARE(page->currentPath(), std::string("dc"));
        QCOMPARE(crumbs(page), (QStringList{"Alle emner", "›  Jævnstrøm [sel]", "← Tilbage"}));
        QTest::mouseClick(reftest::chipNamed(page->chipRow(), "← Tilbage"), Qt::LeftButton);
        QCOMPARE(page->currentPath(), std::string());
        QCOMPARE(crumbs(page), QStringList{"Alle emner [sel]"});
    }

    // A tile low on the page opened by Enter shows the new level from its crumbs; the keys
    // stand on its first link, in view, which the next Enter opens, at 150 % as at 100 %.
    // Alt+Left goes up again, onto the tile.
    void aLevelOpenedByTheKeysShowsItsHead_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024 × 600") << QSize(1024, 600);
        // The window on a screen of 1366 × 768 at 150 % scaling, in the pixels Qt lays out in.
        QTest::newRow("1366 × 768 at 150 %") << QSize(903, 476);
    }
    void aLevelOpenedByTheKeysShowsItsHead() {
        QFETCH(QSize, size);
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, size));
        window.navigate(QStringLiteral("finder"));
        app::FinderPage* page = finderOf(window, "finder");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        app::SheetView* view = page->sheetView();
        view->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 25 && focusedHref(view) != QLatin1String("fm:energi"); ++i)
            QTest::keyClick(view, Qt::Key_Tab);
        QCOMPARE(focusedHref(view), QStringLiteral("fm:energi"));
        QTRY_VERIFY(!shelltest::wholeInView(page, page->chipRow()));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(page->currentPath(), std::string("energi"));
        QTRY_VERIFY(shelltest::wholeInView(page, page->chipRow()));
        QVERIFY(view->hasFocus());
        QTRY_VERIFY(!focusedHref(view).isEmpty());
        const QString first = focusedHref(view);
        QVERIFY2(first.startsWith(QLatin1String("fm:energi/")) ||
                     first.startsWith(QLatin1String("go:")),
                 qPrintable(first));
        QVERIFY(focusedLinkSeen(view, page));
        QVERIFY(shelltest::wholeInView(page, page->chipRow()));
        // Marked as Tab marks it: on to the next link and back, the same.
        QTest::keyClick(view, Qt::Key_Tab);
        QTest::keyClick(view, Qt::Key_Backtab);
        QCOMPARE(focusedHref(view), first);
        // Back, as in a web browser: the level above, the keys on the tile they went down by.
        QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(page->currentPath(), std::string());
        QCOMPARE(window.currentPageId(), QStringLiteral("finder"));
        QVERIFY(view->hasFocus());
        QTRY_COMPARE(focusedHref(view), QStringLiteral("fm:energi"));
        QTRY_VERIFY(focusedLinkSeen(view, page));
    }

    // Vekselstrøm › Seriekredsløb by keyboard alone: every link Tab comes to is scrolled into
    // view; the keys that scroll move the page and leave a link scrolled away, so Enter opens
    // only what shows; Ctrl+Tab leaves the links at once; back from a formula, the page stands
    // where the student left it, on the same link.
    void aTopicGoesByKeyboardWithTheEye() {
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
        window.navigate(QStringLiteral("finder"));
        app::FinderPage* page = finderOf(window, "finder");
        page->setPath("ac/serie");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        app::SheetView* view = page->sheetView();
        QScrollBar* bar = page->verticalScrollBar();
        // The column takes the sheet's height once its layouts have settled.
        QTRY_VERIFY(bar->maximum() > 2 * bar->pageStep());

        view->setFocus(Qt::TabFocusReason);
        // Link after link down the sheet, none skipped back or passed twice.
        int at = -1;
        // A card is one link, so the sheet holds a dozen or so.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(view, Qt::Key_Tab);
            QVERIFY(view->hasFocus());
            QVERIFY(view->textCursor().selectionStart() > at);
            at = view->textCursor().selectionStart();
            QVERIFY2(focusedLinkSeen(view, page), qPrintable(focusedHref(view)));
            // A card holding the link is framed whole, its right side too: within the view.
            const app::TileHit tile = app::tileAt(view, view->cursorRect().center());
            const int textRight =
                view->viewport()->width() - int(view->document()->documentMargin());
            QVERIFY2(tile.rect.isNull() ||
                         tile.rect.right() - view->horizontalScrollBar()->value() <= textRight,
                     qPrintable(QStringLiteral("%1 ends at %2 in %3")
                                    .arg(focusedHref(view))
                                    .arg(tile.rect.right())
                                    .arg(textRight)));
        }
        QVERIFY2(bar->value() > 0, "the page never scrolled with the links");

        // The keys that scroll, on the focused sheet.
        bar->setValue(0);
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int want; // -1: the end
        } keys[] = {
            {Qt::Key_PageDown, Qt::NoModifier, bar->pageStep()},
            {Qt::Key_Down, Qt::NoModifier, bar->pageStep() + bar->singleStep()},
            {Qt::Key_Up, Qt::NoModifier, bar->pageStep()},
            {Qt::Key_Space, Qt::NoModifier, 2 * bar->pageStep()},
            {Qt::Key_Space, Qt::ShiftModifier, bar->pageStep()},
            {Qt::Key_PageUp, Qt::NoModifier, 0},
            {Qt::Key_End, Qt::NoModifier, -1},
            {Qt::Key_Home, Qt::NoModifier, 0},
        };
        for (const auto& k : keys) {
            QTest::keyClick(view, k.key, k.modifiers);
            QCOMPARE(bar->value(), k.want < 0 ? bar->maximum() : k.want);
        }

        // A link scrolled out of sight is left: Enter opens nothing, Tab goes on from the view.
        QTest::keyClick(view, Qt::Key_Tab);
        const QString top = focusedHref(view);
        QVERIFY(!top.isEmpty());
        QTest::keyClick(view, Qt::Key_End);
        QVERIFY(focusedHref(view).isEmpty());
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(window.currentPageId(), QStringLiteral("finder"));
        QTest::keyClick(view, Qt::Key_Tab);
        const QString seen = focusedHref(view);
        QVERIFY(seen.startsWith(QLatin1String("go:")) && seen != top);
        QVERIFY(focusedLinkSeen(view, page));
        const int place = bar->value();

        // Enter opens the link in view; back, the page is where it was, on the same link.
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(window.currentPageId(), seen.mid(3));
        auto* back =
            window.cachedPage(seen.mid(3))->findChild<QPushButton*>(QStringLiteral("back"));
        QVERIFY(back && back->isVisible());
        back->setFocus(Qt::TabFocusReason);
        QTest::keyClick(back, Qt::Key_Space);
        QCOMPARE(window.currentPageId(), QStringLiteral("finder"));
        QCOMPARE(bar->value(), place);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view));
        QCOMPARE(focusedHref(view), seen);
        QVERIFY(focusedLinkSeen(view, page));

        // Ctrl+Tab leaves the links in one key, Ctrl+Shift+Tab comes back to the sheet.
        QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(QApplication::focusWidget() != view);
        QVERIFY(!page->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget()->mapTo(page->widget(), QPoint(0, 0)).y() >
                    view->mapTo(page->widget(), QPoint(0, 0)).y());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view));
    }

    // One stop for each thing that acts: the crumb of the level shown is where the student
    // stands, no link; those above it lead up, and the keys go on from where they stood.
    void onlyTheCrumbsAboveTheLevelShownAreTabStops() {
        app::MainWindow window;
        QVERIFY(shelltest::showActive(window, QSize(1280, 860)));
        window.navigate(QStringLiteral("finder"));
        app::FinderPage* page = finderOf(window, "finder");
        const auto stops = [page] {
            QStringList names;
            for (const QWidget* stop : app::tabStops(page->chipRow()))
                names << qobject_cast<const QPushButton*>(stop)->text();
            return names;
        };
        QCOMPARE(stops(), QStringList());
        page->setPath("dc/ohm");
        // The new chips show once the events in hand are done.
        QTRY_COMPARE(stops(), (QStringList{"Alle emner", "›  Jævnstrøm", "← Tilbage"}));

        // Up by a crumb from the keys: they stay on a link of the row.
        QPushButton* up = reftest::chipNamed(page->chipRow(), "›  Jævnstrøm");
        up->setFocus(Qt::TabFocusReason);
        QTest::keyClick(up, Qt::Key_Space);
        QCOMPARE(page->currentPath(), std::string("dc"));
        QTRY_COMPARE(stops(), (QStringList{"Alle emner", "← Tilbage"}));
        QVERIFY(QApplication::focusWidget());
        QVERIFY(page->chipRow()->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(stops().contains(qobject_cast<QPushButton*>(QApplication::focusWidget())->text()));

        // At the top the row holds no link: the keys go to the sheet, on the tile they came
        // up from.
        QPushButton* top = reftest::chipNamed(page->chipRow(), "Alle emner");
        top->setFocus(Qt::TabFocusReason);
        QTest::keyClick(top, Qt::Key_Space);
        QCOMPARE(page->currentPath(), std::string());
        QCOMPARE(stops(), QStringList());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page->sheetView()));
        QTRY_COMPARE(focusedHref(page->sheetView()), QStringLiteral("fm:dc"));
    }

    void eachVariantReopensAtItsOwnLevel() {
        {
            app::MainWindow window;
            window.navigate(QStringLiteral("finder"));
            finderOf(window, "finder")->setPath("ac");
            window.navigate(QStringLiteral("udregnere"));
            app::FinderPage* calculators = finderOf(window, "udregnere");
            QCOMPARE(calculators->currentPath(), std::string());
            calculators->setPath("dc/ohm");
            QVERIFY(calculators->sheetView()->html().find(
                        "<h3 class=\"sh\">Udregnere <span class=\"crumb\">(") != std::string::npos);
        }
        app::MainWindow window;
        window.navigate(QStringLiteral("finder"));
        window.navigate(QStringLiteral("udregnere"));
        QCOMPARE(finderOf(window, "finder")->currentPath(), std::string("ac"));
        QCOMPARE(finderOf(window, "udregnere")->currentPath(), std::string("dc/ohm"));
    }

    void aStoredPathNamingNoGroupShowsTheRootAndStays() {
        fl::KeyValueStore::instance().set("finder_path", fl::JsonValue("dc/"));
        app::MainWindow window;
        window.navigate(QStringLiteral("finder"));
        app::FinderPage* page = finderOf(window, "finder");
        QCOMPARE(page->currentPath(), std::string());
        QCOMPARE(crumbs(page), QStringList{"Alle emner [sel]"});
        QCOMPARE(app::storedString("finder_path", ""), std::string("dc/"));
    }
};

QTEST_MAIN(TestFinderPage)
#include "tst_finder_page.moc"
