#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextFrame>
#include <QTextTable>
#include <QVBoxLayout>
#include <QtTest>

#include "sheet/sheet_rewrite.h"
#include "sheet/sheet_view.h"
#include "sheet/tiles.h"

namespace {

const QColor accent("#2457d6");

// A text view wired to the tile helpers the way the sheet view is.
class TileBrowser : public QTextBrowser {
    Q_OBJECT

public:
    TileBrowser() {
        setOpenLinks(false);
        connect(this, &QTextBrowser::anchorClicked, this,
                [this](const QUrl& url) { emit action(url.toString()); });
    }
    QRectF hoverRect;

signals:
    void action(const QString& href);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        const QString href = app::tileClick(this, e, hoverRect);
        if (!href.isEmpty()) {
            emit action(href);
            return;
        }
        QTextBrowser::mouseReleaseEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QTextBrowser::mouseMoveEvent(e);
        app::updateTileHover(this, e->position().toPoint(), hoverRect);
    }
    void leaveEvent(QEvent* e) override {
        QTextBrowser::leaveEvent(e);
        app::clearTileHover(this, hoverRect);
    }
    void paintEvent(QPaintEvent* e) override {
        QTextBrowser::paintEvent(e);
        app::paintTileFrame(this, hoverRect, accent);
    }
};

// Row 0: two tiles; row 1: a cell with two targets and a cell without a link.
const char* grid = R"(<table cellpadding="6">
<tr><td width="200"><a href="go:a">Alfa</a></td><td width="200"><a href="go:b">Beta</a>
 igen <a href="go:b">Beta</a></td></tr>
<tr><td width="200"><a href="go:c">C</a> og <a href="go:d">D</a></td><td width="200">intet</td></tr>
</table>)";

QTextTable* firstTable(QTextDocument* document) {
    for (QTextFrame* frame : document->rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    return nullptr;
}

// A point in viewport coordinates inside cell (r, c), 8 pixels from its content's right edge,
// away from the link text at its start.
QPoint emptyPartOf(TileBrowser& view, int r, int c) {
    QTextTable* table = firstTable(view.document());
    const QTextBlock block = table->cellAt(r, c).firstCursorPosition().block();
    const QRectF rect = view.document()->documentLayout()->blockBoundingRect(block);
    return QPoint(int(rect.right()) - 8, int(rect.center().y())) -
           QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
}

// A point on the first link text of cell (r, c).
QPoint linkTextOf(TileBrowser& view, int r, int c) {
    QTextTable* table = firstTable(view.document());
    QTextCursor cursor = table->cellAt(r, c).firstCursorPosition();
    cursor.movePosition(QTextCursor::Right);
    const QRect caret = view.cursorRect(cursor);
    return caret.center();
}

// True when a pixel within two pixels left or right of p has the accent colour.
bool frameNear(const QImage& shot, QPointF p) {
    for (int dx = -2; dx <= 2; ++dx)
        if (shot.pixelColor(int(p.x()) + dx, int(p.y())).name() == accent.name())
            return true;
    return false;
}

void move(TileBrowser& view, QPoint pos) {
    QTest::mouseMove(view.viewport(), pos);
    QMouseEvent event(QEvent::MouseMove, pos, view.viewport()->mapToGlobal(pos), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &event);
}

std::unique_ptr<TileBrowser> makeView(const QString& html) {
    auto view = std::make_unique<TileBrowser>();
    view->resize(600, 300);
    view->setHtml(html);
    view->show();
    return view;
}

} // namespace

class TestTiles : public QObject {
    Q_OBJECT

private slots:
    void tileSearch() {
        auto view = makeView(QString::fromUtf8(grid));
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        const app::TileHit a = app::tileAt(view.get(), emptyPartOf(*view, 0, 0));
        QCOMPARE(a.href, QStringLiteral("go:a"));
        QVERIFY(a.rect.contains(emptyPartOf(*view, 0, 0)));
        // Two links to one target make a tile.
        const app::TileHit b = app::tileAt(view.get(), emptyPartOf(*view, 0, 1));
        QCOMPARE(b.href, QStringLiteral("go:b"));
        // Tiles of one row share their height.
        QCOMPARE(a.rect.top(), b.rect.top());
        QCOMPARE(a.rect.bottom(), b.rect.bottom());
        // Two targets, or none: no tile.
        QCOMPARE(app::tileAt(view.get(), emptyPartOf(*view, 1, 0)).href, QString());
        QVERIFY(app::tileAt(view.get(), emptyPartOf(*view, 1, 0)).rect.isNull());
        QCOMPARE(app::tileAt(view.get(), emptyPartOf(*view, 1, 1)).href, QString());
        // Outside the table.
        QCOMPARE(app::tileAt(view.get(), QPoint(590, 290)).href, QString());
        // The link under the text wins; the tile fills in elsewhere.
        QCOMPARE(app::linkAt(view.get(), linkTextOf(*view, 1, 0)), QStringLiteral("go:c"));
        QCOMPARE(app::linkAt(view.get(), emptyPartOf(*view, 0, 0)), QStringLiteral("go:a"));
        QCOMPARE(app::linkAt(view.get(), emptyPartOf(*view, 1, 1)), QString());
    }

    // A card (a table as wide as the sheet, framed by its border) is a tile up to its border:
    // its frame has all four sides in view, none past the card's edge.
    void aCardsTileEndsAtItsBorder() {
        QWidget window;
        auto* view = new app::SheetView(&window);
        (new QVBoxLayout(&window))->addWidget(view);
        view->setContent({"<h3>Formler</h3><div class=\"card\"><p><b>Ohms lov</b></p><p>Bruges til "
                          "alt, hver gang "
                          "du kender to af størrelserne.</p><p><a class=\"chip\" href=\"go:ohm\">"
                          "→ Åbn udregneren</a></p></div>",
                          {}});
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTextTable* card = firstTable(view->document());
        QVERIFY(card);
        const QTextBlock block = card->cellAt(0, 0).firstCursorPosition().block();
        const QRectF text = view->document()->documentLayout()->blockBoundingRect(block);
        const QPoint in =
            text.topLeft().toPoint() + QPoint(4, 4) -
            QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
        const app::TileHit hit = app::tileAt(view, in);
        QCOMPARE(hit.href, QStringLiteral("go:ohm"));
        const QImage shot = view->viewport()->grab().toImage();
        // The border's right side: the rightmost drawn column across the tile's middle.
        const int y = int(hit.rect.center().y()) - view->verticalScrollBar()->value();
        int border = -1;
        const QColor ground = shot.pixelColor(shot.width() - 1, y);
        for (int x = 0; x < shot.width(); ++x)
            if (std::abs(shot.pixelColor(x, y).lightness() - ground.lightness()) > 8)
                border = x;
        QVERIFY(border > shot.width() / 2);
        QVERIFY2(std::abs(hit.rect.right() - view->horizontalScrollBar()->value() - (border + 1)) <=
                     2,
                 qPrintable(QStringLiteral("tile ends at %1, border at %2, view %3 wide")
                                .arg(hit.rect.right())
                                .arg(border)
                                .arg(shot.width())));
    }

    void aNestedTableLendsItsLinkToTheOuterCell() {
        auto view = makeView(QStringLiteral(
            "<p>Vælg:</p><table><tr><td><table cellpadding=\"4\"><tr><td width=\"150\">"
            "<a href=\"go:inde\">Inde</a></td></tr></table></td></tr></table>"));
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTextTable* outer = firstTable(view->document());
        QVERIFY(outer);
        auto* inner = qobject_cast<QTextTable*>(outer->childFrames().value(0));
        QVERIFY(inner);
        const QTextBlock block = inner->cellAt(0, 0).firstCursorPosition().block();
        const QRectF rect = view->document()->documentLayout()->blockBoundingRect(block);
        // Only the outer table is searched; its cell's one target is the nested link.
        const app::TileHit hit = app::tileAt(view.get(), rect.center().toPoint());
        QCOMPARE(hit.href, QStringLiteral("go:inde"));
        QVERIFY(hit.rect.contains(rect));
    }

    void hoverAndClick() {
        auto view = makeView(QString::fromUtf8(grid));
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QSignalSpy action(view.get(), &TileBrowser::action);

        move(*view, emptyPartOf(*view, 0, 0));
        QVERIFY(!view->hoverRect.isNull());
        QCOMPARE(view->viewport()->cursor().shape(), Qt::PointingHandCursor);

        // The frame is drawn in the accent colour on the tile's edge.
        const QImage shot = view->viewport()->grab().toImage();
        QVERIFY(frameNear(shot, {view->hoverRect.left(), view->hoverRect.center().y()}));
        QVERIFY(!frameNear(shot, {view->hoverRect.left() + 20, view->hoverRect.center().y()}));

        // A right-button release goes to the browser and emits nothing.
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, emptyPartOf(*view, 0, 0));
        QCOMPARE(action.count(), 0);

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, emptyPartOf(*view, 0, 0));
        QCOMPARE(action.count(), 1);
        QCOMPARE(action.at(0).at(0).toString(), QStringLiteral("go:a"));
        QVERIFY(view->hoverRect.isNull());

        // No tile: arrow, no frame, nothing emitted.
        move(*view, emptyPartOf(*view, 1, 0));
        QVERIFY(view->hoverRect.isNull());
        QCOMPARE(view->viewport()->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, emptyPartOf(*view, 1, 0));
        QCOMPARE(action.count(), 1);
    }

    void linkTextGoesThroughTheBrowser() {
        auto view = makeView(QString::fromUtf8(grid));
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QSignalSpy action(view.get(), &TileBrowser::action);
        const QPoint onLink = linkTextOf(*view, 0, 0);
        QCOMPARE(view->anchorAt(onLink), QStringLiteral("go:a"));
        move(*view, onLink);
        QVERIFY(view->hoverRect.isNull());
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, onLink);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, onLink);
        QCOMPARE(action.count(), 1);
        QCOMPARE(action.at(0).at(0).toString(), QStringLiteral("go:a"));
    }

    void leavingAndScrolling() {
        QString html = QString::fromUtf8(grid);
        for (int i = 0; i < 40; ++i)
            html += QStringLiteral("<p>Linje %1</p>").arg(i);
        auto view = makeView(html);
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        move(*view, emptyPartOf(*view, 0, 1));
        const QRectF before = view->hoverRect;
        QVERIFY(!before.isNull());

        // Document coordinates: scrolling moves the frame on screen, not the rectangle.
        view->verticalScrollBar()->setValue(10);
        QCOMPARE(app::tileAt(view.get(), emptyPartOf(*view, 0, 1)).rect, before);
        const QImage shot = view->viewport()->grab().toImage();
        QVERIFY(frameNear(shot, {before.left(), before.center().y() - 10}));

        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(view.get(), &leave);
        QVERIFY(view->hoverRect.isNull());
    }

    void sheetViewClicksTilesAndLinks() {
        app::SheetView view;
        view.resize(600, 300);
        view.setContent({"<table cellpadding=\"6\"><tr><td width=\"200\"><a href=\"go:a\">Alfa</a>"
                         "</td><td width=\"200\"><a href=\"go:b\">Beta</a></td></tr></table>",
                         {}});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy action(&view, &app::SheetView::action);
        QTextTable* table = firstTable(view.document());
        QVERIFY(table);
        const QRectF cell = view.document()->documentLayout()->blockBoundingRect(
            table->cellAt(0, 1).firstCursorPosition().block());
        const QPoint empty(int(cell.right()) - 8, int(cell.center().y()));
        QMouseEvent moveEvent(QEvent::MouseMove, empty, view.viewport()->mapToGlobal(empty),
                              Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &moveEvent);
        QVERIFY(!view.hoverRect().isNull());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, empty);
        QCOMPARE(action.count(), 1);
        QCOMPARE(action.at(0).at(0).toString(), QStringLiteral("go:b"));
        QVERIFY(view.hoverRect().isNull());
    }

    // Tab into a sheet of tiles stops on a tile, which Enter opens, never on the sheet as a
    // whole; Shift+Tab comes in on the last link, each marked as Tab marks every link. Out
    // again the way it came.
    void tabStopsOnTilesOnly() {
        QWidget window;
        auto* before = new QPushButton(QStringLiteral("Før"), &window);
        auto* view = new app::SheetView(&window);
        auto* after = new QPushButton(QStringLiteral("Efter"), &window);
        auto* column = new QVBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(view),
                           static_cast<QWidget*>(after)})
            column->addWidget(w);
        view->setContent({grid, {}});
        window.resize(600, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto standsOn = [view] {
            const QTextCursor cursor = view->textCursor();
            if (!cursor.hasSelection())
                return QString();
            QTextCursor inside(view->document());
            inside.setPosition(cursor.selectionStart() + 1);
            return inside.charFormat().anchorHref();
        };
        QSignalSpy action(view, &app::SheetView::action);
        struct Entry {
            QPushButton* from;
            Qt::Key key;
            const char* first;
            QPushButton* out;
        };
        for (const Entry& entry : {Entry{before, Qt::Key_Tab, "go:a", before},
                                   Entry{after, Qt::Key_Backtab, "go:d", after}}) {
            entry.from->setFocus();
            QTest::keyClick(entry.from, entry.key);
            QVERIFY(view->hasFocus());
            QTRY_COMPARE(standsOn(), QLatin1String(entry.first));
            // Drawn as the link looks when Tab reaches it from its neighbour, not as text
            // selected by the mouse.
            const QImage entered = view->grab().toImage();
            const Qt::Key away = entry.key == Qt::Key_Tab ? Qt::Key_Tab : Qt::Key_Backtab;
            const Qt::Key back = away == Qt::Key_Tab ? Qt::Key_Backtab : Qt::Key_Tab;
            QTest::keyClick(view, away);
            QVERIFY(standsOn() != QLatin1String(entry.first));
            QTest::keyClick(view, back);
            QCOMPARE(standsOn(), QLatin1String(entry.first));
            QVERIFY(view->grab().toImage() == entered);
            QTest::keyClick(view, Qt::Key_Return);
            QCOMPARE(action.count(), 1);
            QCOMPARE(action.takeFirst().at(0).toString(), QLatin1String(entry.first));
            // Back the way the keys came in: the sheet had no stop before its first link.
            QTest::keyClick(view, entry.key == Qt::Key_Tab ? Qt::Key_Backtab : Qt::Key_Tab);
            QVERIFY(entry.out->hasFocus());
            view->setTextCursor(QTextCursor(view->document()));
        }
    }
};

QTEST_MAIN(TestTiles)
#include "tst_tiles.moc"
