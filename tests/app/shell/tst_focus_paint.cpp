// The focus mark on the screen follows the keyboard. Tab and Shift+Tab go from link to link on
// the home page's tiles, its search hits and the formula finder's cards; after every key what
// the window shows (its backing store) is what a fresh paint of it gives, and the one frame
// drawn stands round the link Enter opens.

#include <map>
#include <memory>

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include "reference/finder_page.h"
#include "sheet/sheet_keys.h"
#include "sheet/sheet_view.h"
#include "sheet/tiles.h"
#include "shell/main_window.h"
#include "shell_fixture.h"
#include "widgets/page.h"

namespace {

// The part of w on screen, in w's coordinates: what every widget around it leaves of it.
QRect shownPart(const QWidget* w) {
    const QWidget* window = w->window();
    const QPoint at = w->mapTo(window, QPoint(0, 0));
    QRect shown(at, w->size());
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    return shown.translated(-at);
}

// What the window shows of w now, as last flushed to the screen.
QImage shownOf(QWidget* w) {
    QWidget* window = w->window();
    const QImage screen = window->screen()->grabWindow(window->winId()).toImage();
    const QRect part = shownPart(w);
    return screen.copy(part.translated(w->mapTo(window, QPoint(0, 0))))
        .convertToFormat(QImage::Format_RGB32);
}

// What the window paints afresh of the part of w on screen, the ground under w included.
QImage paintedOf(QWidget* w) {
    QWidget* window = w->window();
    return window->grab(shownPart(w).translated(w->mapTo(window, QPoint(0, 0))))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The first row where two pictures of one size differ, -1 when they are the same.
int firstDifferentRow(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 0;
    for (int y = 0; y < a.height(); ++y)
        if (memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<size_t>(a.width()) * 4) != 0)
            return y;
    return -1;
}

// The link the keyboard stands on, empty when none.
QString focusedHref(const QTextBrowser* sheet) {
    const QTextCursor cursor = sheet->textCursor();
    if (!cursor.hasSelection())
        return {};
    QTextCursor inside(sheet->document());
    inside.setPosition(cursor.selectionStart() + 1);
    return inside.charFormat().anchorHref();
}

// Lets the window repaint what the key changed and flush it, as the event loop does.
void repaint() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

class TestFocusPaint : public QObject {
    Q_OBJECT

    shelltest::Shell shell;
    std::unique_ptr<app::MainWindow> window;

    // Shows the page and waits for its fade-in to end: the screen shows it as painted then.
    void arrive(const QString& id) {
        window->navigate(id);
        repaint();
        app::Page* page = window->cachedPage(window->currentPageId());
        QVERIFY(page);
        QTRY_VERIFY(!page->graphicsEffect());
        repaint();
    }

    // Presses key count times from the focus; after each the sheet's viewport shows what it
    // paints, and a link stood on is framed (the tile round it, or its own line) and in view.
    void walkLinks(QTextBrowser* sheet, Qt::Key key, int count, QStringList& hrefs) {
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            repaint();
            // The grab of a sheet in a page scrolled from its top lands a pixel or two from
            // the backing store: the painted frames are compared while the page stands at its
            // top, where a frame left behind shows as well.
            bool moved = false;
            for (QScrollBar* bar : window->findChildren<QScrollBar*>())
                moved =
                    moved || (bar->orientation() == Qt::Vertical && bar->value() != 0 &&
                              !qobject_cast<QTextBrowser*>(bar->parentWidget()->parentWidget()));
            QWidget* now = QApplication::focusWidget();
            const QString where = QStringLiteral("%1 after %2 × %3")
                                      .arg(sheet->objectName())
                                      .arg(i + 1)
                                      .arg(key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
            // Every view of the page, the one left as well as the one reached.
            for (QTextBrowser* view : window->findChildren<QTextBrowser*>()) {
                if (moved || !view->isVisible())
                    continue;
                const int row =
                    firstDifferentRow(shownOf(view->viewport()), paintedOf(view->viewport()));
                if (row >= 0 && !qEnvironmentVariableIsEmpty("AMPELORA_SHOT_DIR")) {
                    const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
                    shownOf(view->viewport()).save(dir + "/shown-" + view->objectName() + ".png");
                    paintedOf(view->viewport())
                        .save(dir + "/painted-" + view->objectName() + ".png");
                }
                QVERIFY2(row < 0, qPrintable(QStringLiteral("%1: %2 shows stale pixels from row %3")
                                                 .arg(where, view->objectName())
                                                 .arg(row)));
            }
            if (now != sheet) {
                return;
            }
            // Come in from outside, the sheet may stand on no link yet: framed whole.
            const QString href = focusedHref(sheet);
            if (href.isEmpty())
                continue;
            hrefs << href;
            // The frame is painted where Enter acts: round the tile of the link, if it has one.
            const QTextCursor cursor = sheet->textCursor();
            QTextCursor inside(sheet->document());
            inside.setPosition(cursor.selectionStart() + 1);
            const QPoint on = sheet->cursorRect(inside).center();
            const app::TileHit tile = app::tileAt(sheet, on);
            if (!tile.rect.isNull()) {
                QCOMPARE(tile.href, href);
                const QImage shown = shownOf(sheet->viewport());
                // The frame's left edge, half way down: the accent drawn there differs from a
                // pixel just inside the tile.
                const QRect r =
                    tile.rect.toRect().translated(-shownPart(sheet->viewport()).topLeft() -
                                                  QPoint(sheet->horizontalScrollBar()->value(),
                                                         sheet->verticalScrollBar()->value()));
                const int y = std::clamp(r.center().y(), 0, shown.height() - 1);
                QVERIFY2(r.left() >= 0 && r.left() < shown.width(), qPrintable(where));
                QVERIFY2(shown.pixel(r.left() + 1, y) != shown.pixel(r.left() + 6, y),
                         qPrintable(where + ": no frame round " + href));
            }
        }
    }

private slots:
    void initTestCase() {
        shell.startInMemory();
        shell.reset();
        window = std::make_unique<app::MainWindow>();
        QVERIFY(shelltest::showActive(*window, QSize(1280, 860)));
    }

    void cleanupTestCase() { window.reset(); }

    void homeTiles() {
        arrive(QStringLiteral("hjem"));
        auto* tiles = window->findChild<QTextBrowser*>(QStringLiteral("homeTiles"));
        QVERIFY(tiles && tiles->isVisible());
        tiles->setFocus(Qt::TabFocusReason);
        repaint();
        QStringList forward;
        walkLinks(tiles, Qt::Key_Tab, 6, forward);
        QCOMPARE(forward.size(), 6);
        QStringList backward;
        walkLinks(tiles, Qt::Key_Backtab, 5, backward);
        QCOMPARE(backward.size(), 5);
        QCOMPARE(backward.first(), forward[4]);
        QCOMPARE(backward.last(), forward[0]);
        // Enter opens the link framed.
        const QString framed = focusedHref(tiles);
        QTest::keyClick(tiles, Qt::Key_Return);
        repaint();
        QVERIFY2(framed.endsWith(window->currentPageId()),
                 qPrintable(framed + " framed, opened " + window->currentPageId()));
        // The page opened by the keyboard has the keys at once, on a control of its own that
        // shows it, not on the page's frame or on a control of the page that went.
        app::Page* opened = window->cachedPage(window->currentPageId());
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(opened && focused);
        QVERIFY2(opened->widget()->isAncestorOf(focused), focused->metaObject()->className());
        QVERIFY(focused->isVisible());
    }

    // Alt+Left and the mouse's back button go where the page's back button goes, wherever the
    // focus or the mouse stands on the page; on a page without one they do nothing.
    void backKeysFollowTheBackButton() {
        window->navigate(QStringLiteral("finder"));
        repaint();
        window->navigate(QStringLiteral("ohm"));
        repaint();
        app::Page* page = window->cachedPage(QStringLiteral("ohm"));
        QVERIFY(page);
        auto* back = page->findChild<QPushButton*>(QStringLiteral("back"));
        QVERIFY(back && back->isVisible());
        // From a sheet, which would take Alt+Left for its own history.
        auto* sheet = page->findChild<QTextBrowser*>();
        QVERIFY(sheet);
        sheet->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(sheet, Qt::Key_Left, Qt::AltModifier);
        repaint();
        QCOMPARE(window->currentPageId(), QStringLiteral("finder"));
        window->navigate(QStringLiteral("ohm"));
        repaint();
        QTest::mouseClick(sheet->viewport(), Qt::BackButton);
        repaint();
        QCOMPARE(window->currentPageId(), QStringLiteral("finder"));
        // Opened from the home page: no back button, and the keys go back to the home page.
        window->navigate(QStringLiteral("hjem"));
        window->navigate(QStringLiteral("ohm"));
        repaint();
        QVERIFY(back->isHidden());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(window->currentPageId(), QStringLiteral("hjem"));
    }

    // Alt+Left goes back from a page the keyboard opened, whichever way it came in, and the
    // keys stand again where Enter was pressed: on the same tile, chip or link (the home page
    // makes its tiles anew, with the page just left among the recent ones at its top), or on
    // the menu. The way back is walked, not lengthened: a second Alt+Left goes on back.
    void backReturnsTheKeys_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("href");
        QTest::newRow("home tile") << "hjem"
                                   << "homeTiles"
                                   << "go:trefase";
        QTest::newRow("home chip") << "hjem"
                                   << "homeTiles"
                                   << "go:calc";
        QTest::newRow("finder card") << "finder"
                                     << "finder"
                                     << "go:ohm";
        QTest::newRow("menu") << "finder"
                              << "menu"
                              << "go:acdemo";
    }
    void backReturnsTheKeys() {
        QFETCH(QString, from);
        QFETCH(QString, way);
        QFETCH(QString, href);
        const QString before = QStringLiteral("formelkort");
        arrive(before);
        arrive(from);
        if (auto* finder = qobject_cast<app::FinderPage*>(window->cachedPage(from)))
            finder->setPath("dc/ohm");
        repaint();
        QWidget* origin = nullptr;
        if (way == QLatin1String("menu")) {
            auto* tree = window->findChild<QTreeWidget*>();
            QVERIFY(tree);
            QTreeWidgetItem* item = nullptr;
            for (QTreeWidgetItemIterator it(tree); *it && !item; ++it)
                if ((*it)->data(0, Qt::UserRole).toString() == href.mid(3))
                    item = *it;
            QVERIFY(item);
            item->parent()->setExpanded(true);
            tree->setFocus(Qt::TabFocusReason);
            tree->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            origin = tree;
        } else {
            auto* sheet =
                way == QLatin1String("finder")
                    ? qobject_cast<app::FinderPage*>(window->cachedPage(from))->sheetView()
                    : window->findChild<QTextBrowser*>(way);
            QVERIFY(sheet);
            sheet->setFocus(Qt::TabFocusReason);
            QVERIFY(app::tabBackToLink(sheet, {href, 0}));
            origin = sheet;
        }
        repaint();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        repaint();
        QCOMPARE(window->currentPageId(), href.mid(3));
        // The keys went on in the page opened, wherever they stand there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
        repaint();
        QCOMPARE(window->currentPageId(), from);
        QCOMPARE(QApplication::focusWidget(), origin);
        if (auto* sheet = qobject_cast<QTextBrowser*>(origin)) {
            QCOMPARE(focusedHref(sheet), href);
            QTRY_VERIFY(app::focusedLinkShown(sheet));
        }
        // The finder's own back button climbs its topics first.
        if (auto* finder = qobject_cast<app::FinderPage*>(window->cachedPage(from)))
            finder->setPath("");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
        repaint();
        QCOMPARE(window->currentPageId(), before);
    }

    void homeHits() {
        arrive(QStringLiteral("hjem"));
        auto* field = window->findChild<QLineEdit*>(QStringLiteral("homeSearch"));
        QVERIFY(field);
        field->setFocus(Qt::TabFocusReason);
        field->setText(QStringLiteral("spænding"));
        repaint();
        auto* hits = window->findChild<QTextBrowser*>(QStringLiteral("homeHits"));
        QVERIFY(hits && hits->isVisible());
        QStringList forward;
        walkLinks(hits, Qt::Key_Tab, 4, forward);
        QStringList backward;
        walkLinks(hits, Qt::Key_Backtab, 3, backward);
        QVERIFY(!forward.isEmpty());
        field->clear();
    }

    void finderCards() {
        arrive(QStringLiteral("finder"));
        auto* finder = qobject_cast<app::FinderPage*>(window->cachedPage(QStringLiteral("finder")));
        QVERIFY(finder);
        finder->setPath("ac/serie");
        repaint();
        QTextBrowser* sheet = finder->sheetView();
        sheet->setFocus(Qt::TabFocusReason);
        repaint();
        QStringList forward;
        walkLinks(sheet, Qt::Key_Tab, 8, forward);
        QStringList backward;
        walkLinks(sheet, Qt::Key_Backtab, 6, backward);
        QCOMPARE(forward.size(), 8);
    }
};

QTEST_MAIN(TestFocusPaint)
#include "tst_focus_paint.moc"
