// Renders a sample sheet (formula with a fraction, figure, data table, steps and a spoiler) in
// the light and the dark theme, checks the colours and saves the pictures as PNG files in
// $AMPELORA_SHOT_DIR, when set, for a look by eye.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "core/expr.h"
#include "core/palette.h"
#include "core/sheet_images.h"
#include "settle.h"
#include "sheet/sheet_view.h"
#include "theme/theme.h"

namespace {

// Builds the circuit drawing as SVG text with the active palette's colours written into it on each
// call. A drawing made before a change of theme keeps the old colours, so the theme has to be
// chosen before this runs.
std::string circuitFigure() {
    const fl::Palette& p = fl::palette();
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"420\" height=\"160\" viewBox=\"0 0 "
           "420 160\"><g fill=\"none\" stroke=\"" +
           p.text +
           "\" stroke-width=\"2\"><path d=\"M60 40 H170 M250 40 H360 V120 H60 V40\"/>"
           "<rect x=\"170\" y=\"28\" width=\"80\" height=\"24\" fill=\"" +
           p.soft + "\"/><circle cx=\"60\" cy=\"80\" r=\"18\" fill=\"" + p.panel +
           "\"/></g><text x=\"196\" y=\"20\" fill=\"" + p.accent +
           "\" font-size=\"15\" font-style=\"italic\">R</text><text x=\"24\" y=\"86\" fill=\"" +
           p.text + "\" font-size=\"15\" font-style=\"italic\">U</text></svg>";
}

// Registers both formulas and the figure, then puts the strings that come back into the src
// attributes of the sheet's HTML. The view is given this function rather than its result, so the
// registering happens when the view asks for the sheet. The sample's numbers agree: 230 / (26 +
// 20) = 5 A.
std::string sampleSheet() {
    const std::string formula = fl::addSheetFormula(fl::parse("U/(R_1+R_2)"));
    const std::string root = fl::addSheetFormula(fl::parse("sqrt(P*R)+x**2"));
    const std::string figure = fl::addSheetFigure(circuitFigure());
    return "<div class=\"card sheet\"><h2>Ohms lov</h2>"
           "<p>Strømmen i kredsen findes af</p><p class=\"eq\"><span class=\"v\">I</span> = <img "
           "class=\"math\" src=\"" +
           formula + "\"> og <img class=\"math\" src=\"" + root +
           "\"></p>"
           "<p class=\"fig\"><img src=\"" +
           figure +
           "\" width=\"525\" height=\"200\"></p><p class=\"figcap\">Kredsløbet</p>"
           "<div class=\"tbl\"><table><tr><th>Størrelse</th><th>Værdi</th></tr>"
           "<tr><td>U</td><td>230 V</td></tr><tr><td>R<sub>1</sub></td><td>26 Ω</td></tr>"
           "<tr><td>R<sub>2</sub></td><td>20 Ω</td></tr><tr><td>I</td><td>5 A</td></tr>"
           "</table></div>"
           "<div class=\"steps\"><div class=\"step\"><p class=\"h4\"><span "
           "class=\"stnum\">1</span> "
           "Det kender vi</p><p>U = 230 V, R<sub>1</sub> = 26 Ω, R<sub>2</sub> = 20 Ω</p></div>"
           "<div class=\"step\"><p class=\"h4\"><span class=\"stnum\">2</span> Strømmen</p>"
           "<p class=\"hint0\">Del spændingen med den samlede modstand.</p></div></div>"
           "<div class=\"spoiler\"><div class=\"facit\">Facit: <b>I = 5 A</b></div></div>"
           "<div class=\"spoiler-alt\"><div class=\"note\">Facit vises, når alle trin er "
           "vist.</div></div>"
           "<div class=\"msg ok-box\">✓ Passer</div></div>";
}

} // namespace

// Qt Test runs the private slots by name: a slot ending in _data fills the table for the test with
// the same name before it, and the test then runs once per row. Renaming one of a pair without the
// other leaves the test without its rows.
class TestSheetDemo : public QObject {
    Q_OBJECT

private slots:
    // The theme mode outlives the widgets of a single row, so it is set back once, after the last
    // test has run.
    void cleanupTestCase() { app::setThemeMode(0); }

    // Column names and types must match the QFETCH lines of the test. Each row has its own file
    // name, so saved pictures do not overwrite each other.
    void rendersInBothThemes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("stepMode");
        QTest::addColumn<QString>("file");
        QTest::newRow("light") << 1 << false << "sheet-light.png";
        QTest::newRow("dark") << 2 << false << "sheet-dark.png";
        QTest::newRow("dark, step mode") << 2 << true << "sheet-dark-steps.png";
    }

    void rendersInBothThemes() {
        QFETCH(int, mode);
        QFETCH(bool, stepMode);
        QFETCH(QString, file);
        // Comes before the view gets its provider, because circuitFigure copies the palette's
        // colours into the SVG at the moment the sheet is built.
        app::setThemeMode(mode);
        app::SheetView view;
        view.setStepMode(stepMode);
        view.resize(620, 100);
        view.setProvider(sampleSheet);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        apptest::settle();

        QVERIFY2(view.images().formulas.size() == 2, view.html().c_str());
        // The key goes on after the "@", so an exact lookup would miss. lower_bound gives the
        // first key not below "m:0@", which may belong to another picture or be the end, hence the
        // end test first and then the prefix test.
        const auto formula = view.drawnImages().lower_bound(QStringLiteral("m:0@"));
        QVERIFY(formula != view.drawnImages().end() && formula->first.startsWith("m:0@") &&
                !formula->second.isNull());
        // The view was given a height of 100 above, so passing 400 shows that it grew with its
        // content.
        QVERIFY(view.height() > 400);
        const QImage shot = view.grab().toImage();
        // The sheet's own background, outside the card.
        QCOMPARE(QColor(shot.pixel(3, 3)), app::toColor(fl::palette().panel));
        const QString text = view.toPlainText();
        QVERIFY(text.contains("Ohms lov"));
        // Plain text drops the bold tags, so the answer can be searched for as one string. With
        // step mode on, both the answer and the second step's hint must be absent from a sheet
        // just opened.
        QCOMPARE(text.contains("Facit: I = 5 A"), !stepMode);
        QCOMPARE(text.contains("Del spændingen"), !stepMode);
        // The picture, named with the width it is shown at ("f:0@720").
        const auto picture = view.drawnImages().lower_bound(QStringLiteral("f:0@"));
        QVERIFY(picture != view.drawnImages().end() && picture->first.startsWith("f:0@") &&
                !picture->second.isNull());

        // Screenshots for a person to look at, only when asked for.
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        // Saving does not create the directory, so a path that does not exist fails the test.
        if (!dir.isEmpty())
            QVERIFY(shot.save(QDir(dir).filePath(file)));
    }

    void stylesWidgetsInBothThemes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("file");
        QTest::newRow("light") << 1 << "widgets-light.png";
        QTest::newRow("dark") << 2 << "widgets-dark.png";
    }

    // Shows a handful of ordinary widgets under each theme and samples two pixels, one of the
    // panel's background and one of the primary button. The object name and the class properties
    // are set before show(), as Qt does not re-evaluate style sheet selectors on a property
    // changed after a widget is polished.
    void stylesWidgetsInBothThemes() {
        QFETCH(int, mode);
        QFETCH(QString, file);
        app::setThemeMode(mode);
        QWidget panel;
        panel.setObjectName("central");
        auto* layout = new QVBoxLayout(&panel);
        auto* title = new QLabel("Ohms lov");
        title->setProperty("class", "h2");
        auto* hint = new QLabel("Skriv to af de tre værdier");
        hint->setProperty("class", "hint");
        auto* edit = new QLineEdit("230");
        auto* combo = new QComboBox;
        combo->addItems({"Jævnstrøm", "Vekselstrøm"});
        auto* check = new QCheckBox("Vis trin for trin");
        check->setChecked(true);
        auto* row = new QHBoxLayout;
        auto* primary = new QPushButton("Beregn");
        primary->setProperty("class", "primary");
        auto* chip = new QPushButton("U = 230 V");
        chip->setProperty("class", "chip big");
        auto* plain = new QPushButton("Ryd");
        row->addWidget(primary);
        row->addWidget(chip);
        row->addWidget(plain);
        for (QWidget* w : std::initializer_list<QWidget*>{title, hint, edit, combo, check})
            layout->addWidget(w);
        // The buttons become children of the panel only here, when their row joins its layout. The
        // panel on the stack then deletes them along with the other widgets.
        layout->addLayout(row);
        panel.resize(360, 260);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QImage shot = panel.grab().toImage();
        QCOMPARE(QColor(shot.pixel(2, 2)), app::toColor(fl::palette().bg));
        // Four pixels in from the left edge at half height avoids the rounded corners and the
        // centred label. The button's parent is the panel, despite the nested row, so its geometry
        // is already in the panel's coordinates.
        const QPoint inPrimary = primary->geometry().topLeft() + QPoint(4, primary->height() / 2);
        QCOMPARE(QColor(shot.pixel(inPrimary)), app::toColor(fl::palette().accent));
        // Screenshots for a person to look at, only when asked for.
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(shot.save(QDir(dir).filePath(file)));
    }
};

// Supplies a main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestSheetDemo)
#include "tst_sheet_demo.moc"
