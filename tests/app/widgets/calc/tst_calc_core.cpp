#include <cmath>
#include <set>
#include <string>

#include <QtTest>

#include "core/calc_input.h"
#include "core/number_reading.h"
#include "core/settings.h"
#include "core/sheet_images.h"
#include "shell_fixture.h"
#include "widgets/calc/calc_answer.h"
#include "widgets/calc/calc_core.h"

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

class TestCalcCore : public QObject {
    Q_OBJECT

private slots:
    void init() {
        shelltest::resetDisplayState();
        app::lastAnswer = 0;
        fl::resetSheetImages();
    }

    void keyTableIsThreeRowsOfSix() {
        QCOMPARE(app::calcKeys.size(), std::size_t(18));
        QCOMPARE(QString::fromUtf8(app::calcKeys[0].label), QStringLiteral("▢/▢"));
        QCOMPARE(QString::fromUtf8(app::calcKeys[5].tooltip), QStringLiteral("Gange 10 i …"));
        QCOMPARE(QString::fromUtf8(app::calcKeys[12].insert), QStringLiteral("asin("));
        QCOMPARE(QString::fromUtf8(app::calcKeys[17].insert), QStringLiteral("#CLR"));
        const std::set<std::string> ops{"▢/▢", "1/x", "√", "x²", "xʸ", "×10ˣ", "π", "(", ")"};
        const std::set<std::string> dangers{"C", "⌫"};
        for (const auto& key : app::calcKeys) {
            QVERIFY2(key.op == (ops.count(key.label) > 0), key.label);
            QVERIFY2(key.danger == (dangers.count(key.label) > 0), key.label);
        }
    }

    void keysEditTheLine() {
        struct Case {
            const char* text;
            int start, end;
            const char* key;
            const char* want;
            int cursor;
        };
        const Case cases[] = {
            // fraction: cursor in the numerator, or in the denominator around a selection
            {"", 0, 0, "frac", "()/()", 1},
            {"230", 0, 3, "frac", "(230)/()", 7},
            {"2+230", 2, 5, "frac", "2+(230)/()", 9},
            // 1/x: inside the brackets when empty, after them around a selection
            {"", 0, 0, "inv", "1/()", 3},
            {"5", 0, 1, "inv", "1/(5)", 5},
            // without a selection a key goes in at the cursor
            {"12", 2, 2, "sqrt(", "12sqrt(", 7},
            {"2", 1, 1, "π", "2π", 2},
            {"4+5", 3, 3, "^2", "4+5^2", 5},
            {"2", 1, 1, "(", "2(", 2},
            // a key acts on what is selected: every kind of key
            {"4+5", 2, 3, "7", "4+7", 3},                 // a digit replaces it
            {"4+5", 2, 3, "+", "4++", 3},                 // so does an operator
            {"4+5", 2, 3, "^2", "4+5^2", 5},              // squared
            {"4+2,5", 2, 5, "^2", "4+2,5^2", 7},          // one number needs no brackets
            {"2+3", 0, 3, "^2", "(2+3)^2", 7},            // a sum is squared whole
            {"(2+3)", 0, 5, "^2", "(2+3)^2", 7},          // already in brackets
            {"(1)+(2)", 0, 7, "^2", "((1)+(2))^2", 11},   // two brackets are not one
            {"-5", 0, 2, "^2", "(-5)^2", 6},              // the sign is squared too
            {"ans", 0, 3, "^", "ans^", 4},                // the exponent goes after
            {"230+4,7", 4, 7, "*10^", "230+4,7*10^", 11}, // times a power of ten
            {"2k", 0, 2, "^", "(2k)^", 5},                // a prefix is not one number
            {"3+16", 2, 4, "sqrt(", "3+sqrt(16)", 10},    // the root's argument
            {"30", 0, 2, "sin(", "sin(30)", 7},           // a function's argument
            {"1/2", 0, 3, "asin(", "asin(1/2)", 9},       // ... sin⁻¹ likewise
            {"230+47", 4, 6, "frac", "230+(47)/()", 10},  // the numerator
            {"5", 0, 1, "inv", "1/(5)", 5},               // 1/x: the denominator
            {"2*3+4", 2, 5, "(", "2*(3+4)", 7},           // a bracket key brackets it
            {"2*3+4", 2, 5, ")", "2*(3+4)", 7},
            {"12+3", 0, 2, "ans", "ans+3", 3},    // ans replaces it
            {"2*5", 2, 3, "π", "2*π", 3},         // π replaces it
            {"a+b", 1, 2, "*10^", "a*10^b", 5},   // a selected sign is no base
            {"2 3", 1, 2, "sqrt(", "2sqrt(3", 6}, // nor is a blank
            // backspace
            {"12", 0, 0, "#BS", "12", 0},
            {"123", 2, 2, "#BS", "13", 1},
            {"123", 1, 3, "#BS", "1", 1},
            {"2π", 2, 2, "#BS", "2", 1},
            // clear
            {"123", 1, 1, "#CLR", "", 0},
            {"123", 0, 2, "#CLR", "", 0},
        };
        for (const Case& c : cases) {
            const auto got = app::applyCalcKey(QString::fromUtf8(c.text), c.start, c.end, c.key);
            const QByteArray where = QByteArray(c.text) + " + " + c.key;
            QVERIFY2(got.text == QString::fromUtf8(c.want), where + " → " + got.text.toUtf8());
            QVERIFY2(got.cursor == c.cursor, where + " cursor " + QByteArray::number(got.cursor));
        }
    }

    void tabJumpsIntoTheDenominatorOrOutOfBrackets() {
        struct Case {
            const char* text;
            int pos;
            int want;
        };
        const Case cases[] = {
            {"()/()", 1, 4},   // numerator to denominator
            {"()/()", 4, 5},   // out of the last bracket
            {"sqrt(9)", 0, 5}, // into the next bracket
            {"(1+2)*3", 3, 5}, // out, no fraction follows
            {"2*(3", 0, 3},    // only an opening bracket
            {"12+3", 0, -1},   // no bracket: focus moves on
            {"(1)+2", 3, -1},  // brackets only before the cursor
            {"", 0, -1},
        };
        for (const Case& c : cases)
            QVERIFY2(app::calcTabTarget(QString::fromUtf8(c.text), c.pos) == c.want,
                     QByteArray(c.text) + " at " + QByteArray::number(c.pos));
    }

    void evaluationSetsTheSharedAnswer() {
        auto first = app::evaluateCalcLine("21");
        QVERIFY(first.ok);
        QCOMPARE(app::lastAnswer, 21.0);
        auto second = app::evaluateCalcLine("ans*2");
        QVERIFY(second.ok);
        QCOMPARE(second.value, 42.0);
        QCOMPARE(app::lastAnswer, 42.0);
        // decimal comma, prefixes and degrees
        QCOMPARE(app::evaluateCalcLine("2,5*4").value, 10.0);
        QVERIFY(std::fabs(app::evaluateCalcLine("sin(30)").value - 0.5) < 1e-12);
        QVERIFY(std::fabs(app::evaluateCalcLine("47µ").value - 47e-6) < 1e-18);
        // cos 90° is exactly 0, and a tiny result is a value, also written as the answer
        QCOMPARE(app::evaluateCalcLine("cos(90)").value, 0.0);
        QCOMPARE(app::evaluateCalcLine("1p/2").value, 5e-13);
        QCOMPARE(fl::parseNumber(app::calcAnswerText(5e-13, 1)), 5e-13);
    }

    void failedEvaluationKeepsTheAnswer() {
        app::lastAnswer = 7;
        struct Case {
            const char* text;
            const char* message;
        };
        const Case cases[] = {
            {"sqrt(-1)", "Intet reelt svar: der findes ingen kvadratrod af et negativt tal – mener "
                         "du −√1, så skriv minus foran √."},
            {"1/0", "Der divideres med 0 – det giver intet svar."},
            {"10^400",
             "Tallene bliver for store – lommeregneren kan regne med tal op til ca. 1,8·10³⁰⁸."},
            {"2$3", "Ukendt tegn: „$“"},
            {"2,5,3", "Et tal kan kun have ét komma: „2,5,3“ kan ikke læses."},
        };
        for (const Case& c : cases) {
            const auto got = app::evaluateCalcLine(c.text);
            QVERIFY2(!got.ok, c.text);
            QVERIFY2(got.message == c.message, (std::string(c.text) + ": " + got.message).c_str());
            QCOMPARE(app::lastAnswer, 7.0);
        }
        QVERIFY(!app::evaluateCalcLine("foo+1").ok);
    }

    void liveLineShowsTheValueWhenThereIsOne() {
        QCOMPARE(app::liveCalcHtml(""), std::string());
        // a fraction is typeset as a formula image, registered like any sheet formula
        const std::string typeset = fl::calcInputHtml("230/47");
        fl::resetSheetImages();
        QCOMPARE(q(app::liveCalcHtml("230/47")),
                 q("<span class=\"eq\">" + typeset +
                   " <span class=\"hl\">=&nbsp;4,893617</span></span>"));
        // a typed line that cannot be computed yet is shown without a value
        const std::string unknown = fl::calcInputHtml("x+1");
        fl::resetSheetImages();
        QCOMPARE(q(app::liveCalcHtml("x+1")), q("<span class=\"eq\">" + unknown + "</span>"));
        // one that cannot even be typeset shows the raw text, escaped
        QCOMPARE(q(app::liveCalcHtml("2*(<3")), q("<span class=\"crumb\">2*(&lt;3</span>"));
        // A name the calculator does not know, written as a call, is shown as typed: never as
        // the product of the name and its bracket, which is not what was meant.
        fl::resetSheetImages();
        for (const char* typed : {"Sin(30)", "Sin (30)", "2Cos(60)", "f(2)+1"}) {
            const std::string shown = app::liveCalcHtml(typed);
            QCOMPARE(q(shown), q("<span class=\"crumb\">" + std::string(typed) + "</span>"));
        }
        QVERIFY(fl::sheetImages().formulas.empty());
        app::lastAnswer = 21;
        QVERIFY(app::liveCalcHtml("ans*2").find("=&nbsp;42</span>") != std::string::npos);
        QCOMPARE(app::lastAnswer, 21.0);
    }

    void historyKeepsTheNewestUpToItsLimit() {
        for (std::size_t limit : {std::size_t(8), std::size_t(30)}) {
            std::vector<app::CalcEntry> history;
            for (std::size_t i = 1; i <= limit + 1; ++i)
                app::addCalcEntry(history, {std::to_string(i), double(i)}, limit);
            QCOMPARE(history.size(), limit);
            QCOMPARE(history.front().value, double(limit + 1));
            QCOMPARE(history.back().value, 2.0); // the first one was dropped
        }
    }

    void historyTable() {
        QCOMPARE(q(app::calcHistoryHtml({}, true)),
                 QStringLiteral("<table width=\"100%\"></table>"));
        const std::vector<app::CalcEntry> history{{"2+3", 5}, {"2$", 1.5}};
        const std::string row0 = "<tr><td style=\"text-align:left\"><span class=\"eqhist\">" +
                                 fl::calcInputHtml("2+3") + "</span></td><td class=\"hl\">= 5";
        const std::string row1 = "<tr><td style=\"text-align:left\"><span "
                                 "class=\"eqhist\">2$</span></td><td class=\"hl\">= 1,5";
        QCOMPARE(q(app::calcHistoryHtml(history, false)),
                 q("<table width=\"100%\">" + row0 + "</td></tr>" + row1 + "</td></tr></table>"));
        QCOMPARE(q(app::calcHistoryHtml(history, true)),
                 q("<table width=\"100%\">" + row0 +
                   " &nbsp;<a class=\"chip\" href=\"use:0\">→&nbsp;svar</a></td></tr>" + row1 +
                   " &nbsp;<a class=\"chip\" href=\"use:1\">→&nbsp;svar</a></td></tr></table>"));
    }

    void answerTextFollowsTheAnswersUnit() {
        struct Case {
            double v, scale;
            bool comma;
            const char* want;
        };
        const Case cases[] = {
            {0.000047, 1e-6, true, "47µ"},
            {-0.0000022, 1e-6, true, "-2,2µ"},
            {0.000047, 1e-3, true, "0,000047"}, // micro form only for micro answers
            {0.02, 1e-6, true, "0,02"},
            {0.02, 1e-6, false, "0.02"},
            {2.5, 1, true, "2,5"},
            {2.5, 1, false, "2.5"},
            {1.0 / 3.0, 1, true, "0,333333"},
            {230, 1, true, "230"},
        };
        for (const Case& c : cases) {
            fl::settings().decimalComma = c.comma;
            QCOMPARE(q(app::calcAnswerText(c.v, c.scale)), QString::fromUtf8(c.want));
        }
    }

    void givenChipsShowSubscriptsAsPlainLetters() {
        QCOMPARE(q(app::givenChipText({"R_tot", 230, "Ω"})), QStringLiteral("Rtot = 230 Ω"));
        QCOMPARE(q(app::givenChipText({"U", 400, "V"})), QStringLiteral("U = 400 V"));
    }
};

QTEST_MAIN(TestCalcCore)
#include "tst_calc_core.moc"
