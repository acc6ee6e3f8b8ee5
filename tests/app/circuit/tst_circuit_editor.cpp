#include <cmath>

#include <QComboBox>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSvgRenderer>

#include "circuit/circuit_store.h"
#include "circuit/partial_svg.h"
#include "kreds_fixture.h"
#include "theme/theme.h"

using namespace kredstest;

namespace {

// R1 in series with a parallel group of (R2 + R3) and R4: R2 lies in a series group inside a
// parallel group.
void nestedCircuit() {
    fl::resetCircuitState();
    fl::Circuit c = fl::newCircuit();
    fl::CNodePtr series = fl::makeGroup("S", {fl::makeNode("R"), fl::makeNode("R")});
    fl::CNodePtr parallel = fl::makeGroup("P", {series, fl::makeNode("R")});
    c.root->children.push_back(parallel);
    fl::setCurrentCircuit(c);
}

// count nodes in one row: resistors, and at the end a parallel group of two when asked.
void wideCircuit(int count, bool endsInAGroup = false) {
    fl::resetCircuitState();
    fl::Circuit c = fl::newCircuit();
    for (int i = 1; i < count - (endsInAGroup ? 3 : 0); ++i)
        c.root->children.push_back(fl::makeNode("R"));
    if (endsInAGroup)
        c.root->children.push_back(fl::makeGroup("P", {fl::makeNode("R"), fl::makeNode("R")}));
    fl::setCurrentCircuit(c);
}

struct Picture {
    std::vector<fl::HitRegion> regions;
    double width = 0;
    double height = 0;
};

Picture picture() {
    Picture p;
    fl::circuitSvg(nullptr, nullptr, &p.regions, &p.width, &p.height);
    return p;
}

const fl::HitRegion* region(const Picture& p, const std::string& label) {
    const std::string id = idOf(label);
    for (const fl::HitRegion& r : p.regions)
        if (r.id == id)
            return &r;
    return nullptr;
}

QString pressAt(app::CircuitEditor& view, QPointF at) {
    QSignalSpy spy(&view, &app::CircuitEditor::selected);
    pressOnEditor(&view, at.toPoint());
    return spy.count() == 1 ? spy.at(0).at(0).toString() : QStringLiteral("<no signal>");
}

// The widget under a point of the editor: where the mouse's events and cursor are.
QWidget* surfaceAt(app::CircuitEditor& view, QPoint at) {
    QWidget* w = view.childAt(at);
    return w ? w : &view;
}

QScrollBar* bar(app::CircuitEditor& view, Qt::Orientation orientation) {
    for (QScrollBar* b : view.findChildren<QScrollBar*>())
        if (b->orientation() == orientation)
            return b;
    return nullptr;
}

// Pixels per picture unit as the picture is drawn now.
double drawnScale(const app::CircuitEditor& view, const Picture& p) {
    return view.pictureRect().width() / p.width;
}

// The size of the sheets' figure captions, the sheets' small text, in pixels of the view.
double smallTextPixels(const QWidget& view) {
    const QRegularExpression rule(QStringLiteral("\\.figcap \\{[^}]*font-size: ([0-9.]+)pt"));
    const QRegularExpressionMatch m = rule.match(app::sheetCss());
    return m.hasMatch() ? m.captured(1).toDouble() * view.logicalDpiY() / 72.0 : 1e9;
}

// The smallest font size of the texts in the editor's picture, in picture units; a subscript
// is set smaller than its text, as in the sheets.
double smallestFont() {
    std::vector<fl::HitRegion> hits;
    const std::string svg = fl::circuitSvg(nullptr, nullptr, &hits, nullptr, nullptr);
    const QRegularExpression size(QStringLiteral("<text [^>]*font-size=\"([0-9.]+)\""));
    double least = 1e9;
    for (const QRegularExpressionMatch& m : size.globalMatch(QString::fromStdString(svg)))
        least = std::min(least, m.captured(1).toDouble());
    return least;
}

// Scrolls the picture so the node's centre is as near the middle of the view as it can be,
// then presses there and moves the mouse onto it: both find the node at that point.
void pressAfterScrolling(app::CircuitEditor& view, const Picture& p, std::size_t index) {
    const fl::HitRegion& r = p.regions[index];
    const double s = drawnScale(view, p);
    QScrollBar* sideways = bar(view, Qt::Horizontal);
    const QPointF centre((r.x + r.w / 2) * s, (r.y + r.h / 2) * s);
    if (sideways)
        sideways->setValue(static_cast<int>(centre.x() - view.width() / 2.0));
    const QPointF at(centre.x() - (sideways ? sideways->value() : 0), centre.y());
    QVERIFY2(at.x() >= 0 && at.x() < view.width(), qPrintable(QString::number(at.x())));
    QCOMPARE(pressAt(view, at), QString::fromStdString(r.id));
    QWidget* under = surfaceAt(view, at.toPoint());
    QTest::mouseMove(under, under->mapFrom(&view, at.toPoint()));
    QTRY_COMPARE(view.hoverIndex(), static_cast<int>(index));
}

} // namespace

class TestCircuitEditor : public QObject {
    Q_OBJECT

    shelltest::Shell shell;

private slots:
    void initTestCase() { shell.start(); }
    void init() { shell.reset(); }

    void clicksFindComponentsThenInnermostGroups() {
        nestedCircuit();
        app::CircuitEditor view(nullptr);
        view.resize(2000, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.refresh();
        const Picture p = picture();
        const fl::HitRegion* r2 = region(p, "R2");
        const fl::HitRegion* groupA = region(p, "A"); // the parallel group, the outer one
        QVERIFY(r2 && groupA);
        QCOMPARE(view.width() > p.width, true); // natural size: one unit is one pixel
        QCOMPARE(pressAt(view, {r2->x + r2->w / 2, r2->y + r2->h / 2}),
                 QString::fromStdString(r2->id));
        // The frame beside R2 belongs to the series group B inside A: the innermost group wins.
        const fl::HitRegion* groupB = region(p, "B");
        QVERIFY(groupB);
        QCOMPARE(pressAt(view, {groupB->x + 1, groupB->y + 1}), QString::fromStdString(groupB->id));
        QCOMPARE(pressAt(view, {groupA->x + 1, groupA->y + groupA->h - 1}),
                 QString::fromStdString(groupA->id));
        // Right and bottom edges belong to the region.
        QCOMPARE(view.hitTest({r2->x + r2->w, r2->y + r2->h}) >= 0, true);
        // Empty space: the whole circuit's area outside every frame, and right of the picture.
        QCOMPARE(pressAt(view, {2, 2}), QString());
        QCOMPARE(pressAt(view, {p.width + 50, 20}), QString());
    }

    // The picture is scaled down to the width while its labels, the group's name too, stay
    // readable; past that it scrolls sideways, and a press finds the node under the pointer at
    // every scale and scroll position: the first, a middle and the last resistor of each chain.
    void clicksFindTheNodeAtEveryScaleAndScroll_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("widthShare"); // of the picture at 100 %, 0 for 900 px
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("8 scaled down") << 8 << 0.95 << false;
        QTest::newRow("20 with a group at the smallest scale") << 20 << 0.0 << true;
        QTest::newRow("500 with a group at the smallest scale") << 500 << 0.0 << true;
    }

    void clicksFindTheNodeAtEveryScaleAndScroll() {
        QFETCH(int, count);
        QFETCH(double, widthShare);
        QFETCH(bool, scrolls);
        wideCircuit(count, scrolls);
        const Picture p = picture();
        app::CircuitEditor view(nullptr);
        view.resize(widthShare > 0 ? static_cast<int>(p.width * widthShare) : 900, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.refresh();
        QCoreApplication::processEvents();
        const double s = drawnScale(view, p);
        const double least = smallTextPixels(view) / smallestFont();
        QScrollBar* sideways = bar(view, Qt::Horizontal);
        if (scrolls) {
            QCOMPARE(s, least);
            QVERIFY(sideways && sideways->isVisible());
        } else {
            QVERIFY2(s > least && s < 1, qPrintable(QString::number(s)));
            QCOMPARE(view.pictureRect().width(), static_cast<double>(view.width()));
        }
        std::vector<std::size_t> components;
        for (std::size_t i = 0; i < p.regions.size(); ++i)
            if (!p.regions[i].group)
                components.push_back(i);
        QCOMPARE(static_cast<int>(components.size()), scrolls ? count - 1 : count);
        for (std::size_t k : {std::size_t(0), components.size() / 2, components.size() - 1})
            pressAfterScrolling(view, p, components[k]);
        // One height for the picture and the scroll bar: no blank band under it.
        QCOMPARE(view.height(), static_cast<int>(std::ceil(view.pictureRect().height())) +
                                    (scrolls ? sideways->height() : 0));
    }

    // A chain of 20 resistors on the page at the default window size: labels at least the
    // sheets' small text at 100 % and 130 % text, a sideways scroll bar inside the page, a
    // resistor chosen from the table with the keyboard is scrolled into view, and a circuit
    // pasted over the drawing starts at the left again.
    void chainOfTwentyStaysReadableOnThePage_data() {
        QTest::addColumn<double>("textScale");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("130 %") << 1.3;
    }

    void chainOfTwentyStaysReadableOnThePage() {
        QFETCH(double, textScale);
        // Set before the window is made, as after a start with that text size.
        app::setTextScale(textScale);
        app::applyTheme();
        app::MainWindow window;
        window.resize(1280, 860);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        app::KredsPage* page = open(window, "kreds");
        pasteCircuit(page, resistorsInSeries(20));
        QCoreApplication::processEvents();
        app::CircuitEditor& view = *editor(page);
        const Picture p = picture();
        const double labelPixels = smallestFont() * drawnScale(view, p);
        QVERIFY2(labelPixels >= smallTextPixels(view) - 1e-9,
                 qPrintable(QStringLiteral("%1 px").arg(labelPixels)));
        QScrollBar* sideways = bar(view, Qt::Horizontal);
        QVERIFY(sideways && sideways->isVisible() && sideways->maximum() > 0);
        QVERIFY(view.mapTo(page->viewport(), QPoint(view.width(), 0)).x() <=
                page->viewport()->width());

        // The last resistor's name button, pressed with Space: its drawing comes into view.
        const int row = rowOf(page, QStringLiteral("R20"));
        QVERIFY(row >= 0);
        shelltest::pressSpace(qobject_cast<QPushButton*>(table(page)->cellWidget(row, 0)));
        QCOMPARE(fl::currentCircuit().sel, idOf("R20"));
        const QRectF r20 = view.regionRect(QString::fromStdString(idOf("R20")));
        QVERIFY(sideways->value() > 0);
        QVERIFY2(QRectF(view.rect()).contains(r20),
                 qPrintable(QStringLiteral("%1..%2").arg(r20.left()).arg(r20.right())));
        // A click on R19 beside it, at that scroll position, chooses R19.
        clickNode(page, "R19");
        QCOMPARE(fl::currentCircuit().sel, idOf("R19"));
        // A circuit pasted in its place is shown from its start.
        pasteCircuit(page, resistorsInSeries(20));
        QCoreApplication::processEvents();
        QCOMPARE(fl::currentCircuit().sel, std::string());
        QCOMPARE(sideways->value(), 0);
    }

    // Drawn a part at a time, the picture looks as drawn whole: no text is lost at the edge of
    // the part, none is drawn twice.
    void partDrawnAloneLooksAsTheWhole() {
        nestedCircuit();
        fl::currentCircuit().src["U"] = "230";
        const std::string svg = fl::circuitSvg(nullptr, nullptr, nullptr, nullptr, nullptr);
        const Picture p = picture();
        const QRectF bounds(0, 0, p.width * 0.9, p.height * 0.9);
        // From just right of R2's name, which stands centred in its cell, so the name reaches
        // into the part from outside it.
        const fl::HitRegion* r2 = region(p, "R2");
        QVERIFY(r2);
        const QRect part(static_cast<int>((r2->x + r2->w / 2) * 0.9) + 2, 0, bounds.width() / 3,
                         bounds.height());
        auto image = [&part] {
            QImage i(part.size(), QImage::Format_ARGB32_Premultiplied);
            i.fill(Qt::white);
            return i;
        };
        QImage whole = image();
        QSvgRenderer renderer(QByteArray::fromStdString(svg));
        QPainter painter(&whole);
        painter.translate(-part.topLeft());
        renderer.render(&painter, bounds);
        painter.end();
        QImage inParts = image();
        app::PartialSvg partial;
        partial.load(svg);
        painter.begin(&inParts);
        painter.translate(-part.topLeft());
        partial.render(painter, bounds,
                       QRectF(part.x() / 0.9, 0, part.width() / 0.9, part.height() / 0.9));
        painter.end();
        QVERIFY(partial.textsDrawn() > 0);
        QCOMPARE(inParts, whole);
    }

    void preferredWidthIsCappedAt880() {
        wideCircuit(12);
        app::CircuitEditor view(nullptr);
        QCOMPARE(view.sizeHint().width(), 400);
        view.refresh();
        const Picture p = picture();
        QVERIFY(p.width > 880);
        QCOMPARE(view.sizeHint().width(), 880);
    }

    void hoverFollowsTheMouseAndLeaves() {
        nestedCircuit();
        app::CircuitEditor view(nullptr);
        view.resize(1200, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.refresh();
        const QRectF r1 = view.regionRect(QString::fromStdString(idOf("R1")));
        QTest::mouseMove(&view, r1.center().toPoint());
        QTRY_VERIFY(view.hoverIndex() >= 0);
        QCOMPARE(surfaceAt(view, r1.center().toPoint())->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(&view, QPoint(2, 2));
        QTRY_COMPARE(view.hoverIndex(), -1);
        QCOMPARE(surfaceAt(view, QPoint(2, 2))->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseMove(&view, r1.center().toPoint());
        QTRY_VERIFY(view.hoverIndex() >= 0);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&view, &leave);
        QCOMPARE(view.hoverIndex(), -1);
        // A refresh drops the highlight, since the regions change.
        QTest::mouseMove(&view, r1.center().toPoint() + QPoint(1, 0));
        QTRY_VERIFY(view.hoverIndex() >= 0);
        view.refresh();
        QCOMPARE(view.hoverIndex(), -1);
    }

    void highlightIsFainterForGroups() {
        nestedCircuit();
        app::CircuitEditor view(nullptr);
        view.resize(1200, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.refresh();
        const QRectF r1 = view.regionRect(QString::fromStdString(idOf("R1")));
        const QRectF a = view.regionRect(QString::fromStdString(idOf("A")));
        // How far the highlight moves a pixel's colour from the unlit picture.
        auto tint = [&](QPoint at) {
            QTest::mouseMove(&view, QPoint(1, 1));
            QCoreApplication::processEvents();
            const QColor before = view.grab().toImage().pixelColor(at);
            QTest::mouseMove(&view, at);
            QCoreApplication::processEvents();
            const QColor c = view.grab().toImage().pixelColor(at);
            return std::abs(c.red() - before.red()) + std::abs(c.green() - before.green()) +
                   std::abs(c.blue() - before.blue());
        };
        const int component = tint((r1.topLeft() + QPointF(3, 3)).toPoint());
        const int group = tint((a.bottomLeft() + QPointF(4, -4)).toPoint());
        QVERIFY2(component > group && group > 0,
                 qPrintable(QStringLiteral("%1 %2").arg(component).arg(group)));
    }
};

QTEST_MAIN(TestCircuitEditor)
#include "tst_circuit_editor.moc"
