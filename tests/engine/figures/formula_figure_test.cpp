#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/formula_catalogue.h"
#include "core/expr.h"
#include "core/number_format.h"
#include "core/number_reading.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "figure_clash.h"
#include "figures/formula_figure.h"
#include "figures/primitives.h"
#include "figures/triangles.h"
#include "formula_figure_check.h"
#include "svg_check.h"

namespace {

using Values = std::map<std::string, double>;
using figtest::classOfText;
using figtest::count;
using figtest::PaletteScope;
using figtest::showsText;
using figtest::solvedFor;

using figtest::Drawn;

Drawn figure(const std::string& key, const Values& values, const fl::HighlightFn& highlight,
             const std::string& formulaId = "") {
    SCOPED_TRACE(key);
    return figtest::drawFigure(
        [&] { return fl::formulaFigure(key, values, highlight, formulaId); });
}

const char* const allKeys[] = {
    "circ",  "par2",  "formod", "shunt",   "wire",    "vd",      "batt", "trafo", "eff",
    "ZRL",   "ZRC",   "ZRLC",   "Zcoil",   "URL",     "URC",     "URLC", "cosZ",  "cosU",
    "cosP",  "SPQ",   "Pac",    "Qac",     "phiT",    "rt",      "trig", "t45",   "t30",
    "triA",  "triS",  "heron",  "rect",    "square",  "paral",   "trap", "rhomb", "poly",
    "circO", "circA", "circD",  "arc",     "sector",  "segment", "vec1", "parI",  "komp",
    "tfY",   "tfD",   "tfPow",  "tfYfejl", "tfDfejl", "tfDkomp"};

TEST(FormulaFigureKeys, ExactlyTheFiftyOneKeys) {
    const std::set<std::string> expected(std::begin(allKeys), std::end(allKeys));
    EXPECT_EQ(expected.size(), 51u);
    EXPECT_EQ(fl::formulaFigureKeys(), expected);
    for (const char* key : allKeys)
        EXPECT_TRUE(fl::hasFormulaFigure(key)) << key;
    for (const char* key : {"Circ", "", "circ ", " circ", "CIRC", "tfpow", "vec", "komp2"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(fl::hasFormulaFigure(key));
        EXPECT_EQ(figure(key, {{"U", 230}, {"R", 46}}, solvedFor("U", {"U"})).html, "");
    }
}

TEST(FormulaFigureKeys, EveryKeyIsUsedByTheCatalogue) {
    std::set<std::string> used;
    for (const fl::FormulaEntry& e : fl::formulaCatalogue())
        if (!e.figureKey.empty()) {
            used.insert(e.figureKey);
            EXPECT_TRUE(fl::hasFormulaFigure(e.figureKey)) << e.id << " " << e.figureKey;
        }
    EXPECT_EQ(used, fl::formulaFigureKeys());
}

TEST(FormulaFigureDispatch, EmptyHighlightFunctionThrows) {
    EXPECT_THROW(fl::formulaFigure("rt", {{"a", 3}, {"b", 4}}, fl::HighlightFn(), ""),
                 std::bad_function_call);
}

TEST(FormulaFigureDispatch, SeriesDifferenceSide) {
    const Values v{{"XL", 30}, {"XC", 50}, {"R", 40}, {"Z", 44.72}};
    for (const char* found : {"XL", "XC", "R", "Z"}) {
        SCOPED_TRACE(found);
        const auto hl = solvedFor(found, {"Z", "R", "XL", "XC"});
        const Drawn d = figure("ZRLC", v, hl);
        const std::string side =
            fl::svgSubSup("X<sub>C</sub> − X<sub>L</sub>") + " = " + fl::fmtValUnit(20, "Ω");
        EXPECT_EQ(classOfText(d.svg, side), "");
        // The same triangle drawn directly with the difference handed on with its sign.
        fl::resetSheetImages();
        fl::triangleFigure({fl::svgEqLabel("R", 40, "Ω"), 40, hl("R")}, {side, -20, ""},
                           {fl::svgEqLabel("Z", 44.72, "Ω"), 44.72, hl("Z")},
                           "Modstandstrekant (i målestok)", "mut");
        EXPECT_EQ(d.svg, fl::sheetImages().figures.back());
    }
    // Inductive: the order of the difference turns round.
    const Drawn u = figure("URLC", {{"UR", 100}, {"UL", 80}, {"UC", 20}, {"U", 116.6}},
                           solvedFor("U", {"U", "UR", "UL", "UC"}));
    EXPECT_TRUE(showsText(u.svg, fl::svgSubSup("U<sub>L</sub> − U<sub>C</sub>") + " = " +
                                     fl::fmtValUnit(60, "V")));
    EXPECT_EQ(classOfText(u.svg, fl::svgEqLabel("U", 116.6, "V")), "hl");
    // A missing reactance gives no figure.
    EXPECT_EQ(figure("ZRLC", {{"XL", 30}, {"R", 40}}, solvedFor("Z", {"Z"})).html, "");
}

TEST(FormulaFigureDispatch, ComputedTriangles) {
    struct Case {
        const char* name;
        const char* key;
        Values values;
        const char* found;
        std::vector<std::string> vars;
        std::string shows; // a side text the figure must show ("" when there is no figure)
        const char* cls;   // its class
    };
    const std::vector<std::string> cosZ{"cosphi", "R", "Z"};
    const Case cases[] = {
        {"cosZ",
         "cosZ",
         {{"R", 40}, {"Z", 50}, {"cosphi", 0.8}},
         "cosphi",
         cosZ,
         "X = " + fl::fmtValUnit(30, "Ω"),
         "mut"},
        {"cosZ with Z below R",
         "cosZ",
         {{"R", 40}, {"Z", 30}, {"cosphi", 4.0 / 3}},
         "cosphi",
         cosZ,
         "",
         ""},
        {"cosU",
         "cosU",
         {{"UR", 80}, {"U", 100}, {"cosphi", 0.8}},
         "U",
         {"cosphi", "UR", "U"},
         fl::svgSubSup("U<sub>X</sub>") + " = " + fl::fmtValUnit(60, "V"),
         "mut"},
        {"cosP",
         "cosP",
         {{"P", 800}, {"S", 1000}, {"cosphi", 0.8}},
         "P",
         {"cosphi", "P", "S"},
         fl::svgEqLabel("Q", 600, "VAr"),
         "mut"},
        {"Pac",
         "Pac",
         {{"U", 230}, {"I", 5}, {"cosphi", 0.8}, {"P", 920}},
         "P",
         {"P", "U", "I", "cosphi"},
         fl::svgEqLabel("S", 1150, "VA"),
         "mut"},
        {"Pac with U·I below P",
         "Pac",
         {{"U", 230}, {"I", 5}, {"cosphi", 0.8}, {"P", 2000}},
         "P",
         {"P", "U", "I", "cosphi"},
         "",
         ""},
        {"Qac",
         "Qac",
         {{"U", 230}, {"I", 5}, {"phi", 60}, {"Q", 995.9}},
         "Q",
         {"Q", "U", "I", "phi"},
         fl::svgEqLabel("P", 575, "W"),
         "mut"},
        {"phiT", "phiT", {{"cosphi", 0.8}, {"phi", 36.87}}, "phi", {"phi", "cosphi"}, "1", "mut"},
        {"phiT at cos φ = 1",
         "phiT",
         {{"cosphi", 1}, {"phi", 0}},
         "phi",
         {"phi", "cosphi"},
         "",
         ""},
        {"Zcoil solved for RL",
         "Zcoil",
         {{"Z", 50}, {"XL", 30}, {"R", 30}, {"RL", 10}},
         "RL",
         {"Z", "XL", "R", "RL"},
         fl::svgSubSup("R + R<sub>L</sub>") + " = " + fl::fmtValUnit(40, "Ω"),
         "hl"},
        {"Zcoil solved for Z",
         "Zcoil",
         {{"Z", 50}, {"XL", 30}, {"R", 30}, {"RL", 10}},
         "Z",
         {"Z", "XL", "R", "RL"},
         fl::svgSubSup("R + R<sub>L</sub>") + " = " + fl::fmtValUnit(40, "Ω"),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawn d = figure(c.key, c.values, solvedFor(c.found, c.vars));
        if (c.shows.empty()) {
            EXPECT_EQ(d.html, "");
            continue;
        }
        EXPECT_EQ(classOfText(d.svg, c.shows), c.cls) << d.svg;
    }

    // cos φ = 0.8: legs 0.8 and 0.6 under a hypotenuse of 1; the found angle is highlighted.
    const Drawn phi =
        figure("phiT", {{"cosphi", 0.8}, {"phi", 36.87}}, solvedFor("phi", {"phi", "cosphi"}));
    EXPECT_EQ(classOfText(phi.svg, "cos φ = " + fl::fmtNum(0.8)), "");
    EXPECT_EQ(classOfText(phi.svg, "sin φ = " + fl::fmtNum(0.6)), "mut");
    EXPECT_NE(
        phi.svg.find("φ = " + fl::fmtValUnit(std::atan2(0.6, 0.8) * 180 / std::numbers::pi, "°")),
        std::string::npos);
    EXPECT_NE(phi.html.find("Trekant med hypotenuse 1: den lodrette side er cos φ"),
              std::string::npos);

    // Captions carry the given cosine.
    const Drawn cz =
        figure("cosZ", {{"R", 40}, {"Z", 50}, {"cosphi", 0.8}}, solvedFor("cosphi", cosZ));
    EXPECT_NE(cz.html.find("Modstandstrekant: cos φ = R / Z = " + fl::fmtNum(0.8) + "</p>"),
              std::string::npos)
        << cz.html;
    // Solved for RL, the combined side is drawn over; solved for Z, only the hypotenuse is.
    const Values coil{{"Z", 50}, {"XL", 30}, {"R", 30}, {"RL", 10}};
    for (const char* found : {"RL", "R", "Z", "XL"}) {
        SCOPED_TRACE(found);
        const Drawn d = figure("Zcoil", coil, solvedFor(found, {"Z", "XL", "R", "RL"}));
        EXPECT_EQ(count(d.svg, "stroke-width=\"4.5\""), 1);
    }
}

TEST(FormulaFigureDispatch, KeyedTriangles) {
    struct Case {
        const char* key;
        Values values;
        const char* found;
        const char* unit;
        const char* caption;
    };
    const Case cases[] = {
        {"ZRL", {{"R", 40}, {"XL", 30}, {"Z", 50}}, "Z", "Ω", "Modstandstrekant (i målestok)"},
        {"ZRC",
         {{"R", 40}, {"XC", 30}, {"Z", 50}},
         "XC",
         "Ω",
         "Modstandstrekant for R og C (i målestok)"},
        {"URL", {{"UR", 40}, {"UL", 30}, {"U", 50}}, "UR", "V", "Spændingstrekant (i målestok)"},
        {"URC",
         {{"UR", 40}, {"UC", 30}, {"U", 50}},
         "U",
         "V",
         "Spændingstrekant for R og C (i målestok)"},
        {"SPQ", {{"P", 800}, {"Q", 600}, {"S", 1000}}, "S", "VA", "Effekttrekant (i målestok)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::vector<std::string> vars;
        for (const auto& [k, v] : c.values)
            vars.push_back(k);
        const Drawn d = figure(c.key, c.values, solvedFor(c.found, vars));
        EXPECT_NE(d.html.find("<p class=\"figcap\">" + std::string(c.caption) + "</p>"),
                  std::string::npos)
            << d.html;
        EXPECT_EQ(classOfText(d.svg, fl::svgEqLabel(c.found, c.values.at(c.found), c.unit)), "hl");
    }
}

TEST(FormulaFigureDispatch, ParallelPair) {
    const auto hl = solvedFor("Rt", {"Rt", "R1", "R2"});
    Drawn d = figure("par2", {{"R1", 100}, {"R2", 150}, {"Rt", 60}}, hl);
    EXPECT_NE(d.html.find("<p class=\"figcap\">To modstande i parallel – den samlede modstand er "
                          "mindre end den mindste</p>"),
              std::string::npos);
    EXPECT_EQ(classOfText(d.svg, fl::svgEqLabel("Rt", 60, "Ω")), "hl");
    EXPECT_EQ(classOfText(d.svg, fl::svgEqLabel("R1", 100, "Ω")), "");
    // Without R2 both resistors are still drawn; R2 shows its symbol alone.
    d = figure("par2", {{"R1", 100}, {"Rt", 60}}, hl);
    EXPECT_EQ(classOfText(d.svg, fl::svgSymbol("R2")), "");
    EXPECT_EQ(count(d.svg, "rx=\"2\""), 2);
}

TEST(FormulaFigureDispatch, VectorFillsItsComponents) {
    const std::vector<std::string> vars{"x", "v", "V"};
    Drawn d = figure("vec1", {{"v", 10}, {"V", 30}}, solvedFor("x", vars));
    EXPECT_EQ(classOfText(d.svg, fl::svgEqLabel("x", 10 * std::cos(std::numbers::pi / 6), "")),
              "hl");
    EXPECT_EQ(classOfText(d.svg, fl::svgEqLabel("y", 5, "")), "mut");
    EXPECT_EQ(count(d.svg, "stroke-width=\"4.5\""), 1); // the found component
    d = figure("vec1", {{"x", 3}, {"y", 4}}, solvedFor("v", {"v", "x", "y"}));
    EXPECT_EQ(classOfText(d.svg, fl::svgEqLabel("v", 5, "")), "hl");
    EXPECT_TRUE(
        showsText(d.svg, fl::svgAngleLabel("V", std::atan2(4, 3) * 180 / std::numbers::pi)));
    // Without enough to place the vector there is nothing to draw.
    EXPECT_EQ(figure("vec1", {{"x", 3}}, solvedFor("v", {"v", "x", "y"})).html, "");
    EXPECT_EQ(figure("vec1", {{"x", 0}, {"y", 0}}, solvedFor("v", {"v", "x", "y"})).html, "");
}

// Example values of the given quantities; the formula's main form computes the rest.
const Values exampleValues{
    {"U", 230},      {"I", 5},      {"R", 46},        {"P", 800},       {"R1", 100},
    {"R2", 150},     {"UV", 10},    {"RV", 10000},    {"IA", 0.1},      {"UA", 0.05},
    {"rho", 0.02},   {"l", 40},     {"q", 2.5},       {"d", 1.78},      {"RL", 0.5},
    {"UB", 225},     {"dU", 5},     {"E", 12},        {"RI", 0.2},      {"Ry", 5.8},
    {"Uy", 11},      {"UI", 1},     {"n", 6},         {"U1", 400},      {"U2", 230},
    {"N1", 500},     {"N2", 287.5}, {"I2", 10},       {"Umax", 325},    {"XL", 30},
    {"XC", 50},      {"Z", 50},     {"UR", 100},      {"UL", 80},       {"UC", 40},
    {"cosphi", 0.8}, {"S", 1000},   {"phi", 36.87},   {"Q", 600},       {"I_R", 3},
    {"I_L", 4},      {"I_C", 1},    {"a", 3},         {"b", 4},         {"c", 5},
    {"mod", 3},      {"hos", 4},    {"hyp", 5},       {"x", 2},         {"y", 4},
    {"h", 3},        {"g", 6},      {"C", 60},        {"d1", 8},        {"d2", 6},
    {"r", 2},        {"V", 60},     {"v", 10},        {"U_N", 400},     {"I_N", 10},
    {"U_F", 230},    {"I_F", 10},   {"cosphi1", 0.7}, {"cosphi2", 0.95}};

// The worked example of an entry: example values (or the entry's own default texts) for all
// variables but the main form's, which is computed from them.
Values workedExample(const fl::FormulaEntry& e) {
    Values given, all;
    const std::string& target = e.solved.front().first;
    for (const fl::FormulaVar& v : e.vars) {
        if (v.symbol == target)
            continue;
        const auto def = e.defaults.find(v.symbol);
        const auto ex = exampleValues.find(v.symbol);
        if (def != e.defaults.end())
            given[v.symbol] = fl::parseNumber(def->second);
        else if (ex != exampleValues.end())
            given[v.symbol] = ex->second;
        else
            ADD_FAILURE() << e.id << ": no example value for " << v.symbol;
    }
    all = given;
    for (const fl::FormulaAux& a : e.aux)
        all[a.symbol] = fl::evaluate(fl::parse(a.expr), all);
    given[target] = fl::evaluate(fl::parse(e.solved.front().second), all);
    return given;
}

// Whether the document shows anything in the highlight style: a text, a line or a box.
bool showsHighlight(const std::string& svg) {
    for (const figtest::ShownText& t : figtest::shownTexts(svg))
        if (t.cls == "hl")
            return true;
    return svg.find("stroke=\"" + fl::palette().accent + "\" stroke-width=\"4.5\"") !=
               std::string::npos ||
           svg.find("stroke=\"" + fl::palette().accent + "\" stroke-width=\"2.5\"") !=
               std::string::npos;
}

// The class of the first text that labels key ("key = …", else the symbol alone); "absent"
// when no text does.
std::string labelClass(const std::string& svg, const std::string& key) {
    const std::string symbol = fl::svgSymbol(key);
    const auto texts = figtest::shownTexts(svg);
    for (const figtest::ShownText& t : texts)
        if (t.markup.rfind(symbol + " = ", 0) == 0)
            return t.cls;
    for (const figtest::ShownText& t : texts)
        if (t.markup == symbol)
            return t.cls;
    return "absent";
}

using KeyAndQuantity = std::pair<std::string, std::string>;

// Found quantities a figure does not mark, by figure key and symbol ("*": any).
const std::set<KeyAndQuantity> foundUnmarked{
    {"ZRLC", "XL"},        {"ZRLC", "XC"},        {"URLC", "UL"},
    {"URLC", "UC"},                                                  // the difference side
    {"Pac", "U"},          {"Pac", "I"},          {"Pac", "cosphi"}, // S = U · I, muted
    {"Qac", "U"},          {"Qac", "I"},                             //
    {"batt", "n"},                                                   // the muted box title
    {"poly", "n"},                                                   // in the caption only
    {"rhomb", "A"},                                                  //
    {"parI", "*"}, // the current picture marks the total current, not the branches
    {"komp", "*"}, // the compensation figure has fixed classes
    {"tfPow", "U_N"},      {"tfPow", "I_N"},      {"tfPow", "U_F"}, // the triangle shows P, Q and S
    {"tfPow", "I_F"},      {"tfPow", "cosphi"},   {"tfPow", "phi"}, //
    {"tfY", "P_fejl"},     {"tfD", "P_fejl"}, // the connection pictures show no power
    {"tfYfejl", "P_fejl"}, {"tfDfejl", "P_fejl"}, {"tfDkomp", "P_fejl"}, // but say it
};

// Other quantities of the formula that a figure draws in the highlight colour as well.
const std::set<KeyAndQuantity> othersMarked{
    {"arc", "b"},                    // the arc and its length are always blue
    {"wire", "l"},  {"wire", "q"},   // one text for l and q,
    {"wire", "RL"}, {"wire", "rho"}, // one for RL and ρ
    {"vd", "dU"},   {"vd", "dUp"},   // one value line for ΔU and ΔU%
    {"parI", "I"},                   //
    {"komp", "QC"},                  // the removed reactive power is always blue
};

// Figures whose texts follow rules of their own: the vector's axes are named "x" and "y",
// the three-phase pictures and the current and compensation figures label in their own way.
const std::set<std::string> ownLabels{"vec1", "tfY",     "tfD",     "tfPow",  "parI",
                                      "komp", "tfYfejl", "tfDfejl", "tfDkomp"};

// Formulas whose values give no figure: the power triangle needs a power factor.
const std::set<std::string> withoutFigure{"tfS"};

TEST(FormulaFigureSweep, EveryCatalogueFigureForEveryFoundQuantity) {
    PaletteScope light{fl::Palette{}};
    int drawn = 0;
    for (const fl::FormulaEntry& e : fl::formulaCatalogue()) {
        if (e.figureKey.empty())
            continue;
        const Values values = workedExample(e);
        std::vector<std::string> vars;
        for (const fl::FormulaVar& v : e.vars)
            vars.push_back(v.symbol);
        for (const std::string& found : vars) {
            SCOPED_TRACE(e.id + " [" + e.figureKey + "] solved for " + found);
            ASSERT_TRUE(std::isfinite(values.at(found)));
            const Drawn d = figure(e.figureKey, values, solvedFor(found, vars), e.id);
            if (withoutFigure.contains(e.id)) {
                EXPECT_EQ(d.html, "");
                continue;
            }
            ASSERT_NE(d.html, "");
            ++drawn;
            // No label on another, on a line or an arrow, or off the canvas.
            EXPECT_EQ(figtest::figureClashes(d.svg), std::vector<std::string>{});
            const std::string cls = labelClass(d.svg, found);
            if (!foundUnmarked.contains({e.figureKey, found}) &&
                !foundUnmarked.contains({e.figureKey, "*"})) {
                if (cls != "absent")
                    EXPECT_EQ(cls, "hl");
                else
                    EXPECT_TRUE(showsHighlight(d.svg)) << d.svg;
            }
            for (const std::string& other : vars) {
                if (other != found && !othersMarked.contains({e.figureKey, other})) {
                    EXPECT_NE(labelClass(d.svg, other), "hl") << other;
                }
            }
        }
    }
    EXPECT_GT(drawn, 0);
}

// Twice the area of the filled shape, in square pixels; -1 without one.
double shapeArea(const std::string& svg) {
    const auto at = svg.find("<polygon fill=\"" + fl::palette().soft + "\"");
    if (at == std::string::npos)
        return -1;
    std::vector<fl::Pt> pts;
    const std::string list = figtest::firstPolygonPoints(svg.substr(at));
    for (std::size_t pos = 0; pos < list.size();) {
        const auto comma = list.find(',', pos);
        auto end = list.find(' ', comma);
        if (end == std::string::npos)
            end = list.size();
        pts.push_back({std::stod(list.substr(pos, comma - pos)),
                       std::stod(list.substr(comma + 1, end - comma - 1))});
        pos = end + 1;
    }
    double area = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const fl::Pt& a = pts[i];
        const fl::Pt& b = pts[(i + 1) % pts.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return std::abs(area);
}

TEST(FormulaFigureSweep, MissingValuesNeverBreakAFigure) {
    PaletteScope light{fl::Palette{}};
    for (const fl::FormulaEntry& e : fl::formulaCatalogue()) {
        if (e.figureKey.empty())
            continue;
        const Values full = workedExample(e);
        std::vector<std::string> vars;
        for (const fl::FormulaVar& v : e.vars)
            vars.push_back(v.symbol);
        for (const std::string& missing : vars) {
            SCOPED_TRACE(e.id + " [" + e.figureKey + "] without " + missing);
            Values values = full;
            values.erase(missing);
            const Drawn d = figure(e.figureKey, values, solvedFor(missing, vars), e.id);
            if (d.html.empty())
                continue;
            // A polygon that is drawn has a real area, and the quantity left out is either
            // computed from the others or labelled with its symbol alone (an angle label with
            // "?°"). The connection pictures write their own labels.
            EXPECT_NE(shapeArea(d.svg), 0);
            if (ownLabels.contains(e.figureKey))
                continue;
            const std::string symbol = fl::svgSymbol(missing);
            for (const figtest::ShownText& t : figtest::shownTexts(d.svg)) {
                if (t.markup.rfind(symbol + " = ?", 0) == 0) {
                    EXPECT_EQ(t.markup, symbol + " = ?°");
                }
                if (t.markup == symbol && !foundUnmarked.contains({e.figureKey, missing})) {
                    EXPECT_EQ(t.cls, "hl");
                }
            }
        }
        // Nothing known at all.
        SCOPED_TRACE(e.id + " [" + e.figureKey + "] without values");
        const Drawn d = figure(e.figureKey, {}, solvedFor(vars.front(), vars), e.id);
        EXPECT_NE(shapeArea(d.svg), 0);
    }
}

} // namespace
