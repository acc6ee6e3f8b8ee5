#include <cmath>

#include <QSignalSpy>

#include "circuit/circuit_store.h"
#include "kreds_fixture.h"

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

// count resistors in one row: a picture wider than 880 units.
void wideCircuit(int count) {
    fl::resetCircuitState();
    fl::Circuit c = fl::newCircuit();
    for (int i = 1; i < count; ++i)
        c.root->children.push_back(fl::makeNode("R"));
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
    QTest::mouseClick(&view, Qt::LeftButton, {}, at.toPoint());
    return spy.count() == 1 ? spy.at(0).at(0).toString() : QStringLiteral("<no signal>");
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

    void narrowWidgetScalesThePictureDown() {
        nestedCircuit();
        app::CircuitEditor view(nullptr);
        view.refresh();
        const Picture p = picture();
        view.resize(static_cast<int>(p.width / 2), 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.pictureRect().width(), std::floor(p.width / 2));
        const fl::HitRegion* r4 = region(p, "R4");
        QVERIFY(r4);
        const double scale = view.pictureRect().width() / p.width;
        QCOMPARE(pressAt(view, {(r4->x + r4->w / 2) * scale, (r4->y + r4->h / 2) * scale}),
                 QString::fromStdString(r4->id));
        // Unscaled coordinates would land elsewhere.
        QCOMPARE(view.regionRect(QString::fromStdString(r4->id)).width(), r4->w * scale);
        // One height for the real width: no blank band under the scaled picture.
        QCOMPARE(view.height(), static_cast<int>(std::ceil(view.pictureRect().height())));
    }

    void preferredSizeIsCappedAt880() {
        wideCircuit(12);
        app::CircuitEditor view(nullptr);
        QCOMPARE(view.sizeHint(), QSize(400, 200));
        view.refresh();
        const Picture p = picture();
        QVERIFY(p.width > 880);
        QCOMPARE(view.sizeHint().width(), 880);
        QCOMPARE(view.sizeHint().height(), static_cast<int>(std::ceil(880 * p.height / p.width)));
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
        QCOMPARE(view.cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(&view, QPoint(2, 2));
        QTRY_COMPARE(view.hoverIndex(), -1);
        QCOMPARE(view.cursor().shape(), Qt::ArrowCursor);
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
