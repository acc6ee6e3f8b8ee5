// The room the engine reckons a figure text takes, against the ink the sheet view's renderer
// really puts down: labels in every text class, with indices, Danish letters, symbols and
// digits. The figures keep their labels apart by this reckoning, so it must cover the ink.

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

#include <string>

#include "core/palette.h"
#include "core/quantity.h"
#include "figures/svg_style.h"
#include "figures/text_extent.h"
#include "sheet/sheet_pictures.h"

namespace {

// Image pixels per figure pixel. Ink edges are found in steps of a quarter figure pixel, finer
// than the 0.75 the test allows.
constexpr int kZoom = 4;

// The ink of one text drawn at (200, 60) on a white 600 x 120 canvas, in figure pixels.
QRectF inkOf(const std::string& markup, const std::string& anchor, const std::string& classes) {
    // The canvas must hold the whole text for each anchor: 200 pixels are free to the left of the
    // anchor point and 400 to the right. Ink beyond the edge would be cut off and measured too
    // small.
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 600 120\" "
                            "width=\"600\" height=\"120\"><rect x=\"0\" y=\"0\" width=\"600\" "
                            "height=\"120\" fill=\"#ffffff\"/>" +
                            fl::svgText(200, 60, markup, anchor, classes) + "</svg>";
    QSvgRenderer renderer(app::svgForQt(svg));
    QImage image(600 * kZoom, 120 * kZoom, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is painted.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderer.render(&painter);
    painter.end();
    // The bounds start inside out, so the first ink pixel replaces all four. Pixels of gray 215 or
    // lighter, such as faint antialiasing, do not count.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 215) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // A blank picture gives a null rectangle, which the test's isValid() check turns into a
    // failure.
    if (right < 0)
        return {};
    // The last column and row belong to the ink, hence the + 1: columns 800 to 839 give a left
    // edge of 200 and a width of 10.
    return {double(left) / kZoom, double(top) / kZoom, double(right - left + 1) / kZoom,
            double(bottom - top + 1) / kZoom};
}

} // namespace

class TestFigureText : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the slot of the same name without _data once per row. The column names and
    // types must match its QFETCH lines.
    void reckonedBoxCoversTheInk_data() {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("classes");
        const auto row = [](const char* name, const std::string& markup, const char* anchor,
                            const char* classes) {
            QTest::newRow(name) << QString::fromStdString(markup) << anchor << classes;
        };
        row("value label", fl::svgEqLabel("U", 230, "V"), "start", "");
        row("found value", fl::svgEqLabel("S2", 10526, "VA"), "middle", "hl");
        row("index and comma", fl::svgEqLabel("I_F", 11.547, "A"), "end", "");
        row("muted with degrees", "φ₁ = 36,87°", "end", "angt mut");
        row("angle", "φ = −32,986°", "middle", "angt hl");
        row("tick", "200 V", "middle", "tick tbig");
        row("small tick", "−150", "end", "tick");
        row("name", "U", "start", "vname");
        row("Danish", "Primær · Sekundær", "middle", "mut");
        row("capitals", "WMWMWM", "start", "hl");
        row("smaller", fl::svgEqLabel("U_P", 1.2346e-12, "V"), "start", "s13");
        row("symbol", "3~", "middle", "sym");
        row("large", "M", "middle", "big30");
    }

    // The reckoned box is held from both sides: it must contain the ink, yet be at most 1.2 times
    // as wide plus 4. Ink 50 pixels wide allows a box of 64.
    void reckonedBoxCoversTheInk() {
        QFETCH(QString, markup);
        QFETCH(QString, anchor);
        QFETCH(QString, classes);
        const std::string text = markup.toStdString();
        const QRectF ink = inkOf(text, anchor.toStdString(), classes.toStdString());
        QVERIFY(ink.isValid());
        // The position must be the one inkOf draws at, since both rectangles are compared in the
        // same figure coordinates.
        const fl::TextBox box =
            fl::svgTextBox(200, 60, text, anchor.toStdString(), classes.toStdString());
        // Antialiasing may reach half a pixel out.
        const QString where = QStringLiteral("ink %1,%2 – %3,%4, box %5,%6 – %7,%8")
                                  .arg(ink.left())
                                  .arg(ink.top())
                                  .arg(ink.right())
                                  .arg(ink.bottom())
                                  .arg(box.left)
                                  .arg(box.top)
                                  .arg(box.right)
                                  .arg(box.bottom);
        QVERIFY2(ink.left() >= box.left - 0.75 && ink.right() <= box.right + 0.75,
                 qPrintable(where));
        QVERIFY2(ink.top() >= box.top - 0.75 && ink.bottom() <= box.bottom + 0.75,
                 qPrintable(where));
        // And not so much wider that labels are kept needlessly far apart.
        QVERIFY2(box.right - box.left <= ink.width() * 1.2 + 4, qPrintable(where));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestFigureText)
#include "tst_figure_text.moc"
