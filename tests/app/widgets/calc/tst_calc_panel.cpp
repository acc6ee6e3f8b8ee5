/*
 * Drives a calculator panel the way a student would, through its child widgets found by object
 * name, and checks what the line, live view, message, history and chips then hold. A test usually
 * sets or types text in calcInput, presses Return, and reads entries(), the views' HTML or the
 * result signal. Each test builds its own panels, but app::lastAnswer and the display settings are
 * shared by the whole process, so init() resets them before a test runs. Tests of focus or of real
 * geometry must first show a window and wait for it, because neither is settled before that.
 */
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include <QClipboard>
#include <QDir>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QtTest>

#include "core/calc_input.h"
#include "core/palette.h"
#include "core/settings.h"
#include "sheet/sheet_view.h"
#include "shell_fixture.h"
#include "theme/theme.h"
#include "widgets/calc/calc_panel.h"

namespace {

// Found by object name, so renaming the widget in the panel makes this null, and the tests use the
// pointer without checking it. The panel keeps ownership.
QLineEdit* inputOf(app::CalcPanel& panel) {
    return panel.findChild<QLineEdit*>(QStringLiteral("calcInput"));
}
// Both the name and the type must match: findChild gives null for a widget of that name that is
// not a SheetView. The tests pass "calcLive" or "calcHistory".
app::SheetView* viewOf(app::CalcPanel& panel, const char* name) {
    return panel.findChild<app::SheetView*>(QString::fromLatin1(name));
}
QLabel* statusOf(app::CalcPanel& panel) {
    return panel.findChild<QLabel*>(QStringLiteral("calcStatus"));
}
// Finds a key by the text on it, read as UTF-8 because labels such as √ and ⌫ lie outside Latin-1.
// Only direct children of calcKeys count. An unknown label gives null.
QPushButton* keyOf(app::CalcPanel& panel, const char* label) {
    const auto buttons = panel.findChild<QWidget*>(QStringLiteral("calcKeys"))
                             ->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
    for (auto* b : buttons)
        if (b->text() == QString::fromUtf8(label))
            return b;
    return nullptr;
}
// Returns the chips in child order. isVisibleTo(box) asks whether a chip would show if the box
// did, so this also works on a panel that was never shown, and it leaves out hidden buttons that
// are still children of the box.
QList<QPushButton*> chipsOf(app::CalcPanel& panel) {
    QList<QPushButton*> shown;
    auto* box = panel.findChild<QWidget*>(QStringLiteral("calcGivens"));
    for (auto* b : box->findChildren<QPushButton*>())
        if (b->isVisibleTo(box))
            shown << b;
    return shown;
}
// Replaces the whole line rather than adding to it, so a refused expression left by an earlier
// call does not get in the way of the next one.
void enter(app::CalcPanel& panel, const QString& text) {
    inputOf(panel)->setText(text);
    QTest::keyClick(inputOf(panel), Qt::Key_Return);
}

} // namespace

// Qt Test runs each private slot as a test and pairs a slot with the one named the same plus
// _data, running it once per row. A failed QCOMPARE or QVERIFY returns from the slot at once, so
// lines at the end of a test may not run.
class TestCalcPanel : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row. Without the reset of lastAnswer, a test that reads
    // ans would depend on which test ran before it.
    void init() {
        shelltest::resetDisplayState();
        app::lastAnswer = 0;
    }
    // init() only cleans up before a test, so what the last one changed is put back here.
    void cleanupTestCase() { shelltest::resetDisplayState(); }

    void drawsInBothThemes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("file");
        QTest::newRow("light") << 1 << "calc-panel-light.png";
        QTest::newRow("dark") << 2 << "calc-panel-dark.png";
    }

    void drawsInBothThemes() {
        QFETCH(int, mode);
        QFETCH(QString, file);
        app::setThemeMode(mode);
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* full = new app::CalcPanel(true, &window);
        auto* compact = new app::CalcPanel(false, &window);
        QLineEdit answer;
        // The panel is given a function to ask for the field, not the field itself. With a
        // provider set, the history rows get their link to the answer.
        compact->answerField = [&answer] { return &answer; };
        // The second argument is the size of the answer's unit in base units: with 1e-6 the value
        // 0.000047 is 47 of them.
        compact->setGivens({{"U", 230, "V"}, {"R_tot", 47, "Ω"}, {"C", 47e-6, "F"}}, 1e-6);
        row->addWidget(full, 3);
        row->addWidget(compact, 2);
        window.resize(1100, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        enter(*full, QStringLiteral("√3·400·12"));
        enter(*full, QStringLiteral("2+3"));
        // Typed without Return, so the full panel still has a live line in the picture while its
        // history already holds two rows.
        QTest::keyClicks(inputOf(*full), QStringLiteral("230/47"));
        enter(*compact, QStringLiteral("47µ"));
        enter(*compact, QStringLiteral("sin(30)"));
        QTest::keyClicks(inputOf(*compact), QStringLiteral("1/0"));
        // Return on 1/0 is refused, so the compact panel is pictured with its error message.
        QTest::keyClick(inputOf(*compact), Qt::Key_Return);
        // Keeps the event loop running for a moment, so pending layout and painting are done
        // before the grab.
        QTest::qWait(50);
        const QImage shot = window.grab().toImage();
        QVERIFY(!shot.isNull());
        // Screenshots for a person to look at, only when asked for.
        const QString dir = qEnvironmentVariable("AMPELORA_SHOT_DIR");
        // An unset variable reads as an empty string, so an ordinary run writes no file.
        if (!dir.isEmpty())
            QVERIFY(shot.save(QDir(dir).filePath(file)));
        // the live view shows the typed fraction, the compact history its results
        QVERIFY(viewOf(*full, "calcLive")->height() > 0);
        QVERIFY(viewOf(*compact, "calcHistory")->height() > 0);
    }

    // The compact title's muted words and an error take the colours of a theme switched to
    // after they were written.
    void coloursFollowAThemeSwitch() {
        app::setThemeMode(1);
        app::CalcPanel compact(false, nullptr);
        compact.show();
        QVERIFY(QTest::qWaitForWindowExposed(&compact));
        // The message must be written before the switch to mode 2; written after it, it would have
        // the new colours anyway and prove nothing.
        enter(compact, QStringLiteral("1/0"));
        app::setThemeMode(2);
        bool darkTitle = false;
        // The title has no object name here, so it is found by its text. Its muted colour stands
        // inside the rich text itself, so a palette change alone would not update it: the text
        // must be written again.
        for (auto* label : compact.findChildren<QLabel*>())
            darkTitle |= label->text().startsWith(QStringLiteral("<b>Lommeregner</b>")) &&
                         label->text().contains(QString::fromStdString(fl::palette().muted));
        QVERIFY(darkTitle);
        QCOMPARE(statusOf(compact)->palette().color(QPalette::WindowText),
                 app::toColor(fl::palette().bad));
    }

    // These panels are never shown, so the checks rely on properties, texts and isHidden(), none
    // of which needs a window on screen.
    void buildsBothSizes() {
        app::CalcPanel full(true, nullptr);
        app::CalcPanel compact(false, nullptr);
        for (auto* panel : {&full, &compact}) {
            auto keys = panel->findChild<QWidget*>(QStringLiteral("calcKeys"))
                            ->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
            QCOMPARE(keys.size(), 18);
            for (auto* key : keys) {
                QCOMPARE(key->property("class").toString(), QStringLiteral("ockey"));
                // A key that accepted focus would take it from the input line at a mouse click.
                QCOMPARE(key->focusPolicy(), Qt::NoFocus);
            }
            QCOMPARE(keyOf(*panel, "C")->property("danger").toBool(), true);
            QCOMPARE(keyOf(*panel, "√")->property("op").toBool(), true);
            QCOMPARE(keyOf(*panel, "sin")->property("op").toBool(), false);
            QCOMPARE(keyOf(*panel, "ans")->toolTip(), QStringLiteral("Sidste resultat"));
            QCOMPARE(inputOf(*panel)->placeholderText(),
                     QStringLiteral("fx 230/47 eller √3·400·12"));
            // isHidden() is true only for a widget that was itself hidden. isVisible() would be
            // false for any child of a panel not yet shown, so it could not tell the difference.
            QVERIFY(statusOf(*panel)->isHidden());
            // an empty history is an empty table
            QCOMPARE(QString::fromStdString(viewOf(*panel, "calcHistory")->html()),
                     QStringLiteral("<table width=\"100%\"></table>"));
        }
        bool heading = false;
        for (auto* label : full.findChildren<QLabel*>())
            heading |= label->text() == QStringLiteral("Lommeregner") &&
                       label->property("class").toString() == QStringLiteral("h2");
        QVERIFY(heading);
        // These labels have no names to look up, so the loop goes through all of them and each
        // flag records whether one matched.
        bool compactTitle = false, answerCrumb = false;
        for (auto* label : compact.findChildren<QLabel*>()) {
            compactTitle |= label->text().startsWith(QStringLiteral("<b>Lommeregner</b> <span "
                                                                    "style=\"color:#"));
            answerCrumb |= label->text().startsWith(QStringLiteral("Tryk <b>→&nbsp;svar</b>"));
        }
        QVERIFY(compactTitle);
        QVERIFY(answerCrumb);
        QCOMPARE(full.findChild<QWidget*>(QStringLiteral("calcKeys"))->maximumWidth(), 560);
    }

    void typingShowsTheValueAndEnterKeepsIt() {
        app::CalcPanel panel(false, nullptr);
        panel.resize(420, 600);
        panel.show();
        // The spy must exist before Return is pressed, as it records only signals sent after it
        // was made.
        QSignalSpy results(&panel, &app::CalcPanel::result);
        auto* live = viewOf(panel, "calcLive");
        QTest::keyClicks(inputOf(panel), QStringLiteral("230/47"));
        // The value is written with a decimal comma and six decimals: 230/47 = 4.8936170… becomes
        // 4,893617. The live line has a non-breaking space after the equals sign, the history an
        // ordinary one.
        QVERIFY(live->html().find("<span class=\"hl\">=&nbsp;4,893617</span>") !=
                std::string::npos);
        QVERIFY(live->html().find("src=\"m:0\"") != std::string::npos); // typeset fraction
        QVERIFY(live->height() > 0);
        QTest::keyClick(inputOf(panel), Qt::Key_Return);
        QCOMPARE(panel.entries().size(), std::size_t(1));
        // The entry keeps the expression as it was typed, not its typeset form.
        QCOMPARE(panel.entries()[0].expr, std::string("230/47"));
        QCOMPARE(inputOf(panel)->text(), QString());
        QCOMPARE(results.size(), 1);
        // The signal and lastAnswer carry the full double, not the rounded 4,893617 on the screen,
        // so ans goes on computing without loss.
        QCOMPARE(results[0][0].toDouble(), 230.0 / 47.0);
        QCOMPARE(app::lastAnswer, 230.0 / 47.0);
        // the live view collapses until the next character
        QVERIFY(live->html().empty());
        QCOMPARE(live->height(), 0);
        QVERIFY(viewOf(panel, "calcHistory")->html().find("= 4,893617") != std::string::npos);
    }

    void historyRowsKeepOneSize() {
        app::CalcPanel panel(true, nullptr);
        enter(panel, QStringLiteral("sin(30)"));
        // The function name is as large as its argument, not the 19pt of a displayed formula.
        QTextDocument* history = viewOf(panel, "calcHistory")->document();
        QStringList seen;
        // A fragment is a run of characters with one format, so a change of font or size starts a
        // new one. Walking them gives the size set for each part of the row.
        for (QTextBlock block = history->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().text().contains(QStringLiteral("sin")) ||
                    it.fragment().text().contains(QStringLiteral("30"))) {
                    seen << it.fragment().text();
                    QCOMPARE(it.fragment().charFormat().font().pointSizeF(), 12.0);
                }
        // One fragment holds the function name and one the argument. The count also fails the test
        // if the loop found nothing to compare.
        QCOMPARE(seen.size(), 2);
    }

    // Nothing a student clicks moves while the line is typed, refused, edited and computed: the
    // keys, the task's chips and the history's first row stay under the pointer while the live
    // line appears, grows with a fraction, gives way to a message and goes again.
    void nothingMovesWhileTyping_data() {
        QTest::addColumn<bool>("full");
        QTest::addColumn<double>("scale");
        QTest::newRow("page, 100 %") << true << 1.0;
        QTest::newRow("beside a task, 100 %") << false << 1.0;
        QTest::newRow("beside a task, 130 %") << false << 1.3;
    }

    void nothingMovesWhileTyping() {
        QFETCH(bool, full);
        QFETCH(double, scale);
        app::setTextScale(scale);
        // Scale and theme are set before the panel is built, so it is laid out with these sizes
        // from the start.
        app::applyTheme();
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* panel = new app::CalcPanel(full, &window);
        column->addWidget(panel);
        // The stretch takes the spare height of the window, so the panel is not pulled out to fill
        // it and a change in its own height can show.
        column->addStretch();
        if (!full)
            panel->setGivens({{"U", 230, "V"}, {"R", 47, "Ω"}}, 1);
        window.resize(700, 1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QList<QWidget*> targets{keyOf(*panel, "sin"), viewOf(*panel, "calcHistory")};
        for (QPushButton* chip : chipsOf(*panel))
            targets << chip;
        // The sin key and the history make 2; beside a task the chips for U and R make 4. Without
        // this check missing chips would go unnoticed.
        QCOMPARE(targets.size(), full ? 2 : 4);
        // Polished and laid out: the style sheet sets the labels' sizes on the first show,
        // and a taller card is laid out again once the window has grown it.
        const auto places = [&] {
            // One layout pass can post another, for instance when a child's new size reaches its
            // parent, so a single round might measure positions that are still changing.
            for (int round = 0; round < 3; ++round) {
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            }
            QList<QPoint> at;
            for (QWidget* target : targets)
                at << target->mapTo(&window, QPoint(0, 0));
            return at;
        };
        // The first call only lets the first show settle, and its result is dropped. The second
        // gives the places that all later ones are compared with.
        places();
        const QList<QPoint> start = places();
        auto* live = viewOf(*panel, "calcLive");
        auto* slot = panel->findChild<QWidget*>(QStringLiteral("calcLiveSlot"));
        auto* status = panel->findChild<QLabel*>(QStringLiteral("calcStatus"));
        auto* input = inputOf(*panel);
        QTest::keyClicks(input, QStringLiteral("2"));
        QVERIFY(live->height() > 0);
        QCOMPARE(places(), start);
        // Height of a line without a fraction, kept to show later that the fraction really made
        // the live line taller.
        const int oneLine = live->height();
        // The line is now 2*, which lacks its right side, so Return is refused and the text stays.
        QTest::keyClicks(input, QStringLiteral("*"));
        QTest::keyClick(input, Qt::Key_Return);
        QVERIFY(status->isVisible());
        // The typeset line stays, and the message stands under it, both in the slot.
        QVERIFY(live->isVisible());
        QVERIFY(live->geometry().bottom() < status->geometry().top());
        // bottom() is the last pixel row inside the rectangle, so it must be less than the height
        // for the message to fit.
        QVERIFY(status->geometry().bottom() < slot->height());
        QCOMPARE(places(), start);
        // The refused 2* is still there with the cursor at its end, so the line becomes 2*30/47.
        QTest::keyClicks(input, QStringLiteral("30/47"));
        QVERIFY(!status->isVisible());
        QVERIFY(live->height() > oneLine); // the fraction is taller, and still fits its slot
        QVERIFY2(live->height() <= slot->height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(live->height()).arg(slot->height())));
        QCOMPARE(places(), start);
        // A fraction of fractions is shown whole: the slot grows for it.
        QTest::keyClicks(input, QStringLiteral("+(1/2)/(3/4)"));
        // The slot grows through a later layout pass, so the condition is tried again until it
        // holds or times out.
        QTRY_VERIFY2(live->height() <= slot->height(),
                     qPrintable(QStringLiteral("%1 > %2").arg(live->height()).arg(slot->height())));
        // A line taller still scrolls inside it: none of it is out of reach.
        QTest::keyClicks(input, QStringLiteral("+sqrt(1/(1/(1/(1/2))))+123456789*987654321"));
        auto* scroller = qobject_cast<QScrollArea*>(slot);
        QVERIFY(scroller);
        // The scroll bar's maximum plus the visible height is the total height that can be
        // reached. If that is at least the live line's height, every part of it can be scrolled
        // into view.
        QVERIFY(scroller->verticalScrollBar()->maximum() + scroller->viewport()->height() >=
                live->height());
        // Goes straight from the tallest line to a single fraction. The places must then equal the
        // start again, so the slot has to give back the height it gained.
        input->setText(QStringLiteral("2*30/47"));
        QTest::keyClick(input, Qt::Key_Return);
        // Only this line was computed; the refused 2* left no entry.
        QCOMPARE(panel->entries().size(), std::size_t(1));
        QCOMPARE(places(), start);
        QCOMPARE(live->height(), 0);
        app::setTextScale(1.0);
        app::applyTheme();
    }

    // Qt draws a superscript smaller than the text it belongs to only when both carry the same
    // size: every exponent, in the live line and the history, at every text size, is drawn with
    // a smaller font than the text before it.
    void exponentsAreSmallerThanTheirBase_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("130 %") << 1.3;
    }

    void exponentsAreSmallerThanTheirBase() {
        QFETCH(double, scale);
        app::setTextScale(scale);
        app::CalcPanel panel(true, nullptr);
        panel.resize(700, 900);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // The superscripts drawn, and those not smaller than the text before them.
        const auto check = [](app::SheetView* view) {
            int scripts = 0;
            QStringList large;
            for (QTextBlock block = view->document()->begin(); block.isValid();
                 block = block.next()) {
                QTextLayout* layout = block.layout();
                double base = 0;
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment f = it.fragment();
                    if (f.charFormat().isImageFormat())
                        continue;
                    // A fragment's position counts from the start of the document but the layout's
                    // from the start of its block, hence the subtraction. The glyph runs give the
                    // font that is really drawn, while the format would give only the size asked
                    // for.
                    const auto runs =
                        layout->glyphRuns(f.position() - block.position(), f.length());
                    if (runs.isEmpty())
                        continue;
                    const double pixels = runs.front().rawFont().pixelSize();
                    // Ordinary text sets the size that following superscripts are measured
                    // against. The base starts at 0 in each block, so a superscript with no text
                    // before it is reported as too large.
                    if (f.charFormat().verticalAlignment() != QTextCharFormat::AlignSuperScript) {
                        base = pixels;
                        continue;
                    }
                    ++scripts;
                    // Equal size counts as a failure too, not only larger.
                    if (!(pixels < base))
                        large << QStringLiteral("%1: %2 px after %3 px")
                                     .arg(f.text())
                                     .arg(pixels)
                                     .arg(base);
                }
            }
            return std::pair{scripts, large};
        };
        // Two superscripts are expected, the 10 and the ⁻¹, so a power and the mark of an inverse
        // function are both covered.
        inputOf(panel)->setText(QStringLiteral("2^10+sin⁻¹(0,5)"));
        const auto live = check(viewOf(panel, "calcLive"));
        QCOMPARE(live.first, 2);
        QVERIFY2(live.second.isEmpty(), qPrintable(live.second.join("; ")));
        QTest::keyClick(inputOf(panel), Qt::Key_Return);
        const auto history = check(viewOf(panel, "calcHistory"));
        QCOMPARE(history.first, 2);
        QVERIFY2(history.second.isEmpty(), qPrintable(history.second.join("; ")));
    }

    // The chain crosses the panels both ways: 21 in the first, 21·2 = 42 in the second, then 42+1
    // = 43 in the first. Entries are newest first, so index 0 is the latest.
    void ansIsSharedBetweenPanels() {
        app::CalcPanel first(true, nullptr);
        app::CalcPanel second(false, nullptr);
        enter(first, QStringLiteral("21"));
        enter(second, QStringLiteral("ans*2"));
        QCOMPARE(second.entries()[0].value, 42.0);
        enter(first, QStringLiteral("ans+1"));
        QCOMPARE(first.entries()[0].value, 43.0);
    }

    void failedEvaluationShowsTheMessageAndKeepsTheLine() {
        app::CalcPanel panel(false, nullptr);
        panel.resize(420, 700);
        panel.show();
        // A known value other than 0, so that a failed evaluation that overwrote ans would be
        // seen.
        app::lastAnswer = 5;
        QSignalSpy results(&panel, &app::CalcPanel::result);
        enter(panel, QStringLiteral("1/0"));
        QVERIFY(!statusOf(panel)->isHidden());
        QCOMPARE(statusOf(panel)->text(),
                 QStringLiteral("Der divideres med 0 – det giver intet svar."));
        QCOMPARE(statusOf(panel)->palette().color(QPalette::WindowText),
                 app::toColor(fl::palette().bad));
        QCOMPARE(inputOf(panel)->text(), QStringLiteral("1/0"));
        // The typeset line stays above the message about it.
        auto* live = viewOf(panel, "calcLive");
        QVERIFY(!live->isHidden());
        QVERIFY(live->height() > 0);
        QVERIFY(live->html().find("src=\"m:0\"") != std::string::npos);
        QVERIFY(live->geometry().bottom() <= statusOf(panel)->geometry().top());
        // The slot must have room for the typeset line and the message together, or one would be
        // cut off.
        QVERIFY(panel.findChild<QWidget*>(QStringLiteral("calcLiveSlot"))->height() >=
                live->height() + statusOf(panel)->height());
        // A failure leaves no trace: no entry, ans as it was, and no result signal.
        QVERIFY(panel.entries().empty());
        QCOMPARE(app::lastAnswer, 5.0);
        QCOMPARE(results.size(), 0);
        // A different kind of failure: the message must be replaced by the new one, not left from
        // the division by zero.
        enter(panel, QStringLiteral("2<3"));
        QVERIFY(statusOf(panel)->text().contains(QStringLiteral("Ukendt tegn")));
        // the next success hides the message
        enter(panel, QStringLiteral("2"));
        QVERIFY(statusOf(panel)->isHidden());
    }

    // A message is about the line as it stood: finishing the line takes it away, so it never
    // stands beside the value of the finished line.
    void aMessageGoesWhenTheLineIsEdited() {
        app::CalcPanel panel(false, nullptr);
        enter(panel, QStringLiteral("2*"));
        QVERIFY(!statusOf(panel)->isHidden());
        QVERIFY(statusOf(panel)->text().contains(QStringLiteral("er ikke skrevet færdigt")));
        // Moves the cursor to the end without selecting anything, so the 3 is added and the line
        // becomes 2*3.
        inputOf(panel)->end(false);
        QTest::keyClicks(inputOf(panel), QStringLiteral("3"));
        QVERIFY(statusOf(panel)->isHidden());
        QVERIFY(viewOf(panel, "calcLive")->html().find("=&nbsp;6") != std::string::npos);
        QTest::keyClick(inputOf(panel), Qt::Key_Return);
        QVERIFY(statusOf(panel)->isHidden());
        QCOMPARE(panel.entries().front().value, 6.0);
    }

    // A row of the history copies as the text it reads, a fraction included, and that text
    // computes to the same value again.
    void aHistoryRowCopiesAsText() {
        app::CalcPanel panel(true, nullptr);
        panel.resize(700, 600);
        enter(panel, QStringLiteral("230/47"));
        enter(panel, QStringLiteral("√(3)*400"));
        // Lines that show their angles in degrees read back with the degree signs.
        enter(panel, QStringLiteral("sin(π/6)"));
        enter(panel, QStringLiteral("cos(2*30)"));
        app::SheetView* history = viewOf(panel, "calcHistory");
        // Makes sure the history does hold images; otherwise the copy below would not test that
        // they are turned into text.
        QVERIFY(history->html().find("m:") != std::string::npos); // typeset as images
        history->selectAll();
        history->copy();
        const QString copied = QGuiApplication::clipboard()->text();
        // Qt puts this character where an image stands in a document, so finding it would mean a
        // fraction was copied without its text.
        QVERIFY2(!copied.contains(QChar::ObjectReplacementCharacter), qPrintable(copied));
        const QStringList lines = copied.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Each expression line computes to its row's value.
        std::vector<double> read;
        for (const QString& line : lines) {
            // A line that starts with an equals sign is a row's result; the others are the
            // expressions to compute again.
            if (line.trimmed().startsWith(QLatin1Char('=')))
                continue;
            read.push_back(fl::calcEval(app::toStd(line), nullptr));
        }
        // Checked before the indexing below, which would read past the end if a row were lost.
        QVERIFY2(read.size() == 4, qPrintable(copied));
        // The history is newest first, so the copied order is the reverse of the entered one:
        // read[0] is cos(2*30) = cos 60° = 0.5, and read[3] is 230/47.
        QVERIFY(std::abs(read[0] - 0.5) < 1e-12);
        // Angles are in degrees even when written with π: π/6 is about 0.5236°, whose sine is
        // about 0.00914, not the 0.5 it would be in radians.
        QVERIFY(std::abs(read[1] - std::sin(std::numbers::pi / 6 * std::numbers::pi / 180)) <
                1e-12);
        QVERIFY(std::abs(read[2] - std::sqrt(3.0) * 400) < 1e-9);
        QVERIFY(std::abs(read[3] - 230.0 / 47) < 1e-12);
    }

    void liveLineWithoutAValueOrWithoutTypesetting() {
        app::CalcPanel panel(false, nullptr);
        auto* live = viewOf(panel, "calcLive");
        // x has no value, so the line can be typeset but there is no result to show after it.
        inputOf(panel)->setText(QStringLiteral("x+1"));
        QVERIFY(live->html().starts_with("<span class=\"eq\">"));
        QVERIFY(live->html().find("class=\"hl\"") == std::string::npos);
        // This cannot be typeset, so the text is shown as typed. The < must be escaped, or the
        // view would read it as the start of a tag.
        inputOf(panel)->setText(QStringLiteral("2*(<3"));
        QCOMPARE(QString::fromStdString(live->html()),
                 QStringLiteral("<span class=\"crumb\">2*(&lt;3</span>"));
    }

    void historyLimits() {
        for (bool full : {false, true}) {
            app::CalcPanel panel(full, nullptr);
            const int limit = full ? 30 : 8;
            // One more than the limit, so the oldest drops out: the compact panel gets 1 to 9,
            // keeps 8, and has 9 first and 2 last.
            for (int i = 1; i <= limit + 1; ++i)
                enter(panel, QString::number(i));
            QCOMPARE(int(panel.entries().size()), limit);
            QCOMPARE(panel.entries().front().value, double(limit + 1));
            QCOMPARE(panel.entries().back().value, 2.0);
        }
    }

    void fractionKeyAndTab() {
        app::CalcPanel panel(true, nullptr);
        panel.show();
        panel.activateWindow(); // focus only counts in the active window
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        auto* input = inputOf(panel);
        keyOf(panel, "▢/▢")->click();
        QCOMPARE(input->text(), QStringLiteral("()/()"));
        // Position 1 is inside the first pair of brackets and 4 inside the second, so Tab goes
        // from numerator to denominator.
        QCOMPARE(input->cursorPosition(), 1);
        QTest::keyClick(input, Qt::Key_Tab);
        QCOMPARE(input->cursorPosition(), 4);
        QVERIFY(input->hasFocus());

        input->setText(QStringLiteral("230"));
        input->selectAll();
        keyOf(panel, "▢/▢")->click();
        QCOMPARE(input->text(), QStringLiteral("(230)/()"));
        // The selection has become the numerator, so the cursor goes straight to position 7,
        // between the empty brackets of the denominator.
        QCOMPARE(input->cursorPosition(), 7);

        input->setText(QString());
        keyOf(panel, "1/x")->click();
        QCOMPARE(input->text(), QStringLiteral("1/()"));
        QCOMPARE(input->cursorPosition(), 3);

        // without brackets Tab moves the focus on as usual
        input->setText(QStringLiteral("12+3"));
        input->setFocus();
        QVERIFY(input->hasFocus());
        QTest::keyClick(input, Qt::Key_Tab);
        QVERIFY(!input->hasFocus());
    }

    // On a page the click on a key takes the focus from the line, and with it the selection:
    // the key still acts on what was selected, and the focus comes back to the line.
    void keysActOnTheSelectionOnAPage() {
        QScrollArea page; // takes the focus on a click, as a page does
        page.setWidgetResizable(true);
        // Built without a parent because setWidget() hands it to the scroll area, which then
        // deletes it.
        auto* panel = new app::CalcPanel(true, nullptr);
        page.setWidget(panel);
        page.resize(700, 700);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto* input = inputOf(*panel);
        const struct {
            const char* key;
            const char* want;
        } cases[] = {
            {"x²", "4+5^2"},
            {"▢/▢", "4+(5)/()"},
            {"√", "4+sqrt(5)"},
            {"sin", "4+sin(5)"},
        };
        for (const auto& c : cases) {
            input->setText(QStringLiteral("4+5"));
            input->setFocus();
            // A negative length selects backwards: from position 3 over the 5, leaving the cursor
            // at 2.
            input->setSelection(3, -1); // Shift+Left from the end
            QPushButton* key = keyOf(*panel, c.key);
            // A simulated mouse press goes through Qt's focus handling, which key->click() would
            // skip, and the loss of focus is what this test is about.
            QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
            QCOMPARE(input->text(), QString::fromUtf8(c.want));
            QVERIFY(input->hasFocus());
        }
        // A chip, which takes the focus itself, replaces the selection too.
        panel->setGivens({{"U", 230, "V"}}, 1);
        input->setText(QStringLiteral("2*12"));
        input->setFocus();
        input->setSelection(2, 2);
        // value(0) gives null for an empty list, where indexing would fail, so the check below can
        // report it.
        QPushButton* chip = chipsOf(*panel).value(0);
        QVERIFY(chip);
        QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
        QCOMPARE(input->text(), QStringLiteral("2*230"));
        // A selection made and then clicked away from a changed line is not used.
        input->setText(QStringLiteral("4+5"));
        input->setFocus();
        input->setSelection(2, 1);
        // Takes the focus away while the 5 is selected, so the panel has seen a selection in a
        // line that is then replaced.
        page.setFocus();
        input->setText(QStringLiteral("4+6"));
        input->setCursorPosition(3);
        keyOf(*panel, "x²")->click();
        QCOMPARE(input->text(), QStringLiteral("4+6^2"));
    }

    void backspaceClearAndRecall() {
        app::CalcPanel panel(false, nullptr);
        auto* input = inputOf(panel);
        input->setText(QStringLiteral("123"));
        // With nothing before the cursor the key must leave the line alone; with a selection,
        // below, it removes just the selected 23.
        input->setCursorPosition(0);
        keyOf(panel, "⌫")->click();
        QCOMPARE(input->text(), QStringLiteral("123"));
        input->setSelection(1, 2);
        keyOf(panel, "⌫")->click();
        QCOMPARE(input->text(), QStringLiteral("1"));

        // Up on a fresh panel does nothing
        QTest::keyClick(input, Qt::Key_Up);
        QCOMPARE(input->text(), QStringLiteral("1"));
        // The spaces around the expression are gone when Up brings it back.
        enter(panel, QStringLiteral(" 2*3 "));
        QTest::keyClick(input, Qt::Key_Up);
        QCOMPARE(input->text(), QStringLiteral("2*3"));

        // The C key empties the line and the live view but keeps the history, unlike clear()
        // below.
        keyOf(panel, "C")->click();
        QCOMPARE(input->text(), QString());
        QCOMPARE(panel.entries().size(), std::size_t(1));
        QCOMPARE(viewOf(panel, "calcLive")->height(), 0);

        // clear() empties the rows shown but neither ans, still 2·3 = 6, nor the lines that Up
        // recalls, so those cannot be read from entries().
        panel.clear();
        QVERIFY(panel.entries().empty());
        QCOMPARE(app::lastAnswer, 6.0);
        QTest::keyClick(input, Qt::Key_Up);
        QCOMPARE(input->text(), QStringLiteral("2*3"));
    }

    // Up steps back one calculation at a time and stops at the oldest; Down steps forward and
    // ends at the line that was being typed, as it was. An edited line starts again from the
    // newest.
    void upAndDownStepThroughTheCalculations() {
        app::CalcPanel panel(false, nullptr);
        auto* input = inputOf(panel);
        enter(panel, QStringLiteral("7*6"));
        enter(panel, QStringLiteral("100/8"));
        enter(panel, QStringLiteral("2^5"));
        // Left without Return: this is the unfinished line that Down must bring back.
        QTest::keyClicks(input, QStringLiteral("12*3"));
        // The repeated lines at both ends test the limits: Up at 7*6 and Down at 12*3 change
        // nothing.
        const struct {
            Qt::Key key;
            const char* line;
        } steps[] = {
            {Qt::Key_Up, "2^5"},    {Qt::Key_Up, "100/8"},   {Qt::Key_Up, "7*6"},
            {Qt::Key_Up, "7*6"},    {Qt::Key_Down, "100/8"}, {Qt::Key_Down, "2^5"},
            {Qt::Key_Down, "12*3"}, {Qt::Key_Down, "12*3"},  {Qt::Key_Up, "2^5"},
        };
        for (const auto& step : steps) {
            QTest::keyClick(input, step.key);
            QCOMPARE(input->text(), QString::fromUtf8(step.line));
        }
        // The recalled line computes as it did: 2⁵ = 32, and Enter makes it the newest.
        QVERIFY(viewOf(panel, "calcLive")->html().find("=&nbsp;32") != std::string::npos);
        // The walk ended at 2^5, so this Up reaches 100/8, which is then edited to 100/8+1. The
        // next Up gives 2^5 and not 7*6, showing that the edit reset the position.
        QTest::keyClick(input, Qt::Key_Up);
        QTest::keyClick(input, Qt::Key_End);
        QTest::keyClicks(input, QStringLiteral("+1"));
        QTest::keyClick(input, Qt::Key_Up);
        QCOMPARE(input->text(), QStringLiteral("2^5"));
        QTest::keyClick(input, Qt::Key_Down);
        QCOMPARE(input->text(), QStringLiteral("100/8+1"));
        QTest::keyClick(input, Qt::Key_Return);
        // 100/8 + 1 = 13.5, now the newest entry and so the first that Up gives.
        QCOMPARE(panel.entries().front().value, 100.0 / 8 + 1);
        QTest::keyClick(input, Qt::Key_Up);
        QCOMPARE(input->text(), QStringLiteral("100/8+1"));
    }

    void historyLinksFillTheAnswerField() {
        app::CalcPanel page(true, nullptr);
        enter(page, QStringLiteral("2"));
        QVERIFY(viewOf(page, "calcHistory")->html().find("use:") == std::string::npos);

        app::CalcPanel panel(false, nullptr);
        QLineEdit answer;
        // The provider captures this pointer by reference, so the test can later make it return
        // null without setting a new one.
        QLineEdit* target = &answer;
        panel.answerField = [&target] { return target; };
        enter(panel, QStringLiteral("2,5"));
        enter(panel, QStringLiteral("4"));
        const std::string& hist = viewOf(panel, "calcHistory")->html();
        QVERIFY(hist.find("<a class=\"chip\" href=\"use:1\">→&nbsp;svar</a>") != std::string::npos);

        // Sent from the view itself, so the connection to the panel is tested too; the calls below
        // go directly to the handler.
        emit viewOf(panel, "calcHistory")->action(QStringLiteral("use:1"));
        QCOMPARE(answer.text(), QStringLiteral("2,5"));
        // With two entries, use:2 is the first index past the end. The others are a negative
        // index, a prefix in the wrong case and an unknown prefix.
        for (const char* ignored : {"use:2", "use:-1", "USE:0", "other:0"}) {
            answer.clear();
            panel.onHistoryLink(QString::fromLatin1(ignored));
            QVERIFY2(answer.text().isEmpty(), ignored);
        }
        panel.onHistoryLink(QStringLiteral("use:x")); // not a number reads as 0
        QCOMPARE(answer.text(), QStringLiteral("4"));

        target = nullptr;
        // The provider may have no field to offer; the link must then do nothing.
        panel.onHistoryLink(QStringLiteral("use:0"));

        // a failing provider is reported in the panel, not thrown through the slot
        panel.answerField = []() -> QLineEdit* { throw std::runtime_error("ingen opgave"); };
        panel.onHistoryLink(QStringLiteral("use:0"));
        QVERIFY(statusOf(panel)->text().contains(QStringLiteral("ingen opgave")));
    }

    void answerTextInTheAnswersUnit() {
        app::CalcPanel panel(false, nullptr);
        QLineEdit answer;
        panel.answerField = [&answer] { return &answer; };
        panel.setGivens({}, 1e-6);
        QCOMPARE(panel.answerScale, 1e-6);
        enter(panel, QStringLiteral("47µ"));
        panel.onHistoryLink(QStringLiteral("use:0"));
        // 0.000047 is written with the prefix that matches the answer's unit of 1e-6.
        QCOMPARE(answer.text(), QStringLiteral("47µ"));
        // Even with the scale at 1e-6, 0.02 is written plainly, where the prefix would make it
        // 20000µ.
        QCOMPARE(QString::fromStdString(panel.answerText(0.02)), QStringLiteral("0,02"));
        panel.setGivens({}, 1);
        QCOMPARE(QString::fromStdString(panel.answerText(0.000047)), QStringLiteral("0,000047"));
    }

    void givenValueChips() {
        app::CalcPanel panel(false, nullptr);
        auto* box = panel.findChild<QWidget*>(QStringLiteral("calcGivens"));
        panel.setGivens({}, 1);
        QVERIFY(box->isHidden());
        const double nan = std::numeric_limits<double>::quiet_NaN();
        panel.setGivens(
            {{"U", 230, "V"}, {"R_tot", 47, "Ω"}, {"I", nan, "A"}, {"C", 0.000047, "F"}}, 1);
        QVERIFY(!box->isHidden());
        auto chips = chipsOf(panel);
        // Four values are given but the one that is not a number gets no chip, so chips[2] is C
        // and not I.
        QCOMPARE(chips.size(), 3);
        // The underscore in the name is left out of the chip's text.
        QCOMPARE(chips[1]->text(), QStringLiteral("Rtot = 47 Ω"));
        QCOMPARE(chips[1]->property("class").toString(), QStringLiteral("chip"));
        bool label = false;
        for (auto* l : box->findChildren<QLabel*>())
            label |=
                l->isVisibleTo(box) && l->text() == QStringLiteral("Sæt et tal fra opgaven ind:");
        QVERIFY(label);

        auto* input = inputOf(panel);
        input->setText(QStringLiteral("2*12+1"));
        input->setSelection(2, 2);
        chips[0]->click();
        QCOMPARE(input->text(), QStringLiteral("2*230+1"));
        input->setText(QString());
        chips[2]->click();
        // A chip inserts the bare number with a decimal comma, without its unit.
        QCOMPARE(input->text(), QStringLiteral("0,000047"));

        // the next task replaces the chips
        panel.setGivens({{"f", 50, "Hz"}}, 1);
        QCOMPARE(chipsOf(panel).size(), 1);
        // Widgets passed to deleteLater() go only when this event is delivered. Sending it here
        // shows that the old chips are really deleted, not just hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(box->findChildren<QPushButton*>().size(), 1);
    }
};

// Creates the application object and runs the slots. The .moc file is included below because a
// class with Q_OBJECT declared in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TestCalcPanel)
#include "tst_calc_panel.moc"
