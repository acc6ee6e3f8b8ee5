// How sheet figures are drawn: the halo copies under labels that cover nothing are left out,
// and a wide figure in a frame of its own is drawn a strip at a time. Either way the figure must
// come out as it was drawn whole, with every halo.

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "circuit/circuit_keys.h"
#include "circuit/circuit_model.h"
#include "circuit/circuit_picture.h"
#include "core/palette.h"
#include "figures/svg_style.h"
#include "sheet/figure_canvas.h"
#include "sheet/figure_halos.h"
#include "sheet/figure_svg.h"
#include "sheet/sheet_pictures.h"
#include "theme/theme.h"

namespace {

std::string figure(const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 300 100\" width=\"300\" "
           "height=\"100\">" +
           body + "</svg>";
}

// A label at (150, 50), its halo under it.
std::string label() {
    return fl::svgText(150, 50, "U<tspan dy=\"4\" font-size=\"11\">R1</tspan> = 5,67 V", "middle",
                       "");
}

qsizetype halos(const QByteArray& svg) {
    return svg.count("stroke-width=\"4\"");
}

// Twenty-four resistors in series, each with its value: a circuit far wider than a sheet.
std::string wideCircuit() {
    fl::Circuit c;
    c.root = std::make_shared<fl::CNode>();
    c.root->kind = "S";
    c.root->id = "root";
    c.root->isGroup = true;
    fl::ValuesMap values{{"U", 230}};
    for (int i = 1; i <= 24; ++i) {
        auto r = std::make_shared<fl::CNode>();
        r->kind = "R";
        r->id = "n" + std::to_string(i);
        c.root->children.push_back(r);
        values["R" + std::to_string(i)] = 10.0 * i;
    }
    fl::setCurrentCircuit(c);
    fl::renumberCircuit();
    const std::set<std::string> given{"U"};
    return fl::circuitSvg(&values, &given, nullptr, nullptr, nullptr);
}

// The figure drawn by Qt's renderer as it is, every halo with it, at its own size.
QImage drawnAsItIs(const std::string& svg) {
    QSvgRenderer renderer(app::svgForQt(svg));
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), renderer.defaultSize()));
    return image;
}

bool clear(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != 0)
                return false;
    return true;
}

// A run drawn on a thread of its own, as a frame has it drawn on the worker.
app::FigureCanvas::Drawn drawnElsewhere(app::FigureCanvas::Run run) {
    app::FigureCanvas::Drawn drawn;
    std::thread([&] { drawn = app::FigureCanvas::drawRun(std::move(run)); }).join();
    return drawn;
}

// Every strip crossing part, drawn elsewhere run by run.
void drawAway(app::FigureCanvas& canvas, const QRect& part) {
    for (app::FigureCanvas::Run run = canvas.nextRun(part); !run.isEmpty();
         run = canvas.nextRun(part))
        canvas.takeRun(drawnElsewhere(std::move(run)));
}

// The largest difference in any colour between the two drawings laid on the panel.
int onThePanel(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 256;
    const QColor panel = app::toColor(fl::palette().panel);
    QImage shownA(a.size(), QImage::Format_RGB32), shownB(b.size(), QImage::Format_RGB32);
    shownA.fill(panel);
    shownB.fill(panel);
    QPainter(&shownA).drawImage(0, 0, a);
    QPainter(&shownB).drawImage(0, 0, b);
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = shownA.pixel(x, y), q = shownB.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

} // namespace

class TestFigureDrawing : public QObject {
    Q_OBJECT

private slots:
    void init() {
        app::setThemeMode(1);
        app::clearFigureImages();
    }
    void cleanupTestCase() { app::setThemeMode(0); }

    void haloGoesWhereNothingWasDrawnUnderIt_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("kept");
        const auto row = [](const char* name, const std::string& body, bool kept) {
            QTest::newRow(name) << QString::fromStdString(body) << kept;
        };
        const std::string wire = "<line stroke=\"#000000\" stroke-width=\"2\" x1=\"0\" y1=\"48\" "
                                 "x2=\"300\" y2=\"48\"/>";
        row("alone", label(), false);
        row("wire drawn before, through it", wire + label(), true);
        row("wire drawn after it", label() + wire, false);
        row("wire drawn before, well below",
            "<line stroke=\"#000000\" stroke-width=\"2\" x1=\"0\" y1=\"90\" x2=\"300\" "
            "y2=\"90\"/>" +
                label(),
            false);
        row("box under it",
            "<rect fill=\"#eeeeee\" x=\"100\" y=\"30\" width=\"100\" "
            "height=\"40\"/>" +
                label(),
            true);
        row("filled shape under it",
            "<polygon fill=\"#e7edfc\" points=\"20,50 150,95 280,50 150,5\"/>" + label(), true);
        row("filled shape beside it",
            "<polygon fill=\"#e7edfc\" points=\"0,0 30,0 30,100 0,100\"/>" + label(), false);
        row("outlined box around it",
            "<rect fill=\"none\" stroke=\"#000000\" stroke-dasharray=\"4 4\" x=\"20\" y=\"5\" "
            "width=\"260\" height=\"90\" rx=\"8\"/>" +
                label(),
            false);
        row("side of an outlined box through it",
            "<rect fill=\"none\" stroke=\"#000000\" x=\"150\" y=\"5\" width=\"100\" "
            "height=\"90\"/>" +
                label(),
            true);
        row("box that paints nothing",
            "<rect fill=\"none\" stroke=\"none\" x=\"100\" y=\"30\" width=\"100\" "
            "height=\"40\"/>" +
                label(),
            false);
        row("text under it", fl::svgText(150, 46, "abcdef", "middle", "glab") + label(), true);
        row("the same text twice, the second under it",
            "<text x=\"40\" y=\"52\" font-family=\"serif\" font-size=\"15\">5,67</text>"
            "<text x=\"150\" y=\"52\" font-family=\"serif\" font-size=\"15\">5,67</text>" +
                label(),
            true);
        row("path, not placed", "<path d=\"M0 90h10\" stroke=\"#000000\"/>" + label(), true);
        row("moved group, not placed",
            "<g transform=\"translate(0 200)\"><line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"/></g>" +
                label(),
            true);
    }
    void haloGoesWhereNothingWasDrawnUnderIt() {
        QFETCH(QString, body);
        QFETCH(bool, kept);
        const std::string svg = figure(body.toStdString());
        const QByteArray full = app::svgForQt(svg);
        QCOMPARE(halos(full), 1);
        QCOMPARE(halos(app::withoutIdleHalos(full)), kept ? 1 : 0);
        // Laid on the panel, the figure looks as it did with its halo.
        QVERIFY(onThePanel(drawnAsItIs(svg), app::renderFigureImage(svg, 1)) <= 4);
    }

    // A whole circuit, light and dark: its labels stand clear of the wires and lose their halos,
    // and the drawing differs from the one with them by no more than rounding at letter edges.
    void circuitLooksTheSameWithoutIdleHalos() {
        for (const int mode : {1, 2}) {
            app::setThemeMode(mode);
            const std::string svg = wideCircuit();
            const QByteArray full = app::svgForQt(svg);
            QVERIFY(halos(full) >= 48);
            QVERIFY(halos(app::withoutIdleHalos(full)) < halos(full) / 4);
            QVERIFY(onThePanel(drawnAsItIs(svg), app::renderFigureImage(svg, 1)) <= 4);
        }
    }

    void canvasDrawsWhatItShowsAsTheWholeFigure_data() {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("width");
        QTest::newRow("own size") << 1.0 << 0;
        QTest::newRow("1346 wide") << 1.0 << 1346;
        QTest::newRow("1346 wide, ratio 1.25") << 1.25 << 1346;
        QTest::newRow("900 wide, ratio 2") << 2.0 << 900;
    }
    void canvasDrawsWhatItShowsAsTheWholeFigure() {
        QFETCH(double, ratio);
        QFETCH(int, width);
        const std::string svg = wideCircuit();
        const QImage whole = app::renderFigureImage(svg, ratio, width);
        const QSize size = (QSizeF(whole.size()) / ratio).toSize();
        app::FigureCanvas canvas(svg, ratio, width);
        // The first view: the rest is still clear.
        const QImage& first = canvas.shown(QRect(0, 0, 300, size.height()));
        QCOMPARE(first.size(), whole.size());
        QCOMPARE(first.devicePixelRatio(), ratio);
        const int edge = int(std::ceil(300 * ratio));
        QCOMPARE(first.copy(0, 0, edge, first.height()), whole.copy(0, 0, edge, whole.height()));
        QVERIFY(clear(first, QRect(first.width() - 20, 0, 20, first.height())));
        const QImage firstView = first; // as it is before the rest is drawn
        // Then scrolled about, far end first, in narrow bits: strip by strip the same pixels.
        for (int x = size.width(); x > -100; x -= 157)
            canvas.shown(QRect(x, 10, 61, 40));
        QCOMPARE(canvas.shown(QRect(QPoint(0, 0), size)), whole);

        // Drawn elsewhere, as a frame has it drawn: its first run reads the figure there, and
        // nothing is read or drawn here until that run is in. Two frames showing it may ask at
        // once: the reading taken in first is kept, and the second run adds nothing.
        app::FigureCanvas away(svg, ratio, width);
        const QRect view(0, 0, 300, size.height());
        app::FigureCanvas::Run reading = away.nextRun(view);
        app::FigureCanvas::Run readingToo = away.nextRun(view);
        QVERIFY(!reading.isEmpty() && !away.isRead() && !away.covers(view));
        QVERIFY(away.drawnSoFar().isNull());
        away.takeRun(drawnElsewhere(std::move(reading)));
        QVERIFY(away.isRead() && away.covers(view));
        QCOMPARE(away.drawnSoFar(), firstView);
        away.takeRun(drawnElsewhere(std::move(readingToo)));
        QCOMPARE(away.drawnSoFar(), firstView);
        for (int x = size.width(); x > -100; x -= 157)
            drawAway(away, QRect(x, 10, 61, 40));
        QVERIFY(away.covers(QRect(QPoint(0, 0), size)));
        QCOMPARE(away.drawnSoFar(), whole);
    }

    // A drawing from a reading unlike the canvas's (its indices sized for another screen) is
    // left out, and its strips drawn again from the canvas's own.
    void canvasKeepsOneReading() {
        std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1400\" height=\"60\">";
        for (int x = 40; x < 1400; x += 160)
            svg += "<text x=\"" + std::to_string(x) +
                   "\" y=\"30\" font-family=\"Segoe UI\" font-size=\"9\">I<tspan dy=\"4\" "
                   "font-size=\"11\">R1</tspan></text>";
        svg += "</svg>";
        const double least = app::leastFigureIndex();
        QVERIFY(app::svgForQt(svg, least) != app::svgForQt(svg, least / 2));
        app::FigureCanvas canvas(svg, 1, 0);
        const QRect left(0, 0, 300, 60), right(1100, 0, 300, 60);
        drawAway(canvas, right);
        app::FigureCanvas::Run other;
        other.unread =
            std::make_shared<const app::FigureSource>(app::FigureSource{svg, 1, 0, least / 2});
        other.part = left;
        canvas.takeRun(drawnElsewhere(std::move(other)));
        QVERIFY(!canvas.covers(left));
        drawAway(canvas, left);
        app::FigureCanvas atOnce(svg, 1, 0);
        (void)atOnce.shown(right);
        QCOMPARE(canvas.drawnSoFar(), atOnce.shown(left));
    }

    // Without a size of its own a figure is as large as what it draws, as Qt measures it.
    void canvasOfAFigureWithoutASize() {
        const std::string svg = "<svg><line stroke=\"#000000\" x1=\"3\" y1=\"4\" x2=\"90\" "
                                "y2=\"30\"/>" +
                                label() + "</svg>";
        const QImage whole = app::renderFigureImage(svg, 1);
        QVERIFY(whole.width() < 300 && whole.height() < 100);
        app::FigureCanvas canvas(svg, 1, 0);
        QCOMPARE(canvas.shown(QRect(QPoint(0, 0), whole.size())), whole);
    }

    void canvasIsKeptPerFigure() {
        const std::string svg = wideCircuit();
        const auto canvas = app::figureCanvas(svg, 1, 1346);
        QCOMPARE(app::figureCanvas(svg, 1, 1346), canvas);
        QVERIFY(app::figureCanvas(svg, 1, 900) != canvas);
        QVERIFY(app::figureCanvas(svg, 2, 1346) != canvas);
        QVERIFY(app::figureCanvas(figure(label()), 1, 1346) != canvas);
        app::clearFigureImages();
        QVERIFY(app::figureCanvas(svg, 1, 1346) != canvas);
    }
};

QTEST_MAIN(TestFigureDrawing)
#include "tst_figure_drawing.moc"
