// The triangles of an alternating-current worksheet and the guide's check advice, per kind of
// circuit, against an independent complex nodal analysis: only a series chain names its
// reactance X_L − X_C; a circuit with parallel parts shows its equivalent reactance X, said
// inductive or capacitive by its sign; the guide compares cos φ with a triangle the working
// of that circuit really builds.

#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "sheet_text.h"
#include "solve/circuit_guide_sheet.h"
#include "solve/circuit_solve.h"
#include "solve_fixture.h"

#include <complex>
#include <functional>
#include <numbers>

using fl::CNodePtr;

namespace {

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts)
        out += p + "\n";
    return out;
}

std::string checkAdviceOf(const std::string& guide) {
    const std::string head = "<h3 class=\"sh\">Tjek dit resultat</h3><p class=\"hint0\">";
    const std::size_t p = guide.find(head);
    if (p == std::string::npos)
        return "";
    return guide.substr(p + head.size(), guide.find("</p>", p) - p - head.size());
}

const std::string seriesSide[] = {fl::svgSubSup("X<sub>L</sub> − X<sub>C</sub>"),
                                  fl::svgSubSup("X<sub>C</sub> − X<sub>L</sub>")};

} // namespace

class CircuitTriangles : public SolveTest {
protected:
    static CNodePtr R(const char* v) { return node("R", v); }
    static CNodePtr L(const char* v) { return node("L", v); }
    static CNodePtr C(const char* v) { return node("C", v); }
};

TEST_F(CircuitTriangles, EachKindNamesItsReactanceAndChecksAgainstATriangleItDraws) {
    struct Case {
        const char* name;
        std::function<std::vector<CNodePtr>()> build;
        const char* reactance;      // |Im Z| as the figures write it, worked out by hand
        bool equivalent;            // R and X are the equivalent series values
        const char* voltageCaption; // "" when the working draws no voltage triangle
        const char* checkTriangle;  // what the guide compares cos φ with
        const char* drawnAs;        // that triangle's caption on the worksheet
        const char* checkVectors;   // the vector sum the guide asks for
    };
    const std::string plainU =
        "Spændingstrekant (U<sub>R,tot</sub> = I · R<sub>tot</sub>, U<sub>X</sub> = I · X)";
    const std::string equivalentU = "Spændingstrekant (U<sub>R,tot</sub> = I · R<sub>tot</sub>, "
                                    "U<sub>X</sub> = I · X med kredsens ækvivalente R og X)";
    const Case cases[] = {
        // Y = 1/100 − j/62,832 + j·0,0062832 = 0,01 − j0,0096323 S: Z = 51,872 + j49,965 Ω.
        {"R ∥ L ∥ C",
         [] {
             return std::vector{P({R("100"), L("0.2"), C("20u")})};
         },
         "49,965 Ω", true, "", "fra strømtrekanten", "Strømtrekant", "Grenstrømmene lagt sammen"},
        // (100 + j62,832) ∥ −j159,15: Z = 131,39 − j32,592 Ω.
        {"(R + L) ∥ C",
         [] {
             return std::vector{P({S({R("100"), L("0.2")}), C("20u")})};
         },
         "32,592 Ω", true, "", "fra strømtrekanten", "Strømtrekant", "Grenstrømmene lagt sammen"},
        // X_L − X_C = 62,832 − 159,15 = −96,323 Ω.
        {"R + L + C",
         [] {
             return std::vector{R("100"), L("0.2"), C("20u")};
         },
         "96,323 Ω", false, plainU.c_str(), "cos φ = R/Z fra modstandstrekanten",
         "Modstandstrekant", "Spændingerne over komponenterne"},
        // j62,832 ∥ −j159,15 = j103,82 Ω, in series with 100 Ω.
        {"R + (L ∥ C)",
         [] {
             return std::vector{R("100"), P({L("0.2"), C("20u")})};
         },
         "103,82 Ω", true, equivalentU.c_str(), "cos φ = R/Z fra modstandstrekanten",
         "Modstandstrekant (ækvivalent R og X for hele kredsen)", "strømmene i en parallelgruppe"},
        // The complex working splits the branch currents: Z = 93,913 − j62,237 Ω.
        {"(R + (L ∥ R)) ∥ C",
         [] {
             return std::vector{P({S({R("100"), P({L("0.2"), R("50")})}), C("20u")})};
         },
         "62,237 Ω", true, "", "fra strømtrekanten", "Strømtrekant", "Grenstrømmene lagt sammen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.build(), "ac", {{"U", "230"}, {"f", "50"}});
        const Nodal truth(root(), 230, 50, true);
        const Cx z = truth.quantities.at("").u / truth.quantities.at("").i;
        const double x = z.imag();
        ASSERT_EQ(fl::fmtValUnit(std::abs(x), "Ω"), c.reactance);
        const Cx power = truth.quantities.at("").u * std::conj(truth.quantities.at("").i);

        fl::resetSheetImages();
        const fl::CircuitSolution s = fl::solveCurrentCircuit();
        ASSERT_EQ(s.message, "");
        const std::string figures = joined(fl::sheetImages().figures);
        const std::string sense = x >= 0 ? "induktiv" : "kapacitiv";
        if (c.equivalent) {
            EXPECT_TRUE(has(figures, fl::svgEqLabel("X", std::abs(x), "Ω"))) << figures;
            EXPECT_TRUE(has(s.worksheet, "Modstandstrekant (ækvivalent R og X"));
            EXPECT_TRUE(has(s.worksheet, ") – " + sense));
            for (const auto& side : seriesSide)
                EXPECT_FALSE(has(figures, side));
        } else {
            EXPECT_TRUE(has(figures, seriesSide[x >= 0 ? 0 : 1] + " = " + c.reactance));
            EXPECT_FALSE(has(figures, fl::svgEqLabel("X", std::abs(x), "Ω")));
        }
        if (*c.voltageCaption)
            EXPECT_TRUE(has(s.worksheet, std::string(c.voltageCaption) + "</p>"));
        else
            EXPECT_FALSE(has(s.worksheet, "Spændingstrekant"));
        // The power triangle holds for every kind: the totals of U · I*; a capacitive
        // circuit's reactive power is named Q_C.
        EXPECT_TRUE(has(figures, fl::svgEqLabel("P", power.real(), "W")));
        EXPECT_TRUE(
            has(figures, fl::svgEqLabel(x >= 0 ? "Q" : "QC", std::abs(power.imag()), "VAr")));

        const std::string advice = checkAdviceOf(fl::circuitGuideSheet());
        EXPECT_TRUE(has(advice, c.checkTriangle)) << advice;
        EXPECT_TRUE(has(advice, c.checkVectors)) << advice;
        EXPECT_FALSE(has(advice, "impedanstrekant")) << advice;
        EXPECT_TRUE(has(s.worksheet, c.drawnAs));
    }
}

// The ohmic side of a series worksheet is I · R_tot, every resistance of the circuit a coil's
// own included: its triangles name it as the check step below them does, never as the U_R of
// one resistor.
TEST_F(CircuitTriangles, TheOhmicSideIsNamedAsTheCheckStepNamesIt) {
    struct Case {
        const char* name;
        std::function<std::vector<CNodePtr>()> build;
        double u, f, rTot, l, c;
    };
    const Case cases[] = {
        {"a lossy coil",
         [] {
             return std::vector{R("10"), node("L", "20m", "5"), C("50u")};
         },
         400, 60, 15, 20e-3, 50e-6},
        {"a plain coil",
         [] {
             return std::vector{R("100"), L("0.2"), C("20u")};
         },
         230, 50, 100, 0.2, 20e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.build(), "ac", {{"U", fl::fmtNum(c.u, 6)}, {"f", fl::fmtNum(c.f, 6)}});
        const double w = 2 * std::numbers::pi * c.f;
        const std::complex<double> z(c.rTot, w * c.l - 1 / (w * c.c));
        const double ohmic = std::abs(c.u / z) * c.rTot;
        fl::resetSheetImages();
        const fl::CircuitSolution s = fl::solveCurrentCircuit();
        ASSERT_EQ(s.message, "");
        const std::string figures = joined(fl::sheetImages().figures);
        EXPECT_TRUE(has(figures, fl::svgEqLabel("U_Rtot", ohmic, "V"))) << figures;
        EXPECT_FALSE(has(figures, fl::svgEqLabel("U_R", ohmic, "V")));
        EXPECT_TRUE(has(figures, fl::svgEqLabel("R_tot", c.rTot, "Ω")));
        EXPECT_TRUE(has(s.worksheet, "Spændingstrekant (U<sub>R,tot</sub> = I · R<sub>tot</sub>"));
        // The check step: the same symbol with the same value.
        const std::size_t check = s.worksheet.find("Spændingstrekanten – den ohmske");
        ASSERT_NE(check, std::string::npos);
        const std::string steps = s.worksheet.substr(check);
        EXPECT_TRUE(has(steps, "U<sub>R,tot</sub>")) << steps;
        EXPECT_TRUE(has(steps, fl::fmtValUnit(ohmic, "V"))) << steps;
    }
}

TEST_F(CircuitTriangles, AWholeCircuitSearchChecksNoPowerItCannotShow) {
    // R1 found in R1 + (R2 ∥ L1) from Z alone: no current, so no powers anywhere.
    const double xl = 2 * M_PI * 50 * 0.2;
    const double z = std::abs(15.0 + 1.0 / (1.0 / 60.0 + 1.0 / Cx(0, xl)));
    use({R(""), P({R("60"), L("0.2")})}, "ac", {{"f", "50"}, {"Z", exact(z)}});
    const fl::CircuitSolution s = fl::solveCurrentCircuit();
    ASSERT_EQ(s.message, "");
    EXPECT_FALSE(has(s.worksheet, "Effekttrekant"));
    const std::string advice = checkAdviceOf(fl::circuitGuideSheet());
    EXPECT_TRUE(has(advice, "de skal give de opgivne værdier")) << advice;
    EXPECT_FALSE(has(advice, "effekttrekant")) << advice;
}
