#include <functional>
#include <stdexcept>

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QMimeData>
#include <QRawFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QtTest>

#include "core/expr.h"
#include "core/palette.h"
#include "core/sheet_images.h"
#include "formula_lines.h"
#include "settle.h"
#include "sheet/figure_canvas.h"
#include "sheet/figure_drawer.h"
#include "sheet/figure_frames.h"
#include "sheet/formula_typesetter.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"

namespace {

// Exposes the resource loader the document calls, and what it keeps drawn.
struct View : app::SheetView {
    using app::SheetView::imageCache;
    using app::SheetView::loadResource;
};

std::string svg(int w, int h) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\"><rect width=\"10\" height=\"10\"/></svg>";
}

std::string step(const std::string& title) {
    return "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">1</span>" + title +
           "</p><p>x</p></div>";
}

const std::string kSpoiler =
    "<div class=\"spoiler\"><div class=\"facit\">SVAR</div></div><div class=\"spoiler-alt\">"
    "SKJULT</div>";

} // namespace

class TestSheetView : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { app::setTextScale(1.0); }

    void producerRunsAtOnceAndOnRefresh() {
        app::SheetView view;
        int runs = 0;
        QSignalSpy changed(&view, &app::SheetView::contentChanged);
        view.setProvider([&] {
            ++runs;
            fl::addSheetFigure(svg(100, 50));
            return "<p>run " + std::to_string(runs) + "</p>";
        });
        QCOMPARE(runs, 1);
        QCOMPARE(view.html(), std::string("<p>run 1</p>"));
        QCOMPARE(view.images().figures.size(), std::size_t(1));
        view.refresh();
        QCOMPARE(runs, 2);
        QCOMPARE(view.html(), std::string("<p>run 2</p>"));
        // A fresh registry each time: still one figure.
        QCOMPARE(view.images().figures.size(), std::size_t(1));
        QCOMPARE(changed.count(), 2);

        // An empty producer keeps the sheet on show, and refresh then does nothing.
        view.setProvider({});
        QCOMPARE(view.html(), std::string("<p>run 2</p>"));
        view.refresh();
        QCOMPARE(runs, 2);
        QCOMPARE(changed.count(), 2);
    }

    void directContentHasNoProducer() {
        app::SheetView view;
        view.setContent({"<p>fast</p>", {}});
        view.refresh();
        QCOMPARE(view.html(), std::string("<p>fast</p>"));
        QVERIFY(view.toPlainText().contains("fast"));
    }

    void failingProducerShowsItsMessage() {
        app::SheetView view;
        view.setContent({"<p>gammel</p>", {}});
        view.setProvider(
            []() -> std::string { throw std::runtime_error("mangler R <1> & \"x\""); });
        QCOMPARE(view.html(),
                 std::string("<div class=\"msg bad\">mangler R &lt;1> &amp; \"x\"</div>"));
        QVERIFY(view.toPlainText().contains("mangler R <1> & \"x\""));
        QVERIFY(view.images().figures.empty());
        view.refresh(); // runs the failing producer again without throwing
        QVERIFY(view.provider());
        view.setProvider([]() -> std::string { throw 42; });
        QVERIFY(view.html().find("msg bad") != std::string::npos);
    }

    void stepModeShowsTheLeadingKnownSteps() {
        app::SheetView view;
        view.setStepMode(true);
        const std::string four = step(" Det kender vi") + step("Det skal findes") +
                                 step("Strømmen") + step("Effekten") + kSpoiler;
        view.setContent({four, {}});
        QCOMPARE(view.totalSteps(), 4);
        QCOMPARE(view.shownSteps(), 2);
        QString shown = view.composeHtml();
        QCOMPARE(shown.count("class=\"stept\""), 2);
        QVERIFY(shown.contains("SKJULT") && !shown.contains("SVAR"));
        view.revealSteps(view.shownSteps() + 2); // two presses of "Vis næste trin"
        shown = view.composeHtml();
        QCOMPARE(shown.count("class=\"stept\""), 4);
        QVERIFY(shown.contains("SVAR") && !shown.contains("SKJULT"));
        QVERIFY(view.toPlainText().contains("SVAR"));

        struct Case {
            std::string html;
            int shown;
        };
        const Case cases[] = {
            {step("Strømmen") + step("Det skal findes"), 0},
            {step("\tDet kender"), 1},
            {"<div class=\"step\">Det kender</div>" + step("Det kender"), 0},
            {step("Det kend"), 0},
        };
        for (const Case& c : cases) {
            view.setContent({c.html, {}});
            QCOMPARE(view.shownSteps(), c.shown);
        }
        // Without steps the answers are shown, step mode or not.
        view.setContent({kSpoiler, {}});
        QVERIFY(view.composeHtml().contains("SVAR"));
        view.setStepMode(false);
        view.setContent({step("Strømmen") + kSpoiler, {}});
        QCOMPARE(view.shownSteps(), 0);
        QVERIFY(view.composeHtml().contains("SVAR"));
    }

    void heightFollowsTheContent() {
        app::SheetView view;
        view.resize(400, 100);
        view.setProvider([] { return std::string(); });
        const int empty = view.height();
        QCOMPARE(empty, int(std::ceil(view.document()->size().height())) + 4);
        view.setProvider([] { return std::string("<p>a</p><p>b</p><p>c</p><p>d</p>"); });
        QVERIFY(view.height() > empty);
        QSignalSpy changed(&view, &app::SheetView::contentChanged);
        view.clear();
        QCOMPARE(view.height(), 0);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!view.provider());
        QVERIFY(view.html().empty());
    }

    void aSheetThatIsOneCardIsFramedByTheDocument() {
        struct Case {
            const char* html;
            bool framed;
            const char* text;
        };
        // In turn on one view, so that a plain sheet after a card shows the frame gone again.
        const Case cases[] = {
            {"<div class=\"card sheet\"><h2>T</h2><p>a</p></div>", true, "T a"},
            {"<p>x</p>", false, "x"},
            {" <div class=\"card\"><p>x</p></div>\n", true, "x"},
            {"<div class=\"card\"><p>x</p></div><p>y</p>", false, "x y"},
            {"<div class=\"card\">a</div><div class=\"card\">b</div>", false, "a b"},
        };
        app::SheetView view;
        view.resize(400, 100);
        for (const Case& c : cases) {
            view.setProvider([&c] { return std::string(c.html); });
            const QTextFrameFormat frame = view.document()->rootFrame()->frameFormat();
            QCOMPARE(frame.border(), c.framed ? 1.0 : 0.0);
            QCOMPARE(frame.padding(), c.framed ? 14.0 : 0.0);
            QCOMPARE(frame.background(),
                     c.framed ? QBrush(app::toColor(fl::palette().panel)) : QBrush());
            // The card's own table is gone; a card beside other content keeps it.
            QCOMPARE(!view.document()->rootFrame()->childFrames().isEmpty(),
                     !c.framed && QString(c.html).contains("card"));
            QCOMPARE(view.document()->toPlainText().simplified(), QString(c.text));
            QCOMPARE(view.height(), int(std::ceil(view.document()->size().height())) + 4);
        }
    }

    void linksBecomeActions() {
        app::SheetView view;
        QSignalSpy spy(&view, &app::SheetView::action);
        emit view.anchorClicked(QUrl("formel:ohm"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString("formel:ohm"));
    }

    // Pages split links on "|" and compare Danish words: a click hands them the href exactly
    // as written, not percent-encoded, whether on a text link or on a tile.
    void clickedLinksKeepTheirText() {
        app::SheetView view;
        view.resize(500, 100);
        const QStringList links = {"fix:comp|n3|47u", "ov:sub:El-lære|Andet", "go:hjem",
                                   "go:a%7Cb"};
        std::string html;
        for (const QString& link : links)
            html += "<p><a href=\"" + app::toStd(link) + "\">" + app::toStd(link) + "</a></p>";
        html += "<table cellpadding=\"20\"><tr><td><a href=\"fix:comp|n4|æ\">flise</a></td></tr>"
                "</table>";
        view.setContent({html, {}});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy spy(&view, &app::SheetView::action);
        const auto anchorPoint = [&](const QString& href) {
            for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it)
                    if (it.fragment().charFormat().anchorHref() == href) {
                        QTextCursor cursor(view.document());
                        cursor.setPosition(it.fragment().position() + 1);
                        return view.cursorRect(cursor).center();
                    }
            return QPoint(-1, -1);
        };
        for (const QString& link : links) {
            const QPoint at = anchorPoint(link);
            QVERIFY2(at.x() >= 0, qPrintable(link));
            QCOMPARE(view.anchorAt(at), link);
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(spy.count(), 1);
            QCOMPARE(spy.takeFirst().at(0).toString(), link);
        }
        // The tile's padding, beside its link text.
        const QPoint tile = anchorPoint("fix:comp|n4|æ") - QPoint(12, 0);
        QVERIFY(view.anchorAt(tile).isEmpty());
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, tile);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().at(0).toString(), QString("fix:comp|n4|æ"));
        // Enter on a link reached with the keyboard.
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Tab);
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().at(0).toString(), links.front());
        // A link Qt reports without a click is decoded once.
        emit view.anchorClicked(QUrl("ov:sub:El-l%C3%A6re%7CAndet"));
        QCOMPARE(spy.takeFirst().at(0).toString(), QString("ov:sub:El-lære|Andet"));
    }

    void rebaseRenumbersKeptImages() {
        fl::resetSheetImages();
        for (int i = 0; i < 3; ++i)
            fl::addSheetFigure(svg(10, 10));
        fl::SheetImages kept;
        kept.figures = {svg(1, 1), svg(2, 2)};
        const std::string html =
            "<img src=\"f:0\" width=\"1\" height=\"1\"><img src=\"f:1\" width=\"2\" "
            "height=\"2\"><img src=\"logo.png\"><img class=\"math\" src=\"m:0\">";
        QCOMPARE(app::rebaseSheet(html, kept),
                 std::string("<img src=\"f:3\" width=\"1\" height=\"1\"><img src=\"f:4\" "
                             "width=\"2\" height=\"2\"><img src=\"logo.png\"><img "
                             "class=\"math\" src=\"m:0\">"));
        QCOMPARE(fl::sheetImages().figures.size(), std::size_t(5));
        QCOMPARE(fl::sheetImages().figures[4], svg(2, 2));
    }

    void imagesAreMadeOncePerContent() {
        View view;
        fl::SheetImages images;
        images.figures = {svg(300, 200), svg(5, 5), "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"};
        images.formulas = {fl::makeProd({{'*', fl::makeVar("U")}, {'/', fl::makeVar("R")}})};
        view.setContent({"<p class=\"fig\"><img src=\"f:0\" width=\"300\" height=\"200\"></p>"
                         "<p><img class=\"math\" src=\"m:0\"></p>",
                         images});
        // The formula has no size of its own, so laying out already asked for it, at the size
        // of the paragraph's text.
        const auto formula = view.drawnImages().lower_bound(QStringLiteral("m:0@"));
        QVERIFY(formula != view.drawnImages().end() && formula->first.startsWith("m:0@"));
        const double ratio = qApp->primaryScreen()->devicePixelRatio();

        const QImage figure =
            view.loadResource(QTextDocument::ImageResource, QUrl("f:0")).value<QImage>();
        QCOMPARE(figure.size(), QSize(int(300 * ratio), int(200 * ratio)));
        QCOMPARE(figure.devicePixelRatio(), ratio);
        const QImage unsized =
            view.loadResource(QTextDocument::ImageResource, QUrl("f:2")).value<QImage>();
        QCOMPARE(unsized.size(), QSize(int(460 * ratio), int(280 * ratio)));

        for (const char* source : {"f:7", "m:1", "m:x", "f:", "f:-1", "m:+0", "m: 0"}) {
            const QVariant v = view.loadResource(QTextDocument::ImageResource, QUrl(source));
            QVERIFY2(v.value<QImage>().isNull(), source);
        }
        QVERIFY(view.drawnImages().count("f:7"));
        QVERIFY(view.drawnImages().at("f:7").isNull());
        // A cached image is served again as it is, without drawing anew.
        view.imageCache["f:1"] = QImage(3, 3, QImage::Format_ARGB32);
        QCOMPARE(
            view.loadResource(QTextDocument::ImageResource, QUrl("f:1")).value<QImage>().size(),
            QSize(3, 3));
        // A sized source is typeset at its size, in proportion.
        const double small = view.loadResource(QTextDocument::ImageResource, QUrl("m:0@10"))
                                 .value<QImage>()
                                 .deviceIndependentSize()
                                 .width();
        const double large = view.loadResource(QTextDocument::ImageResource, QUrl("m:0@30"))
                                 .value<QImage>()
                                 .deviceIndependentSize()
                                 .width();
        QVERIFY2(large > 2.5 * small && large < 3.5 * small,
                 qPrintable(QStringLiteral("%1 %2").arg(small).arg(large)));
        // New content starts a new cache.
        view.setContent({"<p>x</p>", {}});
        QVERIFY(view.drawnImages().empty());

        struct Source {
            const char* text;
            int index;
            double size;
        };
        const Source sources[] = {
            {"m:12", 12, 18},      {"m:x", -1, 18},       {"m:99999999999", -1, 18},
            {"m:3@25.3", 3, 25.3}, {"m:3@25", 3, 25},     {"m:3@", -1, 18},
            {"m:3@x", -1, 18},     {"m:3@0", -1, 18},     {"m:3@500", -1, 18},
            {"m:3@-2", -1, 18},    {"m:3@2.5.1", -1, 18}, {"m:@20", -1, 18},
            {"f:3@20", 3, 18},     {"f:3", 3, 18},        {"f:3@0", -1, 18},
            {"f:3@x", -1, 18},     {"f:3@", -1, 18},      {"f:@20", -1, 18},
        };
        for (const Source& s : sources) {
            QCOMPARE(app::sheetImageIndex(s.text), s.index);
            QCOMPARE(app::sheetFormulaSize(s.text), s.size);
        }
    }

    // A wide figure shown narrower is drawn at the width it is shown at: scaled by the document
    // instead, whole rows of pixels fell out, and with them thin lines (a branch of a circuit
    // picture lost its wire and resistors).
    void figuresAreDrawnAtTheirShownWidth() {
        std::string lines = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1500\" "
                            "height=\"300\">";
        for (int k = 0; k < 10; ++k)
            lines += "<line x1=\"0\" x2=\"1500\" y1=\"" + std::to_string(15 + 30 * k) + "\" y2=\"" +
                     std::to_string(15 + 30 * k) + "\" stroke=\"#000\" stroke-width=\"1\"/>";
        lines += "</svg>";
        app::setThemeMode(1);
        const auto reset = qScopeGuard([] { app::setThemeMode(0); });
        app::SheetView view;
        view.resize(800, 100);
        view.show();
        view.setProvider([&lines] {
            return "<p>" + std::string("<img src=\"") + fl::addSheetFigure(lines) +
                   "\" width=\"720\" height=\"144\"></p>";
        });
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QString name;
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    name = it.fragment().charFormat().toImageFormat().name();
        QCOMPARE(name, QStringLiteral("f:0@720"));
        const QImage drawn =
            view.document()->resource(QTextDocument::ImageResource, name).value<QImage>();
        QCOMPARE(qRound(drawn.width() / drawn.devicePixelRatio()), 720);
        // Down the middle of the picture as shown: every line is still there.
        const QImage shown = view.viewport()->grab().toImage();
        const int x = 360;
        int runs = 0;
        bool inLine = false;
        for (int y = 0; y < shown.height(); ++y) {
            const bool ink = qGray(shown.pixel(x, y)) < 215;
            runs += ink && !inLine;
            inLine = ink;
        }
        QCOMPARE(runs, 10);
    }

    void figureTextsUseTheFirstFamilyQtCanFind() {
        const auto figure = [](const char* family) {
            return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" "
                               "height=\"40\"><text x=\"4\" y=\"30\" font-size=\"22\" "
                               "font-family=\"") +
                   family + "\">U = 230 V</text></svg>";
        };
        const std::string list = figure("'Cambria Math','Times New Roman',serif");
        const std::string single = figure(qPrintable(app::mathFont(10).family()));
        QVERIFY(app::svgForQt(list).contains(
            QStringLiteral("font-family=\"%1\"").arg(app::mathFont(10).family()).toUtf8()));
        // Drawn as the app's math font, not as the default sans a whole list would give.
        QCOMPARE(app::renderFigureImage(list, 1), app::renderFigureImage(single, 1));
        QVERIFY(app::renderFigureImage(list, 1) != app::renderFigureImage(figure("sans-serif"), 1));
        QCOMPARE(app::svgForQt("<svg><text>font</text></svg>"),
                 QByteArray("<svg><text>font</text></svg>"));
    }

    // Qt draws an index on the baseline, so only its size marks it: in a text smaller than the
    // 15 px labels it shrinks in proportion (R with index A at 14.5 px), though not below the
    // smallest letter a figure may have at its own size (the group name's R, at 11.5 px).
    void indicesOfSmallTextsShrink() {
        const QByteArray sub =
            "<tspan dy=\"4\" font-size=\"11\">A</tspan><tspan dy=\"-4\"></tspan>";
        const auto text = [&](const char* size, const char* indexSize) {
            return QByteArray("<svg><text x=\"1\" y=\"10\" font-size=\"") + size +
                   "\">Serie A:  R" + QByteArray(sub).replace("\"11\"", indexSize) +
                   " = 15 \u03a9</text></svg>";
        };
        QCOMPARE(app::svgForQt(text("14.5", "\"11\"").toStdString()), text("14.5", "\"10.6\""));
        QCOMPARE(app::svgForQt(text("11.5", "\"11\"").toStdString()), text("11.5", "\"10.3\""));
        QCOMPARE(app::svgForQt(text("15", "\"11\"").toStdString()), text("15", "\"11\""));
        QCOMPARE(app::svgForQt(text("30", "\"11\"").toStdString()), text("30", "\"11\""));
        // Only a text's own index changes; a second text keeps its own.
        const std::string two = "<svg><text font-size=\"11.5\">R" + sub.toStdString() +
                                "</text><text font-size=\"15\">R" + sub.toStdString() +
                                "</text></svg>";
        const QByteArray shown = app::svgForQt(two);
        QCOMPARE(shown.count("font-size=\"10.3\""), 1);
        QCOMPARE(shown.count("font-size=\"11\""), 1);
    }

    // Qt's renderer ignores a text's dy: the shift lands in y, in either order, and a text
    // drawn with it stands where the same text with the summed y stands.
    void textShiftsFoldIntoTheBaseline() {
        struct Case {
            const char* in;
            const char* want;
        };
        const Case cases[] = {
            {R"(<svg><text x="60" y="30" dy="5">A</text></svg>)",
             R"(<svg><text x="60" y="35">A</text></svg>)"},
            {R"(<svg><text dy="-2.5" x="1" y="10">A</text></svg>)",
             R"(<svg><text x="1" y="7.5">A</text></svg>)"},
            {R"(<svg><text x="1" dy="4">A</text></svg>)",
             R"(<svg><text y="4" x="1">A</text></svg>)"},
            {R"(<svg><text x="1" y="10"><tspan dy="4">2</tspan></text></svg>)",
             R"(<svg><text x="1" y="10"><tspan dy="4">2</tspan></text></svg>)"},
            {R"(<svg><text x="1" y="a" dy="4">A</text></svg>)",
             R"(<svg><text x="1" y="a" dy="4">A</text></svg>)"},
        };
        for (const Case& c : cases)
            QCOMPARE(app::svgForQt(c.in), QByteArray(c.want));
        const auto figure = [](const char* attrs) {
            return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" )"
                               R"(height="60"><text x="50" font-size="14" )") +
                   attrs + ">A</text></svg>";
        };
        QCOMPARE(app::renderFigureImage(figure(R"(y="30" dy="5")"), 1),
                 app::renderFigureImage(figure(R"(y="35")"), 1));
        QVERIFY(app::renderFigureImage(figure(R"(y="30" dy="5")"), 1) !=
                app::renderFigureImage(figure(R"(y="30")"), 1));
    }

    // Showing a sheet again (refresh, step mode, a new width) reuses the drawn figures; another
    // figure or screen ratio is drawn anew.
    void figuresAreDrawnOncePerContentAndRatio() {
        app::clearFigureImages();
        const qint64 first = app::renderFigureImage(svg(40, 20), 1).cacheKey();
        QCOMPARE(app::renderFigureImage(svg(40, 20), 1).cacheKey(), first);
        const QImage doubled = app::renderFigureImage(svg(40, 20), 2);
        QVERIFY(doubled.cacheKey() != first);
        QCOMPARE(doubled.size(), QSize(80, 40));
        QVERIFY(app::renderFigureImage(svg(41, 20), 1).cacheKey() != first);
        // Only the last few are kept.
        for (int w = 100; w < 140; ++w)
            app::renderFigureImage(svg(w, 10), 1);
        QVERIFY(app::renderFigureImage(svg(40, 20), 1).cacheKey() != first);
        const qint64 again = app::renderFigureImage(svg(40, 20), 1).cacheKey();
        app::clearFigureImages();
        QVERIFY(app::renderFigureImage(svg(40, 20), 1).cacheKey() != again);
    }

    // Sheets build their trees anew each time: an equal tree at the same size, ink and ratio is
    // the same picture, anything else is typeset anew.
    void formulasAreTypesetOncePerTreeSizeInkAndRatio() {
        app::clearFigureImages();
        const auto uOverR = [](const char* r, double power) {
            return fl::makeProd(
                {{'*', fl::makeVar("U")}, {'/', fl::makePow(fl::makeVar(r), fl::makeNum(power))}});
        };
        fl::SheetImages images;
        images.formulas = {uOverR("R", 2),
                           uOverR("R", 2),
                           uOverR("R", 3),
                           uOverR("Z", 2),
                           fl::makeSum({{1, fl::makeVar("U")}, {-1, fl::makeVar("R")}}),
                           fl::makeSum({{1, fl::makeVar("U")}, {1, fl::makeVar("R")}})};
        const auto key = [&](const char* source, QColor ink = Qt::black, double ratio = 1) {
            return app::renderSheetFormula(images, source, ink, ratio).cacheKey();
        };
        const qint64 first = key("m:0@14.0");
        QCOMPARE(key("m:1@14.0"), first);
        for (const qint64 other : {key("m:2@14.0"), key("m:3@14.0"), key("m:0@15.0"),
                                   key("m:0@14.0", Qt::white), key("m:0@14.0", Qt::black, 2)})
            QVERIFY(other != first);
        QVERIFY(key("m:4@14.0") != key("m:5@14.0"));
        app::clearFigureImages();
        QVERIFY(key("m:0@14.0") != first);
    }

    void refreshAfterAThemeChangeRedrawsTheFormulas() {
        app::setThemeMode(1);
        app::SheetView view;
        view.setProvider([] {
            return "<p><img class=\"math\" src=\"" +
                   fl::addSheetFormula(
                       fl::makeProd({{'*', fl::makeVar("U")}, {'/', fl::makeVar("R")}})) +
                   "\"></p>";
        });
        const auto inkOf = [](const QImage& image) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) == 255)
                        return QColor(image.pixel(x, y));
            return QColor();
        };
        const QVariant light = view.document()->resource(QTextDocument::ImageResource, QUrl("m:0"));
        QCOMPARE(inkOf(light.value<QImage>()), QColor("#1b1f24"));
        app::setThemeMode(2);
        view.refresh();
        const QVariant dark = view.document()->resource(QTextDocument::ImageResource, QUrl("m:0"));
        QCOMPARE(inkOf(dark.value<QImage>()), QColor("#e6e8eb"));
        app::setThemeMode(0);
    }

    void equationRowsLineUpWithTheirFormula() {
        app::SheetView view;
        view.resize(500, 100);
        fl::SheetImages images;
        const fl::NodePtr sum = fl::makeSum({{1, fl::makeVar("a")}, {1, fl::makeVar("b")}});
        // A tall fraction: one over a sum of two fractions.
        images.formulas = {fl::makeProd(
            {{'*', fl::makeNum(1)},
             {'/', fl::makeSum({{1, fl::makeProd({{'*', fl::makeNum(1)}, {'/', fl::makeVar("a")}})},
                                {1, fl::makeProd({{'*', fl::makeNum(1)}, {'/', sum}})}})}})};
        view.setContent({"<table class=\"eqs\"><tr><td class=\"l\">R</td><td class=\"m\">=</td>"
                         "<td class=\"r\"><img class=\"math\" src=\"m:0\"></td><td "
                         "class=\"n\">note</td></tr></table>",
                         images});
        QTextTable* table = nullptr;
        for (QTextFrame* frame : view.document()->rootFrame()->childFrames())
            if ((table = qobject_cast<QTextTable*>(frame)))
                break;
        QVERIFY(table);
        QAbstractTextDocumentLayout* layout = view.document()->documentLayout();
        const auto middleOf = [&](int column) {
            const QTextBlock block =
                view.document()->findBlock(table->cellAt(0, column).firstPosition());
            return layout->blockBoundingRect(block).center().y();
        };
        // The image is much taller than a line of text, yet the "=" and the note sit at its
        // middle, not at the top of the row.
        QVERIFY(
            layout
                ->blockBoundingRect(view.document()->findBlock(table->cellAt(0, 2).firstPosition()))
                .height() > 60);
        for (int column : {0, 1, 3})
            QVERIFY2(std::abs(middleOf(column) - middleOf(2)) < 4,
                     qPrintable(QString::number(column)));
    }

    // A formula row wider than its view is drawn narrower only as far as its letters stay as
    // large as the running text and its smallest letter as large as a subscript of it; the rest
    // scrolls sideways. Drawn narrower for one width, it comes back whole when the view grows (a
    // page's sheets are laid out once before the page has its width).
    void wideFormulasShrinkOnlyAsFarAsTheyRead() {
        app::SheetView view;
        view.resize(320, 100);
        fl::SheetImages images;
        std::vector<fl::Factor> factors{{'*', fl::makeNum(1)}};
        for (const char* name :
             {"XC", "XL", "f", "C", "L", "R", "UA", "IA", "UB", "IB", "UC", "IC", "RA", "RB"}) {
            factors.push_back({'/', fl::makeVar(name)});
            factors.push_back({'*', fl::makeVar(name)});
        }
        images.formulas = {fl::makeProd(std::move(factors))};
        view.setContent({"<p>Strømmen I<sub>L</sub> løber</p><div class=\"eqform\">C = <img "
                         "class=\"math\" src=\"m:0\"></div>",
                         images});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.render();
        // What Qt draws the running text and its subscript at.
        double subscript = 1e9;
        double running = 0;
        const QTextLayout* text = view.document()->begin().layout();
        for (const QGlyphRun& run : text->lineAt(0).glyphRuns()) {
            subscript = std::min(subscript, run.rawFont().pixelSize());
            running = std::max(running, run.rawFont().pixelSize());
        }
        // No letter below 0.7 of the running text, as the style sheet sets it.
        const QFont runningFont = view.document()->begin().begin().fragment().charFormat().font();
        const double allowed = 0.7 * runningFont.pointSizeF() * view.logicalDpiY() / 72.0;
        // The formula as laid out against the formula typeset for its text.
        const auto shownScale = [&view] {
            for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                    if (!image.isValid())
                        continue;
                    const int at = it.fragment().position() - block.position();
                    const QTextLine line = block.layout()->lineForTextPosition(at);
                    const QString sized =
                        QStringLiteral("m:0@%1").arg(app::formulaTextPixels(image), 0, 'f', 1);
                    const QImage typeset =
                        app::renderSheetFormula(view.images(), sized, Qt::black, 1);
                    return (line.cursorToX(at + 1) - line.cursorToX(at)) / typeset.width();
                }
            return 0.0;
        };
        const double size = 13 * view.logicalDpiY() / 72.0; // the eqform rule
        const int least =
            app::smallestLetter(images.formulas[0], size, app::smallestFormulaLetter());
        QVERIFY(least < size);
        apptest::settle();
        const double narrow = shownScale();
        QVERIFY2(narrow < 1, qPrintable(QString::number(narrow))); // it does give way
        QVERIFY2(narrow * least >= subscript,
                 qPrintable(
                     QStringLiteral("%1 px, subscripts %2 px").arg(narrow * least).arg(subscript)));
        QVERIFY2(
            narrow * size >= running - 0.5,
            qPrintable(
                QStringLiteral("letters %1 px, the text %2 px").arg(narrow * size).arg(running)));
        QVERIFY2(
            narrow * least >= allowed - 0.01,
            qPrintable(QStringLiteral("%1 px, allowed %2 px").arg(narrow * least).arg(allowed)));
        QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        view.resize(1400, view.height());
        apptest::settle();
        QCOMPARE(shownScale(), 1.0);
        QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    // A table stacked once the sheet is laid out is put in on its own, after the images around
    // it were drawn smaller for the sheet it made too wide, or, where no picture drawn smaller
    // could make it narrower, before they are drawn smaller for what lies right of them (a
    // figure framed to the view's edge keeps its frame across): they end as a layout of the
    // whole stacked sheet sizes them, at that width and at a narrower one.
    void imagesAroundAStackedTableEndAsInAWholeLayout() {
        const auto product = [](int names) {
            std::vector<fl::Factor> factors{{'*', fl::makeNum(1)}};
            for (int i = 0; i < names; ++i)
                factors.push_back({i % 2 ? '/' : '*', fl::makeVar("R" + std::to_string(i))});
            return fl::makeProd(std::move(factors));
        };
        const auto formula = [](int n) {
            return "<div class=\"eqform\">X = <img class=\"math\" src=\"m:" + std::to_string(n) +
                   "\"></div>";
        };
        const std::string wide = "<table class=\"data\"><tr><td>Spændingsfaldsberegningerne</td>"
                                 "<td>Modstandsforholdstallene</td><td>Overgangsmodstandene</td>"
                                 "</tr></table>";
        // Text around the tables, so that the one stacked is put in on its own: a sheet mostly
        // made again is read whole.
        std::string text;
        for (int i = 0; i < 12; ++i)
            text += "<p>Spændingsfaldet over ledningen regnes fra strømmen og modstanden.</p>";
        const std::string closing = text + "<table><tr><td>Slut</td></tr></table>";
        struct Case {
            const char* name;
            app::SheetContent sheet;
            bool figuresWhole;
        };
        fl::SheetImages between;
        between.formulas = {product(20), product(12), product(20)};
        // A power is one picture, which no line may break.
        fl::SheetImages worked;
        worked.figures = {svg(600, 200)};
        worked.formulas = {fl::makePow(product(16), fl::makeNum(2))};
        const Case cases[] = {
            {"data table between formulas",
             {text + formula(0) + wide + formula(1) + wide + formula(2) + closing, between},
             false},
            {"worked formula above a framed figure",
             {text +
                  "<table class=\"eqs\"><tr><td class=\"l\">ΔU<sub>total</sub></td><td "
                  "class=\"m\">=</td><td class=\"r\"><img class=\"math\" src=\"m:0\"></td></tr>"
                  "</table><p class=\"fig\"><img src=\"f:0\" width=\"600\" height=\"200\"></p>" +
                  closing,
              worked},
             true}};
        const auto shown = [](app::SheetView& view) {
            apptest::settle();
            QStringList sizes;
            for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it)
                    if (const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                        image.isValid())
                        sizes << QStringLiteral("%1 %2×%3")
                                     .arg(image.name())
                                     .arg(image.width(), 0, 'f', 2)
                                     .arg(image.height(), 0, 'f', 2);
            // Where the framed figures stand.
            for (const QScrollArea* frame : view.viewport()->findChildren<QScrollArea*>(
                     QStringLiteral("figureFrame"), Qt::FindDirectChildrenOnly))
                if (frame->isVisible())
                    sizes << QStringLiteral("frame %1,%2 %3×%4")
                                 .arg(frame->x())
                                 .arg(frame->y())
                                 .arg(frame->width())
                                 .arg(frame->height());
            return sizes;
        };
        for (const Case& c : cases) {
            app::SheetView patched;
            app::SheetView whole;
            for (app::SheetView* view : {&patched, &whole}) {
                view->setFiguresWhole(c.figuresWhole);
                view->resize(420, 100);
                view->setContent(c.sheet);
                view->show();
                QVERIFY(QTest::qWaitForWindowExposed(view));
            }
            const QStringList fitted = shown(patched);
            QVERIFY2(patched.composeHtml().contains(QStringLiteral("colspan")), c.name);
            if (c.figuresWhole)
                QVERIFY2(fitted.filter(QStringLiteral("frame ")).size() == 1, c.name);
            else
                // The first and the last formula drawn smaller, the middle one not.
                QVERIFY2(fitted.filter(QStringLiteral(" 0.00×0.00")).size() == 1, c.name);
            (void)shown(whole);
            whole.render();
            QCOMPARE(fitted, shown(whole));
            // A little narrower, the images are given their own size and fitted anew.
            patched.resize(404, 100);
            const QStringList narrower = shown(patched);
            patched.render();
            QCOMPARE(narrower, shown(patched));
        }
    }

    // A formula row too wide for its view even at its least readable size breaks after an
    // operator, its factors pictures where they need one and text otherwise, instead of
    // scrolling sideways; in a view wide enough it is one picture again.
    void tooWideFormulasBreakAfterAnOperator() {
        app::SheetView view;
        view.resize(320, 100);
        fl::SheetImages images;
        std::vector<fl::Factor> factors{{'*', fl::makeFn("sqrt", fl::makeNum(3))}};
        for (const char* name : {"I_B", "L", "R_l", "X_l", "U_N", "f", "C", "R_tot", "Z"})
            factors.push_back({'*', fl::makeVar(name)});
        images.formulas = {fl::makeProd(std::move(factors))};
        view.setContent({"<table class=\"eqs\"><tr><td class=\"l\">ΔU</td><td "
                         "class=\"m\">=</td><td class=\"r\"><img class=\"math\" "
                         "src=\"m:0\"></td></tr></table>",
                         images});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        apptest::settle();
        QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        int breaks = 0;
        const QStringList bad = formulalines::badBreaks(view.document(), &breaks);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QStringLiteral("; "))));
        QVERIFY(breaks > 0);
        QVERIFY(!view.composeHtml().contains(QStringLiteral("src=\"m:0")));
        view.resize(1400, view.height());
        apptest::settle();
        QVERIFY(view.composeHtml().contains(QStringLiteral("src=\"m:0")));
        QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    // The word joiners that keep "0,77763" and "U_N/√3" whole on screen are not copied: a
    // number pasted elsewhere reads as the number shown.
    void copiedTextHoldsNoWordJoiners() {
        app::SheetView view;
        view.setContent({"<table><tr><td>0,77763</td><td>cos φ</td></tr></table>"
                         "<p>U<sub>F</sub> = U<sub>N</sub>/√3 = 230 V</p>",
                         {}});
        QVERIFY(view.toPlainText().contains(QChar(0x2060))); // what keeps the lines whole
        view.selectAll();
        view.copy();
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        const QString text = copied->text();
        QVERIFY2(!text.contains(QChar(0x2060)) && text.contains(QStringLiteral("0,77763")) &&
                     text.contains(QStringLiteral("N/√3")),
                 qPrintable(text));
        QVERIFY(!copied->html().contains(QChar(0x2060)));
        QVERIFY(copied->html().contains(QStringLiteral("0,77763")));
    }

    // A figure is sized to the room the cards and boxes around it leave, so that it is drawn at
    // the width its tag asks, fills that room and never holds the sheet wider than its view:
    // also beside a figure too wide to stay readable there, which stands in a frame of its own
    // and used to keep the fitting from seeing the other.
    void figuresTakeTheRoomAroundThem_data() {
        QTest::addColumn<QString>("html");
        const QString figure = QStringLiteral("<img src=\"f:0\" width=\"900\" height=\"300\">");
        const QString framed = QStringLiteral(
            "<div class=\"card\"><img src=\"f:1\" width=\"900\" height=\"300\"></div>");
        const auto row = [&](const char* name, const QString& around) {
            QTest::newRow(name) << QString(around).replace(QStringLiteral("F"), figure);
        };
        row("plain", QStringLiteral("<p>Tekst</p><p class=\"fig\">F</p>") + framed);
        row("card", QStringLiteral("<p>Tekst</p><div class=\"card\"><p>Tekst</p>F</div>"));
        row("card after a framed one", framed + QStringLiteral("<div class=\"card\">F</div>"));
        row("sole card", QStringLiteral("<div class=\"card\"><p>Tekst</p>F</div>"));
        row("card in a card",
            QStringLiteral("<div class=\"card\"><div class=\"card\">F</div></div>") + framed);
        row("note", QStringLiteral("<div class=\"note\">F</div>") + framed);
        row("step", QStringLiteral("<div class=\"step\"><p class=\"h4\"><span "
                                   "class=\"stnum\">1</span>Trin</p>F</div>") +
                        framed);
    }

    void figuresTakeTheRoomAroundThem() {
        QFETCH(QString, html);
        fl::SheetImages images;
        // The second figure's labels are readable only at more than twice any view's width.
        images.figures = {svg(900, 300),
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"900\" height=\"300\">"
                          "<text x=\"4\" y=\"30\" font-size=\"4\">U</text></svg>"};
        for (const double scale : {1.0, 1.3})
            for (const int width : {480, 900}) {
                app::setTextScale(scale);
                app::SheetView view;
                view.resize(width, 300);
                view.setContent({html.toStdString(), images});
                view.show();
                QVERIFY(QTest::qWaitForWindowExposed(&view));
                apptest::settle();
                const QString where = QStringLiteral("%1 %2: ").arg(scale).arg(width);
                const QTextDocument* document = view.document();
                const int room = view.viewport()->width();
                QVERIFY2(
                    std::ceil(document->size().width()) <= room + 1,
                    qPrintable(
                        where +
                        QStringLiteral("%1 wide in %2").arg(document->size().width()).arg(room)));
                int found = 0;
                for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
                    for (auto it = block.begin(); !it.atEnd(); ++it) {
                        const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                        if (!image.isValid() || !image.name().startsWith(QStringLiteral("f:0@")))
                            continue;
                        ++found;
                        // Drawn at the width it was sized to, not made smaller to fit.
                        QCOMPARE(image.width(), image.name().section('@', 1).toDouble());
                        const QRectF box = document->documentLayout()->blockBoundingRect(block);
                        const int at = it.fragment().position() - block.position();
                        const double spare = box.right() - box.x() -
                                             block.layout()->lineForTextPosition(at).cursorToX(at) -
                                             image.width();
                        QVERIFY2(spare >= 0 && spare <= 8,
                                 qPrintable(where + QStringLiteral("%1 px spare").arg(spare)));
                    }
                QCOMPARE(found, 1);
            }
    }

    // A sheet whose figures keep their own size (a task's drawings) never draws one smaller: one
    // wider than the view scrolls whole in a frame of its own, where another sheet draws it to
    // the view's width.
    void wholeFiguresScrollInTheirFrames() {
        fl::SheetImages images;
        images.figures = {svg(600, 200)};
        const std::string html =
            "<p class=\"fig\"><img src=\"f:0\" width=\"600\" height=\"200\"></p>";
        for (const bool whole : {false, true}) {
            app::SheetView view;
            view.setFiguresWhole(whole);
            view.resize(400, 300);
            view.setContent({html, images});
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            apptest::settle();
            QVERIFY(std::ceil(view.document()->size().width()) <= view.viewport()->width() + 1);
            const auto frames = view.viewport()->findChildren<QScrollArea*>(
                QStringLiteral("figureFrame"), Qt::FindDirectChildrenOnly);
            const bool framed = frames.size() == 1 && frames.front()->isVisible();
            QCOMPARE(framed, whole);
            if (whole) {
                QCOMPARE(frames.front()->widget()->width(), 600);
                QVERIFY(frames.front()->horizontalScrollBar()->maximum() > 0);
            }
        }
    }

    // A figure too wide for its sheet, shown for the first time (a large circuit's after
    // Beregn), is read and drawn on the worker from when its frame is placed, neither in the
    // showing nor in the paint that shows it; once in, it is the drawing made at once.
    void framedFigureFirstDrawnOnWorker() {
        app::forgetFigureCanvases();
        std::string lines = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"700\" "
                            "height=\"120\">";
        for (int x = 10; x < 700; x += 40)
            lines += "<line x1=\"" + std::to_string(x) + "\" y1=\"5\" x2=\"" +
                     std::to_string(x + 25) +
                     "\" y2=\"115\" stroke=\"#2457d6\" "
                     "stroke-width=\"3\"/>";
        lines += "</svg>";
        fl::SheetImages images;
        images.figures = {lines};
        app::SheetView view;
        view.setFiguresWhole(true);
        view.resize(400, 300);
        view.setContent(
            {"<p class=\"fig\"><img src=\"f:0\" width=\"700\" height=\"120\"></p>", images});
        const app::FigureFrames* frames = app::FigureFrames::find(&view);
        QVERIFY(frames && frames->figures.size() == 1);
        const app::FramedFigure framed = frames->figures.begin()->second;
        // Its drawing starts as its frame is placed, before anything paints it.
        QCOMPARE(app::figureDrawingsUnderWay(), 1);
        QVERIFY(!framed.canvas->isRead());
        // Painted with no turn of the event loop: nothing read or drawn here, its drawing under
        // way.
        (void)view.grab();
        QVERIFY(!framed.canvas->isRead());
        QVERIFY(framed.canvas->drawnSoFar().isNull());
        QCOMPARE(app::figureDrawingsUnderWay(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(
            app::figureDrawingsUnderWay() == 0 && !framed.canvas->drawnSoFar().isNull(), 30000);
        QVERIFY(framed.canvas->isRead());
        const double ratio = qApp->primaryScreen()->devicePixelRatio();
        const int width = app::sheetFigureWidth(framed.source);
        app::FigureCanvas atOnce(lines, ratio, width);
        QVERIFY(framed.canvas->draws(lines, ratio, width));
        // The part the frame shows, drawn at once.
        const auto* frame = view.viewport()->findChild<QScrollArea*>(QStringLiteral("figureFrame"));
        QVERIFY(frame);
        const QRect part(frame->horizontalScrollBar()->value(), 0, frame->viewport()->width(),
                         framed.size.height());
        QVERIFY(framed.canvas->covers(part));
        (void)atOnce.shown(part);
        QCOMPARE(framed.canvas->drawnSoFar(), atOnce.drawnSoFar());
        // Painted again, it shows that drawing at once.
        (void)view.grab();
        QCOMPARE(app::figureDrawingsUnderWay(), 0);
    }

    // A long sheet made again in the other theme or at another text size draws its figures (one
    // in the text, one too wide, in its frame) on a worker, the earlier drawings standing in;
    // once they are in, the view is the one made afresh.
    void figuresDrawnAwayEndAsFresh_data() {
        QTest::addColumn<bool>("theme");
        QTest::addColumn<bool>("drawnBefore");
        QTest::newRow("theme switched") << true << true;
        QTest::newRow("text size changed") << false << true;
        // Out of sight until the switch: nothing stands in, their places stay empty meanwhile.
        QTest::newRow("text size changed, never drawn") << false << false;
    }

    void figuresDrawnAwayEndAsFresh() {
        QFETCH(bool, theme);
        QFETCH(bool, drawnBefore);
        const auto figure = [](int w, int h) {
            const fl::Palette& p = fl::palette();
            return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                   "\" height=\"" + std::to_string(h) + "\"><rect x=\"5\" y=\"5\" width=\"" +
                   std::to_string(w - 10) + "\" height=\"30\" fill=\"" + p.accent +
                   "\"/><line x1=\"0\" y1=\"60\" x2=\"" + std::to_string(w) +
                   "\" y2=\"60\" stroke=\"" + p.text + "\" stroke-width=\"3\"/></svg>";
        };
        const std::function<std::string()> producer = [&] {
            const std::string inText = fl::addSheetFigure(figure(300, 100));
            const std::string framed = fl::addSheetFigure(figure(700, 100));
            return "<p class=\"fig\"><img src=\"" + inText +
                   "\" width=\"300\" height=\"100\"></p><p class=\"fig\"><img src=\"" + framed +
                   "\" width=\"700\" height=\"100\"></p>";
        };
        const auto drawn = [](app::SheetView& view) {
            QTRY_VERIFY_WITH_TIMEOUT(!view.drawingFigures() && app::figureDrawingsUnderWay() == 0,
                                     30000);
            apptest::settle();
        };
        const auto shown = [&](app::SheetView& view, bool painted) {
            view.setProperty("stepLongSheets", true);
            view.setFiguresWhole(true);
            view.resize(400, 300);
            view.setProvider(painted ? producer : [] { return std::string("<p>x</p>"); });
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            apptest::settle();
            // Given its sheet with no turn of the event loop left to paint it in.
            if (!painted) {
                view.setProvider(producer);
            } else {
                // The framed figure, shown for the first time, is drawn on the worker.
                (void)view.grab();
                drawn(view);
            }
        };
        app::setThemeMode(1);
        app::clearFigureImages();
        app::SheetView switched;
        shown(switched, drawnBefore);
        const QImage before = drawnBefore ? switched.grab().toImage() : QImage();
        if (theme) {
            app::setThemeMode(2);
            QVERIFY(switched.recolour());
        } else {
            app::setTextScale(1.3);
            switched.refresh();
        }
        // Painted meanwhile: the figures drawn anew stand in until their drawings come (the
        // framed one is as wide at either text size, and drawn then for the first time when it
        // was never drawn).
        (void)switched.grab();
        QVERIFY(switched.drawingFigures());
        QCOMPARE(app::figureDrawingsUnderWay(), theme || !drawnBefore ? 2 : 1);
        drawn(switched);
        app::SheetView fresh;
        shown(fresh, true);
        // A figure shown for the first time is drawn on the worker as well.
        drawn(fresh);
        const QImage after = switched.grab().toImage();
        if (drawnBefore)
            QVERIFY(after != before);
        QCOMPARE(after, fresh.grab().toImage());
        app::setThemeMode(0);
    }

    void widthChangesRescaleFigures() {
        app::SheetView view;
        view.resize(500, 100);
        fl::SheetImages images;
        images.figures = {svg(900, 300)};
        view.setContent(
            {"<p class=\"fig\"><img src=\"f:0\" width=\"900\" height=\"300\"></p>", images});
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.render();
        // The style sheet's padding makes the viewport narrower than the view.
        const int start = view.viewport()->width();
        QCOMPARE(view.renderedWidth(), start);
        const auto figureWidth = [](int viewport) {
            return QString("width=\"%1\"").arg(viewport - 30);
        };
        QVERIFY(view.toHtml().contains(figureWidth(start)));
        view.resize(500 + 12, view.height());
        apptest::settle();
        QCOMPARE(view.renderedWidth(), start);
        QVERIFY(view.toHtml().contains(figureWidth(start)));
        view.resize(500 + 13, view.height());
        apptest::settle();
        QCOMPARE(view.renderedWidth(), start + 13);
        QVERIFY(view.toHtml().contains(figureWidth(start + 13)));
        view.resize(150, view.height());
        apptest::settle();
        QVERIFY(view.composeHtml().contains("width=\"170\" height=\"57\""));
    }
};

QTEST_MAIN(TestSheetView)
#include "tst_sheet_view.moc"
