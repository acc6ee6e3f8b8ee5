// Drawn circuits solved end to end against an independent complex nodal analysis: each circuit
// is built with every value, the task's givens are read off the nodal analysis, the unknown
// values are blanked, and the solve must find them again with every current and voltage, the
// meter readings included, and report no failed check; its worksheet's power table must have a
// row for every part and add up to the circuit's complex power.

#include "core/sheet_images.h"
#include "core/text_util.h"
#include "sheet_text.h"
#include "solve/circuit_solve.h"
#include "solve_fixture.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>
#include <regex>

using fl::CNodePtr;

namespace {

// What the task gives beyond the component values: a whole-circuit quantity ("I", "P", "Z"
// with an empty label) or a node's current or voltage ("I", "U" with its label; on a meter the
// reading).
struct Given {
    // With an empty label, "I" and "P" are read by name and anything else becomes |U / I|. With a
    // label, anything but "I" is read as a voltage.
    const char* what;
    const char* label;
};

// The cases fill these fields by position, so their order is part of the table, and the two fields
// with defaults have to stay last.
struct CrossCase {
    const char* name;
    const char* mode;
    // The nodal analysis is driven with this voltage even when typeU is false, so it is needed in
    // every case.
    double u;
    // A function rather than a finished list, because draw() writes givens into the nodes and
    // clears their values, so each drawing needs fresh nodes.
    std::function<std::vector<CNodePtr>()> build;
    std::vector<Given> givens;
    std::vector<const char*> blank; // labels whose value is left out ("R_L1": the own resistance)
    // 0 states that the solution must have no trial table, meaning the unknowns have to come out
    // without a search.
    int searched = 0;               // unknowns the numeric search finds
    // When false, the source voltage is cleared after the nodal analysis has used it, so the solve
    // has to find it as well.
    bool typeU = true;
};

// The unknowns the trial table names, 0 without one.
int searchedCount(const fl::CircuitSolution& s) {
    for (const auto& st : s.steps) {
        // The step is recognised by its exact Danish title. If the worksheet's wording changes,
        // the count becomes 0 and every case that expects a search fails.
        if (st.title != "De ukendte findes ved at prøve sig frem")
            continue;
        // Only the text before the first closing bracket is counted, since symbols later in the
        // body use the same markup. Without a bracket the whole body is taken.
        const std::string head = st.body.substr(0, st.body.find(')'));
        int n = 0;
        for (auto at = head.find("class=\"v\""); at != std::string::npos;
             at = head.find("class=\"v\"", at + 1))
            ++n;
        return n;
    }
    return 0;
}

// A number as a table cell shows it ("379,27 W", "−0,5", "2,6·10⁻⁴ W", "1,6725 kVAr"); NaN for
// "—".
double cellNumber(std::string text) {
    // from_chars reads only an ASCII minus and a decimal point, so "−0,5" has to become "-0.5"
    // first. The raised minus of an exponent is another character and survives for the step
    // further down.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"−", "-"}, {",", "."}})
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from))
            text.replace(at, from.size(), to);
    // from_chars leaves x alone when it finds no number, so "—" comes out as the NaN set here.
    double x = NAN;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), x);
    std::string rest = text.substr(std::size_t(read.ptr - text.data()));
    static const std::pair<const char*, double> prefixes[] = {
        {" G", 1e9},  {" M", 1e6},  {" k", 1e3},  {" m", 1e-3},
        {" µ", 1e-6}, {" n", 1e-9}, {" p", 1e-12}};
    // A prefix counts only when a unit follows it: "1,6725 kVAr" leaves " kVAr" and gives 1672.5,
    // while a bare " m" would be a unit and not a factor.
    for (const auto& [prefix, factor] : prefixes)
        if (rest.rfind(prefix, 0) == 0 && rest.size() > std::string(prefix).size())
            return x * factor;
    // Without a power of ten the number stands as read, and whatever unit follows is ignored.
    if (rest.rfind("·10", 0) != 0)
        return x;
    // The raised digits take several bytes each in UTF-8, so they are matched and erased as
    // strings, not as single characters.
    static const std::vector<std::string> digits{"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    rest.erase(0, std::string("·10").size());
    int sign = 1, exponent = 0;
    if (rest.rfind("⁻", 0) == 0)
        sign = -1, rest.erase(0, std::string("⁻").size());
    // Digits are taken from the front until a whole pass finds none. "2,6·10⁻⁴ W" gives x = 2.6,
    // sign = -1 and exponent = 4, so 0.00026.
    for (bool more = true; more;) {
        more = false;
        for (int d = 0; d < 10; ++d)
            if (rest.rfind(digits[d], 0) == 0) {
                exponent = exponent * 10 + d;
                rest.erase(0, digits[d].size());
                more = true;
            }
    }
    return x * std::pow(10.0, sign * exponent);
}

// One row of the worksheet's power table, with how deep its first cell is indented.
struct PowerRow {
    int depth = 0;
    std::string title, type;
    // NaN makes every tolerance check on it fail, so a cell that holds no number cannot pass for a
    // zero.
    double cosphi = NAN, phi = NAN, p = NAN, q = NAN, s = NAN;
    // Q with the sign the type column gives it: capacitive counts minus.
    double signedQ() const { return type == "kapacitiv" ? -q : q; }
};

// Picks the rows out of the worksheet's HTML by pattern. Without the heading it returns no rows
// and leaves the caption untouched, which is what a direct-current sheet should give.
std::vector<PowerRow> powerTable(const std::string& html, std::string& caption) {
    std::vector<PowerRow> rows;
    const std::size_t head = html.find("<h3 class=\"sh\">Effekt i hver gren</h3>");
    if (head == std::string::npos)
        return rows;
    const std::size_t end = html.find("</table>", head);
    // 17 is the length of the opening tag searched for, so capAt lands on the first character of
    // the caption's text.
    const std::size_t capAt = html.find("<p class=\"crumb\">", end) + 17;
    caption = html.substr(capAt, html.find("</p>", capAt) - capAt);
    const std::string table = html.substr(head, end - head);
    // The lazy groups stop at the nearest closing tag, so one match cannot run across several rows
    // or cells. Markup inside a cell stays in the captured text.
    static const std::regex row("<tr>(.*?)</tr>"), cell("<td[^>]*>(.*?)</td>");
    for (auto r = std::sregex_iterator(table.begin(), table.end(), row);
         r != std::sregex_iterator(); ++r) {
        // The cell iterators point into this string, so it has to be a named copy that lives
        // through the inner loop.
        const std::string body = (*r)[1];
        std::vector<std::string> cells;
        for (auto c = std::sregex_iterator(body.begin(), body.end(), cell);
             c != std::sregex_iterator(); ++c)
            cells.push_back((*c)[1]);
        if (cells.size() != 7)
            continue; // the header
        PowerRow pr;
        pr.title = cells[0];
        // Indented 16 px a level past the cell's own 9 px.
        const std::string tag = (*r).str().substr(4, (*r).str().find('>', 4) - 4);
        static const std::regex pad("padding-left:(\\d+)px");
        // A padding of 25 px gives (25 - 9) / 16 = 1 and 41 px gives 2. A first cell without its
        // own padding keeps depth 0.
        if (std::smatch m; std::regex_search(tag, m, pad))
            pr.depth = (std::stoi(m[1]) - 9) / 16;
        pr.type = cells[1];
        pr.cosphi = cellNumber(cells[2]);
        pr.phi = cellNumber(cells[3]);
        pr.p = cellNumber(cells[4]);
        pr.q = cellNumber(cells[5]);
        pr.s = cellNumber(cells[6]);
        rows.push_back(std::move(pr));
    }
    return rows;
}

// The table shows five significant digits: a sum of shown numbers agrees within their rounding.
bool sumAgrees(double sum, double sumOfSizes, double want) {
    // The tolerance follows the sizes of the terms, not the result, because terms of opposite sign
    // may nearly cancel: 1000 and -999 leave 1, yet each may be rounded by about 0.05, and 1e-4 *
    // 1999 allows 0.2. The small constant lets zero agree with zero.
    return std::abs(sum - want) <= 1e-4 * sumOfSizes + 1e-9;
}

} // namespace

// Each case passes through the one current circuit: draw() places it there and blanks it, the
// solver reads it from there, and the checks then look at its nodes through root(). A case must
// therefore be checked before the next one is drawn.
class SolveCrossCheck : public SolveTest {
protected:
    static CNodePtr R(const char* v) { return node("R", v); }
    static CNodePtr L(const char* v, const char* own = "") { return node("L", v, own); }
    static CNodePtr C(const char* v) { return node("C", v); }
    // A meter's value is its reading, so it starts empty and draw() fills it when the case gives
    // it. Leaving out the own resistance makes the meter ideal.
    static CNodePtr A(const char* own = "") { return node("A", "", own); }
    static CNodePtr V(const char* own = "") { return node("V", "", own); }

    // The builders give no labels. Givens, blanks and references use the kind and a running number
    // in drawing order, so adding a part in front of others shifts the labels the case refers to.
    static std::vector<CrossCase> cases() {
        return {
            {"DC series",
             "dc",
             12,
             [] {
                 return std::vector{R("10"), R("20"), R("30")};
             },
             {},
             {}},
            {"DC parallel",
             "dc",
             24,
             [] {
                 return std::vector{P({R("10"), R("40")})};
             },
             {},
             {}},
            {"DC mixed",
             "dc",
             30,
             [] {
                 return std::vector{R("4"), P({R("12"), S({R("2"), R("4")})})};
             },
             {},
             {}},
            {"DC series, one resistor from the current",
             "dc",
             230,
             [] {
                 // The current is 230 / 147 = 1.565 A, so the whole is 147 ohm and 100 ohm remain
                 // for R2.
                 return std::vector{R("47"), R("100")};
             },
             {{"I", ""}},
             {"R2"}},
            {"DC parallel, one resistor from the current",
             "dc",
             24,
             [] {
                 // The given current is 2.4 + 0.6 = 3 A. R1 takes 2.4 A of it, which leaves 0.6 A
                 // and 24 / 0.6 = 40 ohm.
                 return std::vector{P({R("10"), R("40")})};
             },
             {{"I", ""}},
             {"R2"}},
            {"DC equal resistors by reference",
             "dc",
             12,
             [] {
                 auto r2 = R("15");
                 // R2 follows R1, so one unknown counts twice: 12 V at 0.2 A is 60 ohm, and 2 * R1
                 // + 30 = 60 gives 15.
                 r2->value = "=R1";
                 return std::vector{R("15"), r2, R("30")};
             },
             {{"I", ""}},
             {"R1"},
             1},
            {"DC chain of references in walk order",
             "dc",
             12,
             [] {
                 // Both references point forward to a part drawn later, so R1 is known only once
                 // R2 and then R3 are. All three are 8 ohm, and the current is 12 / 24 = 0.5 A.
                 auto r1 = R("=R2"), r2 = R("=R3");
                 return std::vector{r1, r2, R("8")};
             },
             {{"I", ""}},
             {"R3"},
             1},
            {"DC two unknowns from current and a voltage",
             "dc",
             48,
             [] {
                 // R2 and R3 make 8 ohm, so the current is 48 / 14 = 3.43 A and R1 has 20.57 V.
                 // The remaining 27.43 V drives 1.14 A through R3, which leaves 2.29 A and so 12
                 // ohm for R2.
                 return std::vector{R("6"), P({R("12"), R("24")})};
             },
             {{"I", ""}, {"U", "R1"}},
             {"R1", "R2"}},
            {"DC ideal ammeter in the supply line",
             "dc",
             24,
             [] {
                 return std::vector{A(), R("8"), P({R("12"), R("24")})};
             },
             {},
             {}},
            {"DC resistor from the ammeter's reading",
             "dc",
             24,
             [] {
                 // The meter reads 1.5 A, so the whole is 16 ohm. The parallel pair makes 8 ohm of
                 // that, and R1 is the other 8.
                 return std::vector{A(), R("8"), P({R("12"), R("24")})};
             },
             {{"I", "A1"}},
             {"R1"}},
            {"DC source voltage from an ideal voltmeter",
             "dc",
             36,
             [] {
                 // The voltmeter reads 36 * 20 / 30 = 24 V, and the solve has to go back from that
                 // to 36 V.
                 return std::vector{R("10"), P({R("20"), V()})};
             },
             {{"U", "V1"}},
             {},
             0,
             false},
            {"DC meters with internal resistance",
             "dc",
             12,
             [] {
                 // Here the meters load the circuit: the ammeter adds 0.5 ohm in series and the
                 // voltmeter lowers 220 ohm to about 215.3.
                 return std::vector{A("0.5"), R("100"), P({R("220"), V("10k")})};
             },
             {},
             {}},
            {"DC ammeter in a branch",
             "dc",
             24,
             [] {
                 return std::vector{P({S({A(), R("10")}), R("40")})};
             },
             {{"I", "A1"}},
             {"R1"}},
            {"AC R-L series",
             "ac",
             230,
             [] {
                 return std::vector{R("30"), L("127m")};
             },
             {},
             {}},
            {"AC R-C series",
             "ac",
             230,
             [] {
                 return std::vector{R("50"), C("47u")};
             },
             {},
             {}},
            {"AC R-L-C with a lossy coil",
             "ac",
             230,
             [] {
                 return std::vector{R("20"), L("0.2", "5"), C("100u")};
             },
             {},
             {}},
            {"AC parallel R, L and C",
             "ac",
             230,
             [] {
                 return std::vector{P({R("100"), L("0.3"), C("22u")})};
             },
             {},
             {}},
            {"AC parallel R-L branch and C",
             "ac",
             230,
             [] {
                 return std::vector{P({S({R("40"), L("0.1")}), C("33u")})};
             },
             {},
             {}},
            {"AC mixed R before L parallel C",
             "ac",
             230,
             [] {
                 return std::vector{R("25"), P({L("0.15"), C("47u")})};
             },
             {},
             {}},
            {"AC mixed, capacitor searched from its current",
             "ac",
             230,
             [] {
                 return std::vector{R("30"), P({S({R("20"), L("0.1")}), C("47u")})};
             },
             {{"I", "C1"}},
             {"C1"},
             1},
            {"AC series, R and L from current and power",
             "ac",
             230,
             [] {
                 // Both follow without a search: I = 3.088 A and P = 381.4 W give R = P / I² = 40
                 // ohm, and the rest of the 74.48 ohm impedance is the coil's 62.83 ohm.
                 return std::vector{R("40"), L("0.2")};
             },
             {{"I", ""}, {"P", ""}},
             {"R1", "L1"}},
            {"AC mixed, two unknowns from current and a voltage",
             "ac",
             230,
             [] {
                 return std::vector{R("15"), P({R("60"), L("0.25")})};
             },
             {{"I", ""}, {"U", "R1"}},
             {"R1", "L1"},
             2},
            {"AC mixed, three unknowns searched",
             "ac",
             230,
             [] {
                 // Three unknowns need three independent givens: the current, the power and the
                 // current in R2.
                 return std::vector{R("15"), P({R("60"), S({R("10"), L("0.25")})})};
             },
             {{"I", ""}, {"P", ""}, {"I", "R2"}},
             {"R1", "R2", "L1"},
             3},
            {"AC equal resistors by reference, searched",
             "ac",
             230,
             [] {
                 auto r2 = R("=R1");
                 return std::vector{R("30"), P({r2, L("0.1")})};
             },
             {{"I", ""}},
             {"R1"},
             1},
            {"AC own resistance of a coil found",
             "ac",
             230,
             [] {
                 // At 50 Hz the coil has 31.42 ohm reactance and the impedance is 42.08 ohm, so
                 // the resistance in all is 28 ohm, and 20 of that is R1.
                 return std::vector{R("20"), L("0.1", "8")};
             },
             {{"I", ""}},
             {"R_L1"}},
            {"AC ideal ammeter in a branch, resistor from its reading",
             "ac",
             230,
             [] {
                 return std::vector{P({S({A(), R("50")}), S({R("20"), L("0.2")})})};
             },
             {{"I", "A1"}},
             {"R1"}},
            {"AC ideal voltmeter across the coil",
             "ac",
             230,
             [] {
                 return std::vector{R("30"), P({L("0.2"), V()})};
             },
             {{"U", "V1"}},
             {"R1"}},
            {"DC voltmeter across a series pair in the supply line",
             "dc",
             24,
             [] {
                 return std::vector{R("10"), P({S({R("20"), R("30")}), V()})};
             },
             {},
             {}},
            {"AC ammeter before a parallel pair inside a parallel group",
             "ac",
             230,
             [] {
                 // The ammeter carries the sum of two currents that are out of phase, so its
                 // reading is not the sum of their magnitudes.
                 return std::vector{P({S({A(), P({R("100"), L("0.2")})}), C("22u")})};
             },
             {},
             {}},
            {"AC meters with internal resistance",
             "ac",
             230,
             [] {
                 return std::vector{A("0.2"), R("40"), P({C("47u"), V("20k")})};
             },
             {},
             {}},
            {"AC R-L series 100 ohm, 0.2 H",
             "ac",
             230,
             [] {
                 return std::vector{R("100"), L("0.2")};
             },
             {},
             {}},
            {"AC R-L-C series",
             "ac",
             230,
             [] {
                 return std::vector{R("100"), L("0.2"), C("20u")};
             },
             {},
             {}},
            {"AC R1 parallel with L1 + R2",
             "ac",
             230,
             [] {
                 return std::vector{P({R("100"), S({L("0.2"), R("50")})})};
             },
             {},
             {}},
            {"AC nested: R1 before a lossy coil parallel with R2 + C1",
             "ac",
             230,
             [] {
                 return std::vector{R("20"), P({L("0.1", "5"), S({R("30"), C("47u")})})};
             },
             {},
             {}},
            {"AC capacitive branch parallel with a resistor",
             "ac",
             230,
             [] {
                 return std::vector{P({R("100"), S({R("40"), C("33u")})})};
             },
             {},
             {}},
            {"AC parallel, resistor from the current",
             "ac",
             230,
             [] {
                 return std::vector{P({R("100"), L("0.3")})};
             },
             {{"I", ""}},
             {"R1"}},
            {"AC groups two deep in series with a lossy coil",
             "ac",
             400,
             [] {
                 // The deepest nesting in the list: in the power table the outer group stands at
                 // depth 0, the branch inside it at 1, and L2 and C1 at 3.
                 return std::vector{L("0.05", "2"),
                                    P({S({R("30"), P({L("0.2"), C("10u")})}), C("15u")}), R("10")};
             },
             {},
             {}},
        };
    }

    static void checkPowerTable(const CrossCase& cc, const Nodal& truth,
                                const std::map<std::string, double>& built,
                                const fl::CircuitSolution& s);

    // Draws the case as the task states it: the givens read off the nodal analysis, the
    // unknowns left out. Returns the nodal analysis and fills the values left out.
    static Nodal draw(const CrossCase& cc, std::map<std::string, double>& built) {
        const bool ac = std::string(cc.mode) == "ac";
        use(cc.build(), cc.mode, {{"U", exact(cc.u)}, {"f", ac ? "50" : ""}});
        // The nodal analysis has to run while every value is still in place, so it comes before
        // the givens are written and the unknowns blanked.
        Nodal truth(root(), cc.u, 50, ac);
        const auto& whole = truth.quantities.at("");
        auto& src = fl::currentCircuit().src;
        for (const Given& g : cc.givens) {
            const std::string what = g.what, label = g.label;
            if (label.empty()) {
                // Complex power takes the conjugate of the current, which makes Q positive for an
                // inductive circuit and negative for a capacitive one.
                const Cx s = whole.u * std::conj(whole.i);
                const double x = what == "I"   ? std::abs(whole.i)
                                 : what == "P" ? s.real()
                                               : std::abs(whole.u / whole.i);
                src[what] = exact(x);
                continue;
            }
            const CNodePtr n = byLabel(label);
            const auto& q = truth.quantities.at(label);
            // Only the magnitude is given, as a meter would show it. The phase is left for the
            // solve to find.
            const std::string text = exact(std::abs(what == "I" ? q.i : q.u));
            if (fl::isMeter(n))
                n->value = text;
            else
                (what == "I" ? n->givenI : n->givenU) = text;
        }
        for (const std::string label : cc.blank) {
            // "R_L1" means the own resistance of the part labelled L1. The built value is stored
            // under the same key that the solution uses, so the two can be compared directly.
            if (fl::startsWith(label, "R_")) {
                const CNodePtr coil = byLabel(label.substr(2));
                built[label] = typedNumber(coil->ownR);
                // A question mark and not an empty text, since an empty own resistance stands for
                // a coil without any.
                coil->ownR = "?";
            } else {
                const CNodePtr n = byLabel(label);
                built[label] = typedNumber(n->value);
                n->value.clear();
            }
        }
        if (!cc.typeU)
            src["U"].clear();
        return truth;
    }
};

TEST_F(SolveCrossCheck, EveryCurrentAndVoltageAgreesWithNodalAnalysis) {
    for (const CrossCase& cc : cases()) {
        SCOPED_TRACE(cc.name);
        std::map<std::string, double> built;
        const Nodal truth = draw(cc, built);
        const fl::CircuitSolution s = fl::solveCurrentCircuit();
        // A message means there is no solution to compare. The assertion ends the whole test, so
        // the cases after this one are not run.
        ASSERT_EQ(s.message, "");
        EXPECT_EQ(searchedCount(s), cc.searched);
        EXPECT_TRUE(s.mismatches.empty());
        EXPECT_EQ(s.worksheet.find("msg bad"), std::string::npos);
        EXPECT_FALSE(fl::currentCircuit().rootReplaced);
        for (const auto& [key, want] : built)
            EXPECT_TRUE(close(fl::valueOrNaN(s.values, key), want))
                << key << " = " << fl::valueOrNaN(s.values, key) << ", built " << want;

        int compared = 0;
        for (const auto& [key, got] : s.values) {
            std::string label;
            // The bare keys belong to the whole circuit, which the nodal analysis keeps under the
            // empty label. "U_R1" becomes "R1", and keys for other quantities are passed over.
            if (key == "U" || key == "I")
                label = "";
            else if (fl::startsWith(key, "U_") || fl::startsWith(key, "I_"))
                label = key.substr(2);
            else
                continue;
            const auto q = truth.quantities.find(label);
            if (q == truth.quantities.end())
                continue;
            const double want = std::abs(key[0] == 'U' ? q->second.u : q->second.i);
            EXPECT_TRUE(close(got, want)) << key << " = " << got << ", nodal " << want;
            ++compared;
        }
        // Keys unknown to the nodal analysis are skipped above, so this floor keeps the loop from
        // passing without having compared anything.
        EXPECT_GE(compared, 3);
        // Every meter shows what the nodal analysis gives at its place.
        fl::forEachNode(root(), [&](const CNodePtr& n) {
            if (!fl::isMeter(n))
                return;
            const std::string key = (n->kind == "A" ? "I_" : "U_") + n->label;
            const auto& q = truth.quantities.at(n->label);
            const double want = std::abs(n->kind == "A" ? q.i : q.u);
            EXPECT_TRUE(close(fl::valueOrNaN(s.values, key), want))
                << key << " = " << fl::valueOrNaN(s.values, key) << ", nodal " << want;
        });
        // The blanked nodes no longer hold their values, so the built ones are handed along to
        // work out the impedances.
        checkPowerTable(cc, truth, built, s);
    }
}

// The power table "Effekt i hver gren" of every case: each part (component, group, meter with an
// internal resistance) has one row, a member sits indented under its own group, each part's P
// and Q are what its own current and impedance give in the nodal analysis (Q minus when
// capacitive), and the rows add up as the caption says: the outermost rows to the whole
// circuit's U · I*, a group's members to the group. A direct-current sheet has no such table.
void SolveCrossCheck::checkPowerTable(const CrossCase& cc, const Nodal& truth,
                                      const std::map<std::string, double>& built,
                                      const fl::CircuitSolution& s) {
    std::string caption;
    const std::vector<PowerRow> rows = powerTable(s.worksheet, caption);
    if (std::string(cc.mode) == "dc") {
        EXPECT_TRUE(rows.empty());
        EXPECT_EQ(s.worksheet.find("Effekt i hver gren"), std::string::npos);
        return;
    }
    // The frequency has to match the 50 Hz that draw() gives both the sheet and the nodal
    // analysis.
    const double omega = 2 * M_PI * 50;
    // A part's impedance from the values it was drawn with.
    std::function<double(const CNodePtr&)> drawn = [&](const CNodePtr& n) {
        if (built.count(n->label))
            return built.at(n->label);
        return n->value.rfind("=", 0) == 0 ? drawn(byLabel(n->value.substr(1)))
                                           : typedNumber(n->value);
    };
    // Returns no value for an ideal meter, whose own resistance does not read as a finite number.
    // Such a meter gets no power and no row.
    auto impedance = [&](const CNodePtr& n) -> std::optional<Cx> {
        if (fl::isMeter(n)) {
            const double own = typedNumber(n->ownR);
            return std::isfinite(own) ? std::optional<Cx>(own) : std::nullopt;
        }
        if (n->kind == "R")
            return Cx(drawn(n));
        // The reactance of a capacitor is negative: 47 µF at 50 Hz gives about -67.7 ohm, and this
        // sign later makes its Q negative.
        if (n->kind == "C")
            return Cx(0, -1 / (omega * drawn(n)));
        const double own = built.count("R_" + n->label) ? built.at("R_" + n->label)
                           : n->ownR.empty()            ? 0
                                                        : typedNumber(n->ownR);
        return Cx(own, omega * drawn(n));
    };

    // What every part takes, from its own current; groups as U · I* across them.
    std::map<std::string, Cx> power;
    // Groups are left out of this sum, since their members are already in it.
    Cx parts = 0;
    fl::forEachNode(root(), [&](const CNodePtr& n) {
        if (n->id == "root" || (n->isGroup && n->children.empty()))
            return;
        const Nodal::Quantity& q = truth.quantities.at(n->label);
        if (n->isGroup) {
            power[n->label] = q.u * std::conj(q.i);
            return;
        }
        const auto z = impedance(n);
        if (!z)
            return; // an ideal meter takes nothing
        // std::norm is the squared magnitude, so this is |I|² · Z. For 100 ohm and 0.2 H in series
        // at 230 V, |I|² is 3.793, giving 379.27 W in the resistor and 238.3 VAr in the coil.
        const Cx own = std::norm(q.i) * *z;
        // The same power found from voltage and current confirms that the impedance worked out
        // here is the one the nodal analysis used.
        EXPECT_LT(std::abs(own - q.u * std::conj(q.i)), 1e-9 * std::abs(own) + 1e-9) << n->label;
        power[n->label] = own;
        parts += own;
    });
    const Nodal::Quantity& whole = truth.quantities.at("");
    const Cx total = whole.u * std::conj(whole.i);
    EXPECT_LT(std::abs(parts - total), 1e-9 * std::abs(total));

    // The values found for every part, to full precision.
    for (const auto& [label, pq] : power) {
        SCOPED_TRACE(label);
        const double p = pq.real(), q = std::abs(pq.imag()), size = std::abs(pq);
        // Measured against the apparent power, because P of a pure coil or Q of a resistor is zero
        // and offers no scale of its own.
        const double tol = 1e-6 * size + 1e-9;
        EXPECT_NEAR(fl::valueOrNaN(s.values, "P_" + label), p, tol);
        EXPECT_NEAR(fl::valueOrNaN(s.values, "Q_" + label), q, tol);
        EXPECT_NEAR(fl::valueOrNaN(s.values, "S_" + label), size, tol);
        EXPECT_NEAR(fl::valueOrNaN(s.values, "cosphi_" + label), p / size, 1e-6);
        EXPECT_NEAR(std::abs(fl::valueOrNaN(s.values, "phi_" + label)),
                    std::atan2(q, p) * 180 / M_PI, 1e-5);
    }

    // The rows in walk order: the whole circuit, then every part but a group that is the
    // root's only member (the whole circuit itself).
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].title, "Hele kredsen");
    EXPECT_EQ(rows[0].depth, 0);
    EXPECT_TRUE(sumAgrees(rows[0].p, rows[0].p, total.real())) << rows[0].p;
    EXPECT_TRUE(sumAgrees(rows[0].signedQ(), rows[0].q, total.imag())) << rows[0].q;
    std::vector<std::pair<CNodePtr, int>> want;
    const std::function<void(const CNodePtr&, int)> walk = [&](const CNodePtr& g, int depth) {
        for (const auto& c : g->children) {
            // Parts without an entry, ideal meters and empty groups, must have no row either.
            if (!power.count(c->label))
                continue;
            want.push_back({c, depth});
            if (c->isGroup)
                walk(c, depth + 1);
        }
    };
    const CNodePtr& r = root();
    // A lone group is the same as the whole circuit, so it has no row of its own and its members
    // move out to depth 0.
    if (r->children.size() == 1 && r->children[0]->isGroup)
        walk(r->children[0], 0);
    else
        walk(r, 0);
    // The extra row is the whole circuit. The loop below indexes rows by position, so a wrong
    // count has to stop the check here.
    ASSERT_EQ(rows.size(), want.size() + 1) << s.worksheet;
    for (std::size_t k = 0; k < want.size(); ++k) {
        const auto& [n, depth] = want[k];
        const PowerRow& row = rows[k + 1];
        SCOPED_TRACE(row.title);
        // Only the start has to match, because a member's title goes on with the name of its
        // group.
        EXPECT_EQ(row.title.rfind(fl::nodeTitle(n), 0), 0u);
        EXPECT_EQ(row.depth, depth);
        const Cx pq = power.at(n->label);
        const double scale = std::abs(pq);
        EXPECT_TRUE(sumAgrees(row.p, scale, pq.real())) << row.p << " vs " << pq.real();
        // Q is shown without a sign, so this also checks the type column: a capacitive part marked
        // as anything else would come out positive.
        EXPECT_TRUE(sumAgrees(row.signedQ(), scale, pq.imag()))
            << row.type << " " << row.q << " vs " << pq.imag();
        EXPECT_TRUE(sumAgrees(row.s, scale, scale)) << row.s;
        EXPECT_NEAR(row.cosphi, pq.real() / scale, 1e-4);
        EXPECT_NEAR(row.phi, std::atan2(std::abs(pq.imag()), pq.real()) * 180 / M_PI, 1e-2);
        if (std::abs(pq.imag()) < 1e-6 * scale) {
            EXPECT_EQ(row.type, "ohmsk");
        }
        // A member names its group.
        if (depth > 0) {
            EXPECT_NE(row.title.find("<span class=\"crumb\">i "), std::string::npos);
        }
    }

    // The caption's rule, read off the table: the outermost rows give the whole circuit,
    // the rows indented right under a group give that group.
    auto membersOf = [&](std::size_t at) {
        double p = 0, q = 0, sizes = 0;
        // Depth -1 for the first row makes the outermost rows its members, although it stands at
        // depth 0 itself.
        const int depth = at == 0 ? -1 : rows[at].depth;
        // The scan ends at the first row that is not deeper, and only rows one level down are
        // added. With depths 0, 0, 0, 1, 1, 0 the whole circuit sums rows 1, 2 and 5, and the
        // group in row 2 sums rows 3 and 4.
        for (std::size_t k = at + 1; k < rows.size() && rows[k].depth > depth; ++k)
            if (rows[k].depth == depth + 1) {
                p += rows[k].p;
                q += rows[k].signedQ();
                sizes += rows[k].s;
            }
        EXPECT_TRUE(sumAgrees(p, sizes, rows[at].p)) << rows[at].title << ": " << p;
        EXPECT_TRUE(sumAgrees(q, sizes, rows[at].signedQ())) << rows[at].title << ": " << q;
    };
    bool grouped = false;
    // A row has members exactly when the next one is deeper. The first row is always summed.
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (k == 0 || (k + 1 < rows.size() && rows[k + 1].depth > rows[k].depth)) {
            membersOf(k);
            grouped = grouped || k > 0;
        }
    EXPECT_EQ(caption.find("φ og Q står som positive tal. "), 0u) << caption;
    // The warning against adding a group to its own parts belongs only on a table with indented
    // rows. Otherwise the caption has the plain rule that the parts add up to the whole.
    EXPECT_NE(caption.find(grouped ? "læg derfor aldrig en gruppe sammen med sine egne dele"
                                   : "Delenes P lagt sammen giver hele kredsens P"),
              std::string::npos)
        << caption;
}
