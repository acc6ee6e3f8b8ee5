/*
 * Pins the contents of the lookup tables behind the motor, three-phase, transformer and cable
 * tools, and checks the small functions that read them. Order counts as much as text, since
 * fields, relations and cable sizes are compared by index. The transformer relations go one step
 * further: a copy is parsed and run through checkSteps with real numbers, so a formula that reads
 * well but computes wrongly is caught too.
 */
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/expr.h"
#include "explain/formula_steps.h"
#include "tools/cable_tables.h"
#include "tools/dimension_tables.h"
#include "tools/tool_out.h"

namespace {

TEST(DimensionTables, MotorLabelsAndDescriber) {
    const auto& labels = fl::motorLabels();
    EXPECT_EQ(labels.size(), 19u);
    EXPECT_EQ(labels.at("P_2"), "Afgivet effekt (akseleffekt)");
    EXPECT_EQ(labels.at("I_stY"), "Startstrøm (stjerne-trekant)");
    EXPECT_EQ(labels.at("nr"), "Omdrejningstal");
    // The describer turns a label into running text: the part in parentheses goes and the first
    // letter is lowered, so "Afgivet effekt (akseleffekt)" becomes "afgivet effekt". A key the
    // table lacks gives an empty string.
    const auto describe = fl::mapDescriber(labels);
    EXPECT_EQ(describe("P_2"), "afgivet effekt");
    EXPECT_EQ(describe("I_stY"), "startstrøm");
    EXPECT_EQ(describe("I_st"), "startstrøm");
    EXPECT_EQ(describe("M"), "moment");
    EXPECT_EQ(describe("x"), "");
}

TEST(DimensionTables, CrossSectionsAscendingAndSharedWithCableSizes) {
    const std::vector<double> want = {1.5, 2.5, 4,  6,   10,  16,  25,  35,
                                      50,  70,  95, 120, 150, 185, 240, 300};
    EXPECT_EQ(fl::standardCrossSections(), want);
    // Compares addresses, not contents: both accessors must hand out the same vector, so the two
    // size lists cannot drift apart.
    EXPECT_EQ(&fl::cableSizes(), &fl::standardCrossSections());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(fl::cableSizeIndex(want[i]), static_cast<int>(i));
}

TEST(DimensionTables, TrefaseFieldsInOrderWithTwoDefaults) {
    struct Row {
        const char* key;
        const char* unit;
        const char* def;
    };
    static const Row rows[] = {{"U_N", "V", "400"}, {"U_F", "V", ""}, {"I_N", "A", ""},
                               {"I_F", "A", ""},    {"R", "Ω", ""},   {"cosphi", "", "1"},
                               {"P", "W", ""},      {"S", "VA", ""},  {"Q", "VAr", ""}};
    const auto& fields = fl::trefaseFields();
    ASSERT_EQ(fields.size(), std::size(rows));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].key, rows[i].key);
        EXPECT_EQ(fields[i].unit, rows[i].unit) << rows[i].key;
        EXPECT_EQ(fields[i].defaultText, rows[i].def) << rows[i].key;
    }
    EXPECT_EQ(fields[0].label, "Netspænding (mellem to faser)");
    EXPECT_EQ(fields[4].label, "Modstand pr. fase (ved cos φ under 1: impedansen Z pr. fase)");
    EXPECT_EQ(fields[5].label, "Effektfaktor (1 for ren modstand)");
}

TEST(DimensionTables, TrafoFieldsGroupsAndKeys) {
    const auto& groups = fl::trafoFields();
    ASSERT_EQ(groups.size(), 3u);
    const std::vector<std::pair<std::string, std::vector<std::string>>> want = {
        {"Primær", {"U_P", "I_P", "N_P"}},
        {"Fælles", {"n", "S", "NV"}},
        {"Sekundær", {"U_S", "I_S", "N_S", "R_B"}}};
    for (std::size_t g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(groups[g].title, want[g].first);
        ASSERT_EQ(groups[g].fields.size(), want[g].second.size());
        for (std::size_t i = 0; i < groups[g].fields.size(); ++i) {
            EXPECT_EQ(groups[g].fields[i].key, want[g].second[i]);
            EXPECT_EQ(groups[g].fields[i].defaultText, "");
        }
    }
    EXPECT_EQ(groups[1].fields[0].label, "Omsætningsforhold (n = U<sub>P</sub> / U<sub>S</sub>)");
    EXPECT_EQ(groups[1].fields[2].unit, "vind./V");
    EXPECT_EQ(groups[2].fields[3].label, "Belastningens modstand (valgfri)");
}

TEST(DimensionTables, TrafoRelationsRows) {
    const auto& rel = fl::trafoRelations();
    ASSERT_EQ(rel.size(), 8u);
    const char* keys[] = {"n", "n", "n", "S", "S", "N_P", "N_S", "U_S"};
    const char* pages[] = {
        "9 og formelhjulet", "9 og formelhjulet", "9 og formelhjulet", "9 og formelhjulet",
        "9 og formelhjulet", "formelhjulet",      "formelhjulet",      "3"};
    for (std::size_t i = 0; i < rel.size(); ++i) {
        EXPECT_EQ(rel[i].key, keys[i]);
        EXPECT_EQ(rel[i].pages, pages[i]);
        // The table holds formula text only; a step must be parsed before it is evaluated, as the
        // next test does on its own copy.
        EXPECT_EQ(rel[i].parsed, nullptr);
    }
    EXPECT_EQ(rel[2].formula, "I_S/I_P");
    EXPECT_EQ(rel[7].explanation, "Belastningen på sekundærsiden – Ohms lov (U<sub>S</sub> = "
                                  "I<sub>S</sub> · R<sub>B</sub>)");
}

// An ideal transformer worked by hand: every relation holds; a wrong primary current breaks
// exactly the two relations that read it.
TEST(DimensionTables, TrafoRelationsCheckAnIdealTransformer) {
    std::vector<fl::FormulaStep> rel = fl::trafoRelations();
    for (auto& s : rel)
        s.parsed = fl::parse(s.formula);
    // The numbers agree with each other: 400/230 = 800/460 = 10/5.75 for n, 400 · 5.75 = 230 · 10
    // = 2300 for S, 800/400 = 2 for NV and 230/10 = 23 for R_B. Changing one value means changing
    // those tied to it.
    std::map<std::string, double> v = {
        {"U_P", 400}, {"U_S", 230},  {"N_P", 800}, {"N_S", 460}, {"NV", 2},
        {"I_S", 10},  {"I_P", 5.75}, {"S", 2300},  {"R_B", 23},  {"n", 400.0 / 230.0}};
    EXPECT_TRUE(fl::checkSteps(rel, v).empty());
    v["I_P"] = 6;
    // With I_P = 6 the current ratio gives 1.667 against n = 1.739, and U_P · I_P gives 2400
    // against S = 2300. U_S · I_S still gives 2300, so it is not reported. Failures come back in
    // table order.
    const auto bad = fl::checkSteps(rel, v);
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_EQ(bad[0].step.formula, "I_S/I_P");
    EXPECT_NEAR(bad[0].computed, 10.0 / 6, 1e-12);
    EXPECT_EQ(bad[1].step.formula, "U_P*I_P");
    EXPECT_NEAR(bad[1].computed, 2400, 1e-9);
}

TEST(CableTables, ResistanceLookups) {
    struct Case {
        bool al;
        double q;
        double want; // NaN: no value
    };
    // Aluminium has no value below 16, copper none at 300, and sizes outside the list (0.75, 400)
    // have none at all. The size match allows for rounding noise but not for a different number:
    // 1.5000000001 still finds 1.5, while 1.502 does not.
    static const Case cases[] = {
        {false, 1.5, 12.1},  {false, 240, 0.0787}, {false, 300, NAN},  {false, 185, 0.1017},
        {true, 1.5, NAN},    {true, 2.5, NAN},     {true, 4, NAN},     {true, 6, NAN},
        {true, 10, NAN},     {true, 16, 1.91},     {true, 300, 0.103}, {false, 0.75, NAN},
        {false, 400, NAN},   {true, 400, NAN},     {false, NAN, NAN},  {false, 1.5000000001, 12.1},
        {false, 1.502, NAN}, {true, 25, 1.2},      {false, -1.5, NAN},
    };
    for (const auto& c : cases) {
        const double r = fl::cableR(c.al, c.q);
        // NaN never equals itself, so a missing value has to be tested with isnan.
        if (std::isnan(c.want))
            EXPECT_TRUE(std::isnan(r)) << c.al << " " << c.q;
        else
            EXPECT_EQ(r, c.want) << c.al << " " << c.q;
    }
    EXPECT_EQ(fl::cableSizeIndex(NAN), -1);
    EXPECT_EQ(fl::cableRAl().size(), 16u);
    EXPECT_EQ(fl::cableRCu().size(), 16u);
    // Aluminium conducts worse than copper wherever both are made.
    for (std::size_t i = 0; i < 16; ++i) {
        // Sizes with a gap in either table are skipped, because a comparison with NaN is false and
        // would fail the test.
        if (!std::isnan(fl::cableRAl()[i]) && !std::isnan(fl::cableRCu()[i])) {
            EXPECT_GT(fl::cableRAl()[i], fl::cableRCu()[i]) << i;
        }
    }
}

} // namespace
