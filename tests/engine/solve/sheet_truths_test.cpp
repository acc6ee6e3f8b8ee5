// Worked circuit sheets say only what is true of the circuit drawn: a group's letter is its
// name and never a kind of component, opposite reactances that cancel give 0 and not the last
// digits of the computation, and a capacitive sheet writes every quantity as a size marked
// capacitive. The circuits' values are checked against a complex nodal analysis.

#include "circuit/circuit_picture.h"
#include "core/number_format.h"
#include "core/settings.h"
#include "core/sheet_images.h"
#include "core/typeset.h"
#include "sheet_text.h"
#include "solve/circuit_solve.h"
#include "solve_fixture.h"

#include <complex>
#include <functional>
#include <regex>
#include <string>
#include <vector>

using fl::CNodePtr;

namespace {

// Every text the solve shows: the worksheet and the explained steps.
std::string everything(const fl::CircuitSolution& s) {
    std::string text = s.message + s.worksheet;
    for (const auto& step : s.steps)
        text += step.title + step.body;
    return text;
}

// The text a reader sees: tags dropped, an index marked by "⎽" so that P<sub>R1</sub> does not
// read as the flat "PR1".
std::string visible(std::string html) {
    for (std::size_t at = html.find("<sub>"); at != std::string::npos; at = html.find("<sub>", at))
        html.replace(at, 5, "⎽");
    std::string out;
    bool inTag = false;
    for (char ch : html) {
        if (ch == '<')
            inTag = true;
        else if (ch == '>')
            inTag = false;
        else if (!inTag)
            out += ch;
    }
    return out;
}

// Whether the word stands in the text on its own, not inside a longer name.
bool hasWord(const std::string& text, const std::string& word) {
    const auto alnum = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; };
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool before = at > 0 && alnum(text[at - 1]);
        const bool after = at + word.size() < text.size() && alnum(text[at + word.size()]);
        if (!before && !after)
            return true;
    }
    return false;
}

} // namespace

class SheetTruths : public SolveTest {
protected:
    void SetUp() override {
        SolveTest::SetUp();
        fl::resetSheetImages();
        saved_ = fl::settings();
        fl::settings().decimalComma = true;
        fl::settings().rounding = "p5";
    }
    void TearDown() override {
        fl::settings() = saved_;
        SolveTest::TearDown();
    }
    static CNodePtr R(const char* v) { return node("R", v); }
    static CNodePtr L(const char* v) { return node("L", v); }
    static CNodePtr C(const char* v) { return node("C", v); }

    // The solve, with the whole circuit's current checked against the nodal analysis.
    static fl::CircuitSolution solved(double u, double f, bool ac) {
        fl::CircuitSolution s = fl::solveCurrentCircuit();
        EXPECT_TRUE(s.message.empty()) << s.message;
        const Nodal nodal(root(), u, f, ac);
        EXPECT_TRUE(close(s.values["I"], std::abs(nodal.quantities.at("").i)))
            << s.values["I"] << " " << std::abs(nodal.quantities.at("").i);
        return s;
    }

private:
    fl::Settings saved_;
};

// Groups are lettered A, B, D, …: never C, L or R, which would read as a capacitor, a coil or
// a resistor (X_C, Q_C and "Q = Q_C − Q_L" for a group of coils).
TEST_F(SheetTruths, GroupLettersAreNamesNotKinds) {
    struct Case {
        const char* name;
        const char* mode;
        bool inSeries;      // a resistor before the parallel groups (a mixed circuit)
        const char* kind;   // the reactive part of every branch, "" for resistors alone
        const char* absent; // the plural of the kind the circuit has none of
    };
    const Case cases[] = {
        {"AC branches of R + L", "ac", false, "L", "kondensatorerne"},
        {"AC branches of R + C", "ac", false, "C", "spolerne"},
        {"AC mixed, R + L", "ac", true, "L", "kondensatorerne"},
        {"DC branches of resistors", "dc", false, "", "kondensatorerne"},
    };
    const auto groupNames = [](const std::string& text) {
        for (const char* letter : {"C", "L", "R"})
            for (const char* group : {"seriegruppe ", "parallelgruppe ", "Grenen ", "gren "})
                EXPECT_FALSE(hasWord(text, group + std::string(letter))) << group << letter;
        fl::forEachNode(root(), [](const CNodePtr& n) {
            if (n->isGroup && !fl::isRoot(n)) {
                EXPECT_TRUE(n->label.find_first_of("CLR") == std::string::npos) << n->label;
            }
        });
    };
    for (const Case& c : cases)
        for (int groups = 3; groups <= 13; groups += 5) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(groups) + " groups");
            // A parallel group (A) of series branches B, D, …; the values differ per branch.
            std::vector<CNodePtr> branches;
            for (int b = 1; b < groups; ++b) {
                const std::string r = std::to_string(10 * b);
                std::vector<CNodePtr> parts{R(r.c_str())};
                if (std::string(c.kind) == "L")
                    parts.push_back(L(exact(0.05 * b).c_str()));
                else if (std::string(c.kind) == "C")
                    parts.push_back(C((std::to_string(20 * b) + "u").c_str()));
                else
                    parts.push_back(R(std::to_string(5 * b).c_str()));
                branches.push_back(S(std::move(parts)));
            }
            std::vector<CNodePtr> top;
            if (c.inSeries)
                top.push_back(R("4"));
            top.push_back(P(std::move(branches)));
            const bool ac = std::string(c.mode) == "ac";
            use(std::move(top), c.mode,
                ac ? std::map<std::string, std::string>{{"U", "400"}, {"f", "60"}}
                   : std::map<std::string, std::string>{{"U", "400"}});
            const fl::CircuitSolution s = solved(400, 60, ac);
            const std::string text = everything(s);
            EXPECT_FALSE(hasWord(text, c.absent));
            EXPECT_TRUE(has(text, "seriegruppe D")) << text.substr(0, 2000);
            groupNames(visible(text));
        }

    // (R1 + R2) ∥ (L1 + L2) ∥ (R3 + C1): the coil group is D, and nothing of it is written
    // with a capacitor's index; its values agree with the nodal analysis.
    use({P({S({R("10"), R("20")}), S({L("0.1"), L("0.2")}), S({R("30"), C("100u")})})}, "ac",
        {{"U", "230"}, {"f", "50"}});
    const fl::CircuitSolution s = solved(230, 50, true);
    const CNodePtr coils = root()->children[0]->children[1];
    EXPECT_EQ(coils->label, "D");
    const Nodal nodal(root(), 230, 50, true);
    EXPECT_TRUE(close(s.values.at("I_D"), std::abs(nodal.quantities.at("D").i)));
    EXPECT_TRUE(close(s.values.at("I_D"), 230 / (2 * M_PI * 50 * 0.3)));
    for (const char* key : {"X_C", "I_C", "Q_C", "phi_C", "Z_C", "X_L", "I_L", "R_C", "R_L"})
        EXPECT_EQ(s.values.count(key), 0u) << key;
    const std::string text = visible(everything(s));
    groupNames(text);
}

// Off resonance, a coil and a capacitor in parallel have no resistance at all: the sheet shows
// R = 0, not the last digits of cos 90° (137,34·10⁻¹⁵ Ω), and draws no resistance triangle for
// a resistance that is not there. Values against the nodal analysis.
TEST_F(SheetTruths, ReactiveCircuitsOffResonanceHaveNoResistance) {
    // L 0,2 H with the capacitor that resonates at 60 Hz, worked at 59 and 61 Hz; a series pair
    // and a coil in series with a parallel pair.
    const double c60 = 1 / (std::pow(2 * M_PI * 60, 2) * 0.2);
    struct Case {
        const char* name;
        std::function<std::vector<CNodePtr>()> build;
        double f;
    };
    const std::string cText = exact(c60 * 1e6) + "u";
    const Case cases[] = {
        {"L ∥ C at 59 Hz",
         [&] {
             return std::vector<CNodePtr>{P({L("0.2"), C(cText.c_str())})};
         },
         59},
        {"L ∥ C at 61 Hz",
         [&] {
             return std::vector<CNodePtr>{P({L("0.2"), C(cText.c_str())})};
         },
         61},
        {"L + C at 59 Hz",
         [&] {
             return std::vector<CNodePtr>{L("0.2"), C(cText.c_str())};
         },
         59},
        {"L + (L ∥ C) at 50 Hz",
         [&] {
             return std::vector<CNodePtr>{L("0.1"), P({L("0.2"), C(cText.c_str())})};
         },
         50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.build(), "ac", {{"U", "230"}, {"f", exact(c.f)}});
        const fl::CircuitSolution s = solved(230, c.f, true);
        const Nodal nodal(root(), 230, c.f, true);
        const Cx z = Cx(230, 0) / nodal.quantities.at("").i;
        EXPECT_TRUE(close(s.values.at("Z"), std::abs(z)));
        ASSERT_TRUE(s.values.count("R_tot"));
        EXPECT_EQ(s.values.at("R_tot"), 0);
        const std::string text = visible(everything(s));
        for (const char* remainder : {"10⁻¹", "10⁻²"})
            EXPECT_FALSE(has(text, remainder)) << remainder << "\n" << text;
        EXPECT_FALSE(has(text, "Modstandstrekant")) << text;
        EXPECT_FALSE(has(text, "Spændingstrekant (")) << text;
    }
}

// At resonance the reactances cancel: the sheet shows 0, never the remainder of the last
// digits (−1,3074·10⁻¹² V), wherever a sum of opposite reactances is written.
TEST_F(SheetTruths, CancellingReactancesGiveZero) {
    struct Case {
        const char* name;
        std::function<std::vector<CNodePtr>()> build;
        double f;
        std::vector<const char*> zeros; // keys worked out as opposite reactances cancelling
    };
    // 1 / (2π·√(0,1 · 100 µF)) = 50,329 Hz; the two-coil, two-capacitor circuit resonates at
    // the same frequency (0,06 + 0,04 H against 200 µF and 200 µF in series).
    const double f0 = 1 / (2 * M_PI * std::sqrt(0.1 * 100e-6));
    const Case cases[] = {
        {"series R, L, C",
         [] {
             return std::vector<CNodePtr>{R("10"), L("0.1"), C("100u")};
         },
         f0,
         {"X_tot"}},
        {"series R, L, L, C, C",
         [] {
             return std::vector<CNodePtr>{R("10"), L("0.06"), C("200u"), L("0.04"), C("200u")};
         },
         f0,
         {"X_tot"}},
        {"R ∥ L ∥ C",
         [] {
             return std::vector<CNodePtr>{P({R("10"), L("0.1"), C("100u")})};
         },
         f0,
         {"Ib"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.build(), "ac", {{"U", "230"}, {"f", exact(c.f)}});
        const fl::CircuitSolution s = solved(230, c.f, true);
        // The complex check: ω·L = 1 / (ω·C), so the impedance is the resistance alone.
        const double w = 2 * M_PI * c.f;
        EXPECT_NEAR(w * 0.1 - 1 / (w * 100e-6), 0, 1e-9);
        EXPECT_TRUE(close(s.values.at("I"), 23));
        for (const char* key : c.zeros) {
            ASSERT_TRUE(s.values.count(key)) << key;
            EXPECT_EQ(s.values.at(key), 0) << key;
        }
        const std::string text = visible(everything(s));
        for (const char* remainder : {"10⁻⁹", "10⁻¹", "10⁻²", "10⁻³"})
            EXPECT_FALSE(has(text, remainder)) << remainder << "\n" << text;
    }
}

namespace {

// The bold results of every worked table that opens with the key.
std::vector<std::string> workedResults(const std::string& html, const std::string& key) {
    std::vector<std::string> out;
    const std::string open = "<td class=\"l\">" + fl::varSpan(key) + "</td>";
    for (auto at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        const std::size_t end = html.find("</table>", at);
        const std::size_t b = html.rfind("<b>", end);
        if (b != std::string::npos && b > at)
            out.push_back(html.substr(b, html.find("</b>", b) + 4 - b));
    }
    return out;
}

} // namespace

// A power of 100 Ω carrying 72 nA is 5,2·10⁻¹³ W: a product of numbers that are not 0 is not
// 0, however small beside its factors, and the parts' powers still add up to the whole.
TEST_F(SheetTruths, TinyPowersKeepTheirValue) {
    use({R("100"), C("1p"), C("1")}, "ac", {{"U", "230"}, {"f", "50"}});
    const fl::CircuitSolution s = solved(230, 50, true);
    const Nodal nodal(root(), 230, 50, true);
    const double pR1 = std::norm(nodal.quantities.at("R1").i) * 100;
    const double p = (Cx(230) * std::conj(nodal.quantities.at("").i)).real();
    // Re(U · I*) of a current 3·10⁷ times more reactive than active keeps fewer digits than
    // |I|² · R does.
    ASSERT_TRUE(close(p, pR1, 1e-6));
    EXPECT_TRUE(close(s.values.at("P"), pR1, 1e-6)) << s.values.at("P");
    EXPECT_TRUE(close(s.values.at("P_R1"), pR1, 1e-6)) << s.values.at("P_R1");
    EXPECT_TRUE(close(s.values.at("cosphi"), pR1 / (230 * std::abs(nodal.quantities.at("").i))));
    EXPECT_TRUE(
        close(s.values.at("P_R1") + s.values.at("P_C1") + s.values.at("P_C2"), s.values.at("P")));
    const std::string all = everything(s);
    for (const char* key : {"P", "P_R1"}) {
        SCOPED_TRACE(key);
        const std::vector<std::string> results = workedResults(all, key);
        EXPECT_FALSE(results.empty());
        for (const std::string& r : results)
            EXPECT_NE(r, "<b>0 W</b>");
    }
    EXPECT_TRUE(has(all, "<b>" + fl::fmtValUnit(s.values.at("P_R1"), "W") + "</b>"));
}

// A part's value stands with the prefix it is written with, the same in the drawing and in the
// table: 1 pF, not 1·10⁻⁶ µF; 1 F, not 1000000 µF; 4,7 kΩ beside 10 kΩ, not 4700 Ω.
TEST_F(SheetTruths, PartsKeepThePrefixTheyAreWrittenWith) {
    struct Case {
        const char* label;
        const char* want;
    };
    const Case cases[] = {{"R1", "1 kΩ"}, {"R2", "4,7 kΩ"}, {"R3", "2,2 kΩ"}, {"R4", "10 kΩ"},
                          {"C1", "1 pF"}, {"C2", "1 F"},    {"C3", "22 µF"},  {"L1", "50 mH"}};
    use({R("1k"), R("4.7k"), R("2.2k"), R("10k"), C("1p"), C("1"), C("22u"), L("0.05")}, "ac",
        {{"U", "230"}, {"f", "50"}});
    fl::CircuitSolution s = solved(230, 50, true);
    const std::string svg = fl::circuitSvg(&s.values, &s.givenKeys, nullptr, nullptr, nullptr);
    const std::size_t table = s.worksheet.find("<th>Værdi</th>");
    ASSERT_NE(table, std::string::npos);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::size_t row =
            s.worksheet.find("<tr><td>" + fl::nodeTitle(byLabel(c.label)) + "</td>", table);
        ASSERT_NE(row, std::string::npos);
        const std::string cells = s.worksheet.substr(row, s.worksheet.find("</tr>", row) - row);
        EXPECT_TRUE(has(cells, ">" + std::string(c.want) + "</td>")) << cells;
        EXPECT_TRUE(has(svg, ">" + std::string(c.want) + "<")) << c.want;
    }
    // The working keeps base units ("R1 = 4,7 kΩ = 4700 Ω"); the drawing and the table do not.
    const std::string rows = s.worksheet.substr(table, s.worksheet.find("</table>", table) - table);
    for (const char* unwritten : {"1000 Ω", "4700 Ω", "2200 Ω", "10⁻⁶ µF", "000 µF"})
        EXPECT_FALSE(has(svg + rows, unwritten)) << unwritten;
}

// One convention on a capacitive sheet: φ, Q, the reactance and the reactive voltage are sizes,
// and the capacitive ones say so; none is written with a minus.
TEST_F(SheetTruths, CapacitiveQuantitiesAreSizesOnTheSheet) {
    // R 100 Ω and C 10 µF at 50 Hz: X_C = 318,31 Ω, Z = √(100² + 318,31²).
    use({R("100"), C("10u")}, "ac", {{"U", "230"}, {"f", "50"}});
    const fl::CircuitSolution s = solved(230, 50, true);
    const std::complex<double> z(100, -1 / (2 * M_PI * 50 * 10e-6));
    const double i = 230 / std::abs(z);
    const double ux = i * -z.imag(), q = 230 * i * std::sin(-std::arg(z));
    const double phi = -std::arg(z) * 180 / M_PI;
    EXPECT_NEAR(phi, 72.559, 1e-3);
    const std::string text = s.worksheet;
    struct Shown {
        const char* what;
        std::string number;
    };
    const Shown shown[] = {
        {"U_X", fl::fmtValUnit(ux, "V")},
        {"Q", fl::fmtValUnit(q, "VAr")},
        {"φ", fl::fmtValUnit(phi, "°")},
        {"X", fl::fmtValUnit(-z.imag(), "Ω")},
    };
    for (const Shown& v : shown) {
        EXPECT_TRUE(has(text, v.number)) << v.what << " " << v.number;
        EXPECT_FALSE(has(text, "−" + v.number)) << v.what << " " << v.number;
    }
    EXPECT_TRUE(has(text, "den reaktive spænding (kapacitiv)"));
    // Nothing on the sheet is a negative number.
    EXPECT_FALSE(std::regex_search(text, std::regex("−[0-9][0-9,]* (V|VAr|Ω|°)"))) << visible(text);
}

// The steps that find φ and Q, written as sizes, say whether the circuit is capacitive: in
// series, in parallel and in a mixed circuit; an inductive one is not called capacitive.
TEST_F(SheetTruths, AngleAndReactivePowerStepsSayCapacitive) {
    struct Case {
        const char* name;
        std::function<std::vector<CNodePtr>()> build;
        bool capacitive;
    };
    const Case cases[] = {
        {"R + C",
         [] {
             return std::vector<CNodePtr>{R("100"), C("10u")};
         },
         true},
        {"R ∥ C",
         [] {
             return std::vector<CNodePtr>{P({R("100"), C("10u")})};
         },
         true},
        {"(R ∥ C) + R",
         [] {
             return std::vector<CNodePtr>{P({R("100"), C("10u")}), R("10")};
         },
         true},
        {"R + L + C",
         [] {
             return std::vector<CNodePtr>{R("10"), L("0.5"), C("100u")};
         },
         false},
        {"R ∥ L",
         [] {
             return std::vector<CNodePtr>{P({R("100"), L("0.2")})};
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.build(), "ac", {{"U", "230"}, {"f", "50"}});
        const std::string text = visible(everything(solved(230, 50, true)));
        for (const char* note :
             {"faseforskydningen mellem U og I", "den samlede reaktive effekt"}) {
            EXPECT_TRUE(has(text, note)) << note;
            EXPECT_EQ(has(text, std::string(note) + " (kapacitiv)"), c.capacitive) << note;
        }
    }
}

// Every symbol is set with its index: the visible text of a sheet holds no raw "_" and no
// symbol written flat ("Rtot" for R_tot).
TEST_F(SheetTruths, SymbolsKeepTheirIndex) {
    struct Case {
        const char* name;
        std::function<std::vector<CNodePtr>()> build;
        const char* mode;
    };
    const Case cases[] = {
        {"R, L, C",
         [] {
             return std::vector<CNodePtr>{R("10"), L("0.1"), C("100u")};
         },
         "ac"},
        {"(R + L) ∥ (R + C)",
         [] {
             return std::vector<CNodePtr>{P({S({R("10"), L("0.05")}), S({R("22"), C("100u")})})};
         },
         "ac"},
        {"R + (R ∥ R)",
         [] {
             return std::vector<CNodePtr>{R("10"), P({R("20"), R("30")})};
         },
         "dc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool ac = std::string(c.mode) == "ac";
        use(c.build(), c.mode,
            ac ? std::map<std::string, std::string>{{"U", "400"}, {"f", "60"}}
               : std::map<std::string, std::string>{{"U", "400"}});
        const fl::CircuitSolution s = solved(400, 60, ac);
        const std::string text = visible(everything(s));
        EXPECT_EQ(text.find('_'), std::string::npos) << text;
        for (const auto& [key, value] : s.values) {
            std::string flat = key;
            std::erase(flat, '_');
            if (flat != key) {
                EXPECT_FALSE(hasWord(text, flat)) << flat;
            }
        }
    }
}

namespace {

// The whole reading of a sheet: its text with every typeset formula written out, and the labels
// of its figures.
std::string readingOf(const std::string& html) {
    std::string out;
    static const std::string open = "<img class=\"math\" src=\"m:";
    std::size_t copied = 0;
    for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at)) {
        const std::size_t end = html.find('>', at);
        const std::size_t index = std::stoul(html.substr(at + open.size()));
        out += html.substr(copied, at - copied);
        out += " " + fl::nodeHtml(fl::sheetImages().formulas.at(index), true) + " ";
        copied = at = end + 1;
    }
    out += html.substr(copied);
    for (std::size_t at = out.find("<sup>"); at != std::string::npos; at = out.find("<sup>", at))
        out.replace(at, 5, "^");
    std::string text = visible(out);
    for (const std::string& svg : fl::sheetImages().figures)
        for (std::size_t at = svg.find("<text"); at != std::string::npos;
             at = svg.find("<text", at + 1)) {
            const std::size_t from = svg.find('>', at);
            const std::size_t to = svg.find("</text>", from);
            if (from == std::string::npos || to == std::string::npos)
                continue;
            // A plot's scale runs below 0 as the sine curve does; a tick is a bare number.
            const std::string label = visible(svg.substr(from + 1, to - from - 1));
            if (!std::regex_match(label, std::regex("−?[0-9][0-9,]*")))
                text += " ⟨" + label + "⟩";
        }
    return text;
}

// The numbers written with a minus sign, each in a little of its context; an angle of a complex
// number in polar form (z∠−φ) is part of the number, not a quantity of its own.
std::vector<std::string> minusNumbers(const std::string& text) {
    std::vector<std::string> found;
    static const std::string minus = "−";
    for (std::size_t at = text.find(minus); at != std::string::npos;
         at = text.find(minus, at + 1)) {
        const std::size_t after = at + minus.size();
        if (after >= text.size() || !std::isdigit(static_cast<unsigned char>(text[after])))
            continue;
        // z∠−φ, and cos⁻¹ (the text marks an exponent with "^").
        if ((at >= 3 && text.compare(at - 3, 3, "∠") == 0) || (at >= 1 && text[at - 1] == '^'))
            continue;
        const std::size_t from = at > 80 ? at - 80 : 0;
        found.push_back(text.substr(from, std::min<std::size_t>(160, text.size() - from)));
    }
    return found;
}

} // namespace

// One sign convention on every alternating-current sheet: a capacitive reactance, angle,
// reactive current or reactive power is written as a size and said to be capacitive; nothing
// on the sheet, in its text, its worked formulas, its checks or its figures, is a negative
// number or a result called minus. The sizes are those of the complex values of a nodal
// analysis: series, parallel and mixed circuits, inductive, capacitive and at resonance, with
// the source voltage or the current given.
TEST_F(SheetTruths, OneSignConventionOnEveryAcSheet) {
    // 1 / (2π·√(0,1 · 100 µF)) = 50,329 Hz.
    const double f0 = 1 / (2 * M_PI * std::sqrt(0.1 * 100e-6));
    struct Case {
        const char* name;
        std::function<std::vector<CNodePtr>()> build;
        double f;
        bool currentGiven;      // I = 2 A given instead of U = 230 V
        const char* found = ""; // a resistor asked for, found from its current, and its value
        const char* value = "";
    };
    const Case cases[] = {
        {"R + C",
         [] {
             return std::vector<CNodePtr>{R("100"), C("10u")};
         },
         50, false},
        {"R + L",
         [] {
             return std::vector<CNodePtr>{R("100"), L("0.5")};
         },
         50, false},
        {"R + L + C, capacitive",
         [] {
             return std::vector<CNodePtr>{R("20"), L("0.1"), C("50u")};
         },
         50, false},
        {"R + L + C, capacitive, I given",
         [] {
             return std::vector<CNodePtr>{R("20"), L("0.1"), C("50u")};
         },
         50, true},
        {"L + C, capacitive",
         [] {
             return std::vector<CNodePtr>{L("0.1"), C("50u")};
         },
         50, false},
        {"R + L + C at resonance",
         [] {
             return std::vector<CNodePtr>{R("10"), L("0.1"), C("100u")};
         },
         f0, false},
        {"R ∥ C",
         [] {
             return std::vector<CNodePtr>{P({R("100"), C("10u")})};
         },
         50, false},
        {"R ∥ L ∥ C, capacitive",
         [] {
             return std::vector<CNodePtr>{P({R("100"), L("0.5"), C("50u")})};
         },
         50, false},
        {"R ∥ L ∥ C, capacitive, I given",
         [] {
             return std::vector<CNodePtr>{P({R("100"), L("0.5"), C("50u")})};
         },
         50, true},
        {"R ∥ L ∥ C, inductive",
         [] {
             return std::vector<CNodePtr>{P({R("100"), L("0.1"), C("10u")})};
         },
         50, false},
        {"R ∥ L ∥ C at resonance",
         [] {
             return std::vector<CNodePtr>{P({R("10"), L("0.1"), C("100u")})};
         },
         f0, false},
        {"(R + L) ∥ (R + C), capacitive",
         [] {
             return std::vector<CNodePtr>{P({S({R("10"), L("0.05")}), S({R("22"), C("100u")})})};
         },
         50, false},
        {"(R + L) ∥ (R + C), capacitive, I given",
         [] {
             return std::vector<CNodePtr>{P({S({R("10"), L("0.05")}), S({R("22"), C("100u")})})};
         },
         50, true},
        {"(R + L + C) ∥ R, a capacitive branch",
         [] {
             return std::vector<CNodePtr>{P({S({R("10"), L("0.05"), C("50u")}), R("100")})};
         },
         50, false},
        {"R + (R ∥ C)",
         [] {
             return std::vector<CNodePtr>{R("10"), P({R("100"), C("20u")})};
         },
         50, false},
        {"L + (R ∥ C), inductive",
         [] {
             return std::vector<CNodePtr>{L("0.5"), P({R("100"), C("20u")})};
         },
         50, false},
        {"R + ((R + L) ∥ (R + C)), capacitive",
         [] {
             return std::vector<CNodePtr>{R("4"),
                                          P({S({R("10"), L("0.02")}), S({R("22"), C("50u")})})};
         },
         50, false},
        {"R + ((R + L) ∥ (R + C)), capacitive, I given",
         [] {
             return std::vector<CNodePtr>{R("4"),
                                          P({S({R("10"), L("0.02")}), S({R("22"), C("50u")})})};
         },
         50, true},
        {"three groups: (R + (L ∥ C)) ∥ C",
         [] {
             return std::vector<CNodePtr>{P({S({R("10"), P({L("0.1"), C("20u")})}), C("30u")})};
         },
         50, false},
        {"(R + C) ∥ R, the second resistor found from its current",
         [] {
             auto found = R("");
             found->givenI = "2";
             return std::vector<CNodePtr>{P({S({R("20"), C("100u")}), found})};
         },
         50, false, "R2", "115"},
        {"R ∥ L ∥ C, capacitive, the resistor found from its current",
         [] {
             auto found = R("");
             found->givenI = "2";
             return std::vector<CNodePtr>{P({found, L("0.5"), C("50u")})};
         },
         50, false, "R1", "115"},
        {"R + (L ∥ C) + C",
         [] {
             return std::vector<CNodePtr>{R("10"), P({L("0.1"), C("100u")}), C("470u")};
         },
         f0 * 0.9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fl::resetSheetImages();
        use(c.build(), "ac",
            c.currentGiven ? std::map<std::string, std::string>{{"I", "2"}, {"f", exact(c.f)}}
                           : std::map<std::string, std::string>{{"U", "230"}, {"f", exact(c.f)}});
        fl::CircuitSolution s = fl::solveCurrentCircuit();
        ASSERT_TRUE(s.message.empty()) << s.message;
        if (*c.found) {
            ASSERT_TRUE(close(s.values.at(c.found), typedNumber(c.value))) << s.values.at(c.found);
            byLabel(c.found)->value = c.value;
        }
        // The nodal analysis at 1 V scaled to the sheet's current or voltage.
        const Nodal nodal(root(), 1, c.f, true);
        Cx z = 1.0 / nodal.quantities.at("").i;
        if (std::abs(z.imag()) < 1e-9 * std::abs(z))
            z = z.real(); // at resonance
        const double i = c.currentGiven ? 2 : 230 / std::abs(z);
        ASSERT_TRUE(close(s.values.at("I"), i)) << s.values.at("I") << " " << i;
        const std::string text = readingOf(everything(s));
        for (const std::string& shown : minusNumbers(text))
            ADD_FAILURE() << "a number with a minus: …" << shown << "…";
        for (const char* said :
             {" er minus, fordi", "Resultatet er minus", "φ er minus", "Minus betyder"})
            EXPECT_FALSE(has(text, said)) << said;
        // The circuit's reactance, angle and reactive power, and each group's reactance, as the
        // sizes of the complex values.
        struct Size {
            std::string what;
            double value;
            const char* unit;
        };
        std::vector<Size> sizes{
            {"X", std::abs(z.imag()), "Ω"},
            {"φ", std::abs(std::arg(z)) * 180 / M_PI, "°"},
            {"Q", i * i * std::abs(z.imag()), "VAr"},
        };
        fl::forEachNode(root(), [&](const CNodePtr& n) {
            if (n->isGroup && n->id != "root" && n->children.size() > 1) {
                const Nodal::Quantity& q = nodal.quantities.at(n->label);
                const Cx zg = q.u / q.i;
                const double x = std::abs(zg.imag()) < 1e-9 * std::abs(zg) ? 0 : zg.imag();
                sizes.push_back({"X_" + n->label, std::abs(x), "Ω"});
            }
        });
        const bool capacitive = z.imag() < -1e-9 * std::abs(z);
        for (const Size& size : sizes) {
            const std::string number = fl::fmtValUnit(size.value, size.unit);
            EXPECT_TRUE(has(text, number)) << size.what << " " << number;
        }
        // Which way it is, is said in words.
        if (capacitive)
            EXPECT_TRUE(has(text, "(kapacitiv)"));
        else
            EXPECT_FALSE(has(text, "faseforskydningen mellem U og I (kapacitiv)"));
    }
}

// Each series branch of a parallel circuit is described by what it holds and by its angle: a
// branch of resistors, or of reactances that cancel, is in phase with U and all active; one of
// coils alone or capacitors alone is 90° after or before U with no active power; one of both
// is shifted φ, as the complex impedance gives it, after (inductive) or before (capacitive).
TEST_F(SheetTruths, BranchTextsFollowWhatTheBranchHolds) {
    // 1 / (2π·√(0,1 · 100 µF)): where 0,1 H and 100 µF cancel.
    const double f0 = 1 / (2 * M_PI * std::sqrt(0.1 * 100e-6));
    enum Kind { inPhase, lagging90, leading90, lagging, leading };
    struct Case {
        const char* name;
        std::function<CNodePtr()> branch;
        double f;
        Kind kind;
    };
    const Case cases[] = {
        {"R only",
         [] {
             return S({R("30"), R("40")});
         },
         50, inPhase},
        {"L only",
         [] {
             return S({L("0.1"), L("0.2")});
         },
         50, lagging90},
        {"C only",
         [] {
             return S({C("10u"), C("20u")});
         },
         50, leading90},
        {"R + L",
         [] {
             return S({R("10"), L("0.1")});
         },
         50, lagging},
        {"R + C",
         [] {
             return S({R("20"), C("100u")});
         },
         50, leading},
        {"L + C, coil larger",
         [] {
             return S({L("0.5"), C("100u")});
         },
         50, lagging90},
        {"L + C, capacitor larger",
         [] {
             return S({L("0.01"), C("100u")});
         },
         50, leading90},
        {"R + L + C cancelling",
         [] {
             return S({R("15"), L("0.1"), C("100u")});
         },
         f0, inPhase},
    };
    const std::string both = "har både R og X", heat = "bliver til varme i grenens modstand";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use({P({c.branch(), R("100")})}, "ac", {{"U", "230"}, {"f", exact(c.f)}});
        const fl::CircuitSolution s = solved(230, c.f, true);
        const std::string text = visible(everything(s));
        // The branch's angle from its complex impedance.
        Cx z = 0;
        const double w = 2 * M_PI * c.f;
        for (const auto& n : byLabel("B")->children)
            z += n->kind == "R"   ? Cx(typedNumber(n->value), 0)
                 : n->kind == "L" ? Cx(0, w * typedNumber(n->value))
                                  : Cx(0, -1 / (w * typedNumber(n->value)));
        const double phi = std::abs(std::arg(z)) * 180 / M_PI;
        ASSERT_TRUE(s.values.count("phi_B"));
        EXPECT_NEAR(s.values.at("phi_B"), phi, 1e-6);
        switch (c.kind) {
        case inPhase:
            EXPECT_NEAR(phi, 0, 1e-6);
            EXPECT_TRUE(has(text, "så strømmen er i fase med U (φ = 0°, cos φ = 1)")) << text;
            EXPECT_FALSE(has(text, both));
            EXPECT_FALSE(has(text, "forskudt φ"));
            EXPECT_TRUE(has(text, "al effekten bliver til varme"));
            EXPECT_NEAR(s.values.at("Q_B"), 0, 1e-9);
            break;
        case lagging90:
        case leading90:
            EXPECT_NEAR(phi, 90, 1e-9);
            EXPECT_TRUE(
                has(text, std::string("Grenen har ingen ohmsk modstand, så strømmen er 90° ") +
                              (c.kind == lagging90 ? "efter U (induktiv)" : "før U (kapacitiv)")))
                << text;
            EXPECT_FALSE(has(text, both));
            EXPECT_FALSE(has(text, heat));
            EXPECT_TRUE(has(text, "så P = 0"));
            EXPECT_EQ(s.values.at("P_B"), 0);
            break;
        case lagging:
        case leading:
            EXPECT_GT(phi, 1);
            EXPECT_LT(phi, 89);
            EXPECT_TRUE(
                has(text, std::string("Grenen har både R og X, så strømmen er forskudt φ ") +
                              (c.kind == lagging ? "efter U (induktiv)" : "før U (kapacitiv)")))
                << text;
            EXPECT_TRUE(has(text, heat));
            break;
        }
        // A single resistor is "modstand", several "modstande".
        EXPECT_EQ(has(text, "grenens modstande"), std::string(c.name) == "R only");
    }
}

// Resonance, series and parallel, ideal and with losses: an ideal parallel circuit draws no
// current from the source and the sheet says why, with no angle for a current of 0; an ideal
// series circuit has Z = 0, and the sheet says the current would be infinite; with losses the
// values are the ordinary ones of the complex impedance.
TEST_F(SheetTruths, ResonanceIsExplained) {
    const double f0 = 1 / (2 * M_PI * std::sqrt(0.1 * 100e-6));
    const double w = 2 * M_PI * f0;
    const std::string stopped = "ikke giver et reelt svar", check = "Tjek de indtastede værdier";
    struct Case {
        const char* name;
        std::function<std::vector<CNodePtr>()> build;
        const char* says; // the resonance text, "" for none
        Cx z;             // the circuit's impedance; NaN for an ideal parallel circuit
    };
    const double nan = NAN;
    const Case cases[] = {
        {"ideal parallel",
         [] {
             return std::vector<CNodePtr>{P({L("0.1"), C("100u")})};
         },
         "Parallelresonans:", Cx(nan, nan)},
        {"ideal series",
         [] {
             return std::vector<CNodePtr>{L("0.1"), C("100u")};
         },
         "Serieresonans:", Cx(0, 0)},
        {"series with R",
         [] {
             return std::vector<CNodePtr>{R("10"), L("0.1"), C("100u")};
         },
         "", Cx(10, 0)},
        {"parallel with R",
         [] {
             return std::vector<CNodePtr>{P({R("100"), L("0.1"), C("100u")})};
         },
         "", Cx(100, 0)},
        // A coil of 5 Ω beside the capacitor: 1 / (1 / (5 + jωL) + jωC).
        {"lossy coil parallel",
         [] {
             return std::vector<CNodePtr>{P({node("L", "0.1", "5"), C("100u")})};
         },
         "", 1.0 / (1.0 / Cx(5, w * 0.1) + Cx(0, w * 100e-6))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fl::resetSheetImages();
        use(c.build(), "ac", {{"U", "230"}, {"f", exact(f0)}});
        const fl::CircuitSolution s = fl::solveCurrentCircuit();
        ASSERT_TRUE(s.message.empty()) << s.message;
        const std::string text = visible(everything(s));
        EXPECT_FALSE(has(text, stopped)) << text;
        EXPECT_FALSE(has(text, check));
        EXPECT_FALSE(has(text, "kunne ikke findes"));
        if (*c.says)
            EXPECT_TRUE(has(text, c.says)) << text;
        else
            EXPECT_FALSE(has(text, "resonans:"));
        if (std::string(c.name) == "ideal parallel") {
            // I_L = I_C = U / (ωL); the source current and the powers are 0.
            const double il = 230 / (w * 0.1);
            EXPECT_NEAR(il, 230 / (1 / (w * 100e-6)), 1e-9);
            EXPECT_TRUE(close(s.values.at("I_L1"), il));
            EXPECT_TRUE(close(s.values.at("I_C1"), il));
            EXPECT_TRUE(has(text, fl::fmtValUnit(il, "A")));
            EXPECT_EQ(s.values.at("I"), 0);
            EXPECT_EQ(s.values.at("P"), 0);
            EXPECT_EQ(s.values.at("Q"), 0);
            for (const char* none : {"phi", "cosphi", "Z"})
                EXPECT_FALSE(std::isfinite(s.values.count(none) ? s.values.at(none) : NAN)) << none;
            EXPECT_FALSE(has(text, "kredsens effektfaktor"));
            EXPECT_TRUE(has(text, "Hele kredsenresonans"));
        } else if (c.z == Cx(0, 0)) {
            EXPECT_FALSE(s.values.count("I") && std::isfinite(s.values.at("I")));
            EXPECT_FALSE(s.values.count("cosphi") && std::isfinite(s.values.at("cosphi")));
            EXPECT_TRUE(has(text, "bliver strømmen uendelig stor"));
        } else {
            EXPECT_TRUE(close(s.values.at("I"), 230 / std::abs(c.z)));
            EXPECT_NEAR(s.values.at("phi"), std::abs(std::arg(c.z)) * 180 / M_PI, 1e-6);
            const Nodal nodal(root(), 230, f0, true);
            EXPECT_TRUE(close(s.values.at("I"), std::abs(nodal.quantities.at("").i)));
        }
    }
}

// Near parallel resonance the small source current is the typed values' remainder: the sheet
// gives it and says the circuit is close to resonance.
TEST_F(SheetTruths, NearParallelResonanceIsSaid) {
    use({P({L("0.1"), C("101.32u")})}, "ac", {{"U", "230"}, {"f", "50"}});
    const fl::CircuitSolution s = solved(230, 50, true);
    const Cx i = 230.0 / Cx(0, 2 * M_PI * 50 * 0.1) + 230.0 * Cx(0, 2 * M_PI * 50 * 101.32e-6);
    EXPECT_TRUE(close(s.values.at("I"), std::abs(i), 1e-4));
    EXPECT_TRUE(has(visible(everything(s)), "tæt på parallelresonans"));
}
