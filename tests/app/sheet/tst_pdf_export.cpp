#include <string>

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QPageLayout>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "core/calc_input.h"
#include "core/expr.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "core/step_eval.h"
#include "core/typeset.h"
#include "sheet/sheet_view.h"
#include "tools/drop_solve.h"
#include "widgets/pdf_button.h"

namespace {

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
// Ligatures such as "ﬁ" are split back into letters.
QString pdfText(const QString& path) {
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
        .normalized(QString::NormalizationForm_KC);
}
QString pdfInfo(const QString& path) {
    return run(QStringLiteral("pdfinfo"), {path});
}
QString infoField(const QString& info, const QString& name) {
    const auto match = QRegularExpression(QStringLiteral("^%1:\\s*(.*)$").arg(name),
                                          QRegularExpression::MultilineOption)
                           .match(info);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

std::string steps(int count) {
    const char* titles[] = {"Det kender vi", "Det skal findes", "Strømmen", "Effekten", "Facit"};
    std::string html;
    for (int i = 0; i < count; ++i)
        html += "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">" +
                std::to_string(i + 1) + "</span> " + titles[i % 5] +
                "</p><p>Trinnet forklares her.</p></div>";
    return html;
}

// A blank figure 100 px wide, as tall as asked: a spacer, or a stand-in for a formula.
std::string picture(int height) {
    return "<img src=\"" +
           fl::addSheetFigure("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                              "height=\"10\"/>") +
           "\" width=\"100\" height=\"" + std::to_string(height) + "\">";
}

} // namespace

class TestPdfExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdftotext/pdfinfo (poppler-utils) not installed");
        QVERIFY(dir.isValid());
    }

    void init() { fl::palette() = fl::Palette(); }
    void cleanupTestCase() { dir.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP_PDF")); }

    void writesAnA4SheetWithHeaderAndFooter() {
        app::SheetView view(nullptr);
        view.stepMode = true;
        view.setProvider([] {
            return "<p>Opgaven om modstanden.</p>" + steps(5) +
                   "<div class=\"spoiler-alt\">Svaret er skjult</div>"
                   "<div class=\"spoiler\"><p>Facit: 4,9 A</p></div>"
                   "<div class=\"no-print\"><p>Kun på skærmen</p></div>"
                   "<p>" +
                   fl::calcInputHtml("230/47") + "</p>";
        });
        QCOMPARE(view.shownSteps, 2);
        const QString path = dir.filePath(QStringLiteral("ark.pdf"));
        QVERIFY(view.exportPdf(path, QStringLiteral("Ohms lov")));

        const QString info = pdfInfo(path);
        QCOMPARE(infoField(info, QStringLiteral("Title")), QStringLiteral("Ohms lov – Ampelora"));
        QCOMPARE(infoField(info, QStringLiteral("Pages")), QStringLiteral("1"));
        QVERIFY2(infoField(info, QStringLiteral("Page size")).endsWith(QStringLiteral("(A4)")),
                 qPrintable(info));

        const QString text = pdfText(path);
        const QString date = QLocale(QLocale::Danish, QLocale::Denmark)
                                 .toString(QDate::currentDate(), QStringLiteral("d. MMMM yyyy"));
        QVERIFY2(text.contains(QStringLiteral("Ampelora · Ohms lov · ") + date), qPrintable(text));
        // the month is written out in Danish
        const QRegularExpression danishDate(QStringLiteral(
            "(\\d{1,2})\\. (januar|februar|marts|april|maj|juni|juli|august|september|oktober|"
            "november|december) (\\d{4})"));
        const auto match = danishDate.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        QCOMPARE(match.captured(1).toInt(), QDate::currentDate().day());
        QVERIFY(text.contains(QStringLiteral("Side 1 af 1")));
        // every step and the answer are printed; placeholders and screen-only parts are not
        for (const char* title :
             {"Det kender vi", "Det skal findes", "Strømmen", "Effekten", "Facit"})
            QVERIFY2(text.contains(QString::fromUtf8(title)), title);
        QVERIFY(text.contains(QStringLiteral("Facit: 4,9 A")));
        QVERIFY(!text.contains(QStringLiteral("Svaret er skjult")));
        QVERIFY(!text.contains(QStringLiteral("Kun på skærmen")));
        // the view itself is unchanged
        QCOMPARE(view.shownSteps, 2);
        QVERIFY(view.stepMode);
    }

    void longSheetsArePaged() {
        app::SheetView view(nullptr);
        view.setProvider([] {
            std::string html;
            for (int i = 1; i <= 150; ++i)
                html += "<p>Linje " + std::to_string(i) + "</p>";
            return html;
        });
        const QString path = dir.filePath(QStringLiteral("lang.pdf"));
        QVERIFY(view.exportPdf(path, QString()));
        const int pages = infoField(pdfInfo(path), QStringLiteral("Pages")).toInt();
        QVERIFY(pages >= 2);
        const QString text = pdfText(path);
        for (int i = 1; i <= pages; ++i)
            QVERIFY(text.contains(QStringLiteral("Side %1 af %2").arg(i).arg(pages)));
        // every line exactly once, in order: the page slices neither lose nor repeat a line
        QList<int> lines;
        auto it = QRegularExpression(QStringLiteral("^Linje (\\d+)$"),
                                     QRegularExpression::MultilineOption)
                      .globalMatch(text);
        while (it.hasNext())
            lines << it.next().captured(1).toInt();
        QCOMPARE(lines.size(), 150);
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(lines[i], i + 1);
    }

    void aPageBreakBeforeAStepLeavesNoBar() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm not installed");
        // When a step's equation table no longer fits under the step's rule, Qt moves the step
        // to the next page. A spacer of growing height moves the break across a step's start.
        const QColor line = QColor(QString::fromStdString(fl::Palette().line));
        for (int spacer = 0; spacer <= 48; spacer += 8) {
            app::SheetView view(nullptr);
            view.setProvider([spacer] {
                std::string html = "<p>" + picture(spacer + 1) + "</p>";
                for (int i = 1; i <= 8; ++i)
                    html += "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">" +
                            std::to_string(i) +
                            "</span> Trin</p><table class=\"eqs\"><tr><td class=\"l\">x</td><td "
                            "class=\"m\">=</td><td class=\"r\">" +
                            picture(60) +
                            "</td></tr><tr><td class=\"l\"></td><td "
                            "class=\"m\">=</td><td class=\"r\">" +
                            picture(60) + "</td></tr></table></div>";
                return html;
            });
            const QString path = dir.filePath(QStringLiteral("trin.pdf"));
            QVERIFY(view.exportPdf(path, QString()));
            // Page 1 at 96 dpi, the PDF's own pixels: the rule over a step is a thin line of
            // the line colour; no band of it may stand at the foot of the page.
            const QString png = dir.filePath(QStringLiteral("trin"));
            run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                 QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                 QStringLiteral("1"), QStringLiteral("-singlefile"), path, png});
            const QImage page(png + QStringLiteral(".png"));
            QVERIFY(!page.isNull());
            int rows = 0;
            int longest = 0;
            for (int y = 0; y < page.height(); ++y) {
                int hits = 0;
                for (int x = 0; x < page.width(); ++x) {
                    const QColor c = page.pixelColor(x, y);
                    hits += std::abs(c.red() - line.red()) + std::abs(c.green() - line.green()) +
                                std::abs(c.blue() - line.blue()) <
                            12;
                }
                rows = hits > page.width() / 2 ? rows + 1 : 0;
                longest = std::max(longest, rows);
            }
            QVERIFY2(longest <= 3,
                     qPrintable(QStringLiteral("spacer %1: %2 rows").arg(spacer).arg(longest)));
        }
    }

    void noLineIsCutByAPageEdge() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm not installed");
        // Worked steps as a solution sheet prints them: a title of two lines, formula rows of
        // fractions next to lower single-line rows, centred in their cells, and rows of several
        // lines; paragraphs and a table with page and table references. A spacer of growing
        // height moves the page edges across every part of a step.
        const QRect paint = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                        QMarginsF(16, 14, 16, 14), QPageLayout::Millimeter)
                                .paintRectPixels(96);
        const int bodyTop = paint.top() + 22;
        const int bodyBottom = paint.bottom() + 1 - 20;
        for (int spacer = 0; spacer < 60; spacer += 6) {
            app::SheetView view(nullptr);
            view.setProvider([spacer] {
                std::string html = "<p>" + picture(spacer + 1) + "</p>";
                for (int i = 1; i <= 14; ++i) {
                    const std::string n = std::to_string(i);
                    const std::vector<fl::StepRow> rows = {
                        {fl::mathImg(fl::parse("(U_2*N_1)/N_2")), fl::varSpan("U_1"),
                         "Byt om på siderne F" + n, false},
                        {fl::varSpan("N_2"), fl::mathImg(fl::parse("(U_2*N_1)/U_1")),
                         "Gang med N og divider med U", false},
                        {"", fl::mathImg(fl::parse("(6*668)/13.2")), "Sæt ind P" + n, false},
                        // a row of three lines: it is printed on one page
                        {"R" + n + "top<br>midt<br>R" + n + "bund", fl::varSpan("N_2"), "", false}};
                    html += "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">" + n +
                            "</span> T" + n +
                            " Isolér N, vindingstallet på sekundærsiden, så omsætningsforholdet "
                            "passer <span class=\"crumb\">(formelsamlingen s. 12) E" +
                            n + "</span></p>" + fl::eqTable(rows) + "</div>";
                }
                // A reference at every place on its line, and the limits of table G.52.1.
                for (int words = 0; words < 24; ++words) {
                    html += "<p>";
                    for (int w = 0; w < words; ++w)
                        html += "ord ";
                    html += "(formelsamlingen s. 12) og (tabel G.52.1)</p>";
                }
                return html + fl::dropLimitTable(3.3895);
            });
            const QString path = dir.filePath(QStringLiteral("kant.pdf"));
            QVERIFY(view.exportPdf(path, QString()));
            const QString png = dir.filePath(QStringLiteral("kant"));
            QFile::remove(png + QStringLiteral("-1.png"));
            run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"), path, png});
            const int pages = infoField(pdfInfo(path), QStringLiteral("Pages")).toInt();
            QVERIFY(pages >= 3);
            for (int i = 1; i <= pages; ++i) {
                const QString text =
                    run(QStringLiteral("pdftotext"),
                        {QStringLiteral("-f"), QString::number(i), QStringLiteral("-l"),
                         QString::number(i), path, QStringLiteral("-")});
                // Marks that stand on one page: a row's first and last line, a step's title
                // (both its lines) and its first formula row, its last row and the one before.
                const auto together = [&](const QString& a, const QString& b) {
                    return text.contains(QRegularExpression(a + QStringLiteral("\\b"))) ==
                           text.contains(QRegularExpression(b + QStringLiteral("\\b")));
                };
                for (int step = 1; step <= 14; ++step)
                    for (const auto& [a, b] :
                         {std::pair{"R%1top", "R%1bund"}, std::pair{"T%1", "E%1"},
                          std::pair{"T%1", "F%1"}, std::pair{"P%1", "R%1bund"}})
                        QVERIFY2(together(QString::fromLatin1(a).arg(step),
                                          QString::fromLatin1(b).arg(step)),
                                 qPrintable(QStringLiteral("spacer %1, step %2: %3 and %4")
                                                .arg(spacer)
                                                .arg(step)
                                                .arg(QString::fromLatin1(a).arg(step),
                                                     QString::fromLatin1(b).arg(step))));
                // A reference never ends a line; a number never breaks.
                for (const QString& line : text.split(QLatin1Char('\n')))
                    QVERIFY2(!line.trimmed().endsWith(QStringLiteral(" s.")) &&
                                 !line.trimmed().endsWith(QStringLiteral("formelsamlingen")) &&
                                 !line.trimmed().endsWith(QStringLiteral("tabel")) &&
                                 !line.contains(QRegularExpression(QStringLiteral("G\\.?$|^52"))) &&
                                 !line.contains(QRegularExpression(QStringLiteral("\\d,$"))),
                             qPrintable(QStringLiteral("spacer %1: \"%2\"").arg(spacer).arg(line)));
            }
            // A line cut by the edge of its page's slice leaves ink on the slice's first or
            // last row of pixels; borders and boxes are far lighter than any ink.
            for (int i = 1; i <= pages; ++i) {
                const QImage page(QStringLiteral("%1-%2.png").arg(png).arg(i));
                QVERIFY(!page.isNull());
                for (const int y : {bodyTop, bodyTop + 1, bodyBottom - 2, bodyBottom - 1}) {
                    int ink = 0;
                    for (int x = paint.left(); x <= paint.right(); ++x)
                        ink += page.pixelColor(x, y).lightness() < 150;
                    QVERIFY2(ink == 0, qPrintable(QStringLiteral("spacer %1, page %2, row %3")
                                                      .arg(spacer)
                                                      .arg(i)
                                                      .arg(y)));
                }
            }
        }
    }

    // Figures with their captions below them, as the engine writes them, moved down the pages
    // by a spacer of growing height: a caption is always printed on its figure's page, and tall
    // figures are shrunk so that two of them share a page instead of one leaving half of it
    // empty.
    void figuresKeepTheirCaptionsAndShareAPage() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
            QSKIP("pdfimages not installed");
        constexpr int figures = 6;
        for (int spacer = 0; spacer < 600; spacer += 50) {
            app::SheetView view(nullptr);
            view.setProvider([spacer] {
                std::string html = "<p>" + picture(spacer + 1) + "</p>";
                for (int i = 1; i <= figures; ++i)
                    html += "<p>Tekst før figur " + std::to_string(i) +
                            "</p><p class=\"fig\"><img src=\"" +
                            fl::addSheetFigure("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                               "width=\"700\" height=\"560\"><rect width=\"700\" "
                                               "height=\"560\" fill=\"#88aadd\"/></svg>") +
                            "\" width=\"700\" height=\"560\"></p><p class=\"figcap\">Billedtekst " +
                            std::to_string(i) + "</p>";
                return html;
            });
            const QString path = dir.filePath(QStringLiteral("figurer.pdf"));
            QVERIFY(view.exportPdf(path, QString()));
            // The page of each image in order; the first is the spacer.
            QList<int> imagePages;
            const QStringList list =
                run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString& line : list.mid(2))
                imagePages << line.simplified().section(QLatin1Char(' '), 0, 0).toInt();
            QCOMPARE(imagePages.size(), figures + 1);
            const int pages = infoField(pdfInfo(path), QStringLiteral("Pages")).toInt();
            QMap<int, int> perPage;
            for (int i = 1; i <= figures; ++i) {
                const int page = imagePages[i];
                ++perPage[page];
                const QString text =
                    run(QStringLiteral("pdftotext"),
                        {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                         QString::number(page), path, QStringLiteral("-")});
                QVERIFY2(text.contains(QStringLiteral("Billedtekst %1").arg(i)),
                         qPrintable(QStringLiteral("spacer %1, figure %2 on page %3")
                                        .arg(spacer)
                                        .arg(i)
                                        .arg(page)));
            }
            // Every page between the first and the last holds two figures.
            for (int page = 2; page < pages; ++page)
                QVERIFY2(perPage.value(page) >= 2,
                         qPrintable(QStringLiteral("spacer %1, page %2: %3 figures")
                                        .arg(spacer)
                                        .arg(page)
                                        .arg(perPage.value(page))));
        }
    }

    void emptySheetWithoutTitle() {
        app::SheetView view(nullptr);
        const QString path = dir.filePath(QStringLiteral("tom.pdf"));
        QVERIFY(view.exportPdf(path, QString()));
        const QString info = pdfInfo(path);
        QCOMPARE(infoField(info, QStringLiteral("Title")), QStringLiteral("Ampelora"));
        QCOMPARE(infoField(info, QStringLiteral("Pages")), QStringLiteral("1"));
        const QString text = pdfText(path);
        const QString date = QLocale(QLocale::Danish, QLocale::Denmark)
                                 .toString(QDate::currentDate(), QStringLiteral("d. MMMM yyyy"));
        QVERIFY2(text.contains(QStringLiteral("Ampelora · ") + date), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Side 1 af 1")));
    }

    void printsInTheLightThemeAndRestoresTheScreen() {
        const fl::Palette dark = fl::Palette::makeDark();
        fl::palette() = dark;
        app::SheetView view(nullptr);
        std::string seen;
        view.setProvider([&seen] {
            seen = fl::palette().text;
            return std::string("<p>Tekst</p>");
        });
        QCOMPARE(seen, dark.text);
        QVERIFY(view.exportPdf(dir.filePath(QStringLiteral("lys.pdf")), QString()));
        QCOMPARE(seen, fl::Palette().text);
        QVERIFY(fl::palette() == dark);
    }

    void failingProducerRestoresThePalette() {
        const fl::Palette dark = fl::Palette::makeDark();
        fl::palette() = dark;
        app::SheetView view(nullptr);
        bool fail = false;
        view.setProvider([&fail]() -> std::string {
            if (fail)
                throw std::runtime_error("mangler R");
            return "<p>Tekst</p>";
        });
        fail = true;
        const QString path = dir.filePath(QStringLiteral("fejl.pdf"));
        QVERIFY(!view.exportPdf(path, QString()));
        QVERIFY(fl::palette() == dark);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(view.html, std::string("<p>Tekst</p>"));
    }

    void unwritablePathFails() {
        app::SheetView view(nullptr);
        view.setContent({"<p>Tekst</p>", {}});
        const QString missing = dir.filePath(QStringLiteral("findes-ikke/ark.pdf"));
        QVERIFY(!view.exportPdf(missing, QString()));
        QVERIFY(!QFile::exists(missing));
        QVERIFY(!view.exportPdf(dir.path(), QString())); // a folder
        QVERIFY(fl::palette() == fl::Palette());
    }

    void buttonReportsTheOutcome() {
        app::SheetView view(nullptr);
        view.setContent({"<p>Tekst</p>", {}});
        QPushButton button(QStringLiteral("Hent som PDF"));
        const QString path = dir.filePath(QStringLiteral("knap.pdf"));
        QVERIFY(app::exportPdfFromButton(&button, &view, path, QString()));
        QCOMPARE(button.text(), QStringLiteral("✓ PDF gemt"));
        QTRY_COMPARE_WITH_TIMEOUT(button.text(), QStringLiteral("Hent som PDF"), 4000);
        QVERIFY(!app::exportPdfFromButton(&button, &view, dir.filePath("mangler/knap.pdf"), {}));
        QCOMPARE(button.text(), QStringLiteral("✗ PDF ikke gemt"));
    }

    void figureWithoutSizeIsPrintedAt460By280() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
            QSKIP("pdfimages not installed");
        app::SheetView view(nullptr);
        view.setProvider([] {
            // no size, no view box and nothing drawn: no size to take from it
            const std::string src =
                fl::addSheetFigure("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
            return "<p><img src=\"" + src + "\" width=\"460\" height=\"280\"></p>";
        });
        const QString path = dir.filePath(QStringLiteral("figur.pdf"));
        QVERIFY(view.exportPdf(path, QString()));
        const QString list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
        QVERIFY2(list.contains(QRegularExpression(QStringLiteral("image\\s+1380\\s+840\\s"))),
                 qPrintable(list));
    }

private:
    QTemporaryDir dir{QStringLiteral("/tmp/calcpanel-pdf-XXXXXX")};
};

QTEST_MAIN(TestPdfExport)
#include "tst_pdf_export.moc"
