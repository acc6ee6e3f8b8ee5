/*
 * Computes a series or parallel R-L-C circuit from the slider state and renders it as text,
 * figures and phasors. work does all the arithmetic, and both public functions call it anew with
 * the same state, so their numbers agree without any shared data. Series circuits are worked out
 * from impedance and parallel ones from admittance, but both fill the same common fields. A
 * non-empty problem means the numbers must not be shown, so each caller tests it first.
 */
#include "tools/ac_demo.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "core/angles.h"
#include "core/number_format.h"
#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "figures/period_plot.h"
#include "figures/phasor_diagram.h"
#include "figures/triangles.h"

namespace fl {

namespace {

struct Demo {
    std::string problem; // a Danish sentence when nothing can be shown
    bool series = true;
    double w = 0, xl = 0, xc = 0;
    // phi is in degrees, positive when the current lags the voltage (inductive) and negative when
    // it leads, in both couplings.
    double z = 0, phi = 0, i = 0;
    double cosPhi = 1, sinPhi = 0; // sin of |φ|
    double b = 0;                  // parallel susceptance, capacitive positive
    double ur = 0, ul = 0, uc = 0; // series
    double ir = 0, il = 0, ic = 0; // parallel
    // q is a magnitude because sinPhi is; acDemoText puts the sign back from phi.
    double p = 0, q = 0, s = 0;
    // Stays NAN unless both a coil and a capacitor are present, which acDemoText uses to leave out
    // the resonance parts.
    double f0 = NAN;
};

bool finiteAll(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

Demo work(const AcDemoState& st) {
    Demo d;
    d.series = st.coupling == "S";
    // Comes first because NaN makes the comparisons below false, so it would pass the test for
    // negative values.
    if (!finiteAll({st.U, st.f, st.R, st.L, st.C})) {
        d.problem = "En af værdierne er ikke et tal – sæt skyderne igen.";
        return d;
    }
    if (!(st.f > 0)) {
        d.problem =
            "Frekvensen skal være over 0 Hz. Ved 0 Hz er der jævnstrøm, og så kan spolens og "
            "kondensatorens reaktans ikke regnes ud.";
        return d;
    }
    if (st.U < 0 || st.R < 0) {
        d.problem = "Spændingen og modstanden kan ikke være negative – sæt dem til 0 eller mere.";
        return d;
    }
    const double henry = st.L / 1000, farad = st.C * 1e-6;
    d.w = twoPi * st.f;
    // L is in mH and C in µF, hence the scaling above. At 50 Hz, 150 mH gives about 47.1 Ω and 40
    // µF about 79.6 Ω. For an absent part 0 is right in series, but in parallel it would mean a
    // short circuit, so the parallel branch tests L and C themselves.
    d.xl = st.L > 0 ? d.w * henry : 0;
    d.xc = st.C > 0 ? 1 / (d.w * farad) : 0;
    if (d.series) {
        const double x = d.xl - d.xc;
        d.z = std::hypot(st.R, x);
        // atan2 copes with R = 0 and gives 90 or -90 degrees there. With the default sliders x is
        // about -32.5 Ω, z about 59.6 Ω and phi about -33.0.
        d.phi = std::atan2(x, st.R) / degree;
        if (d.z < 1e-9) {
            d.problem = "Kortslutning: uden R, L og C er der ingen modstand.";
            return d;
        }
        d.i = st.U / d.z;
        d.ur = d.i * st.R;
        d.ul = d.i * d.xl;
        d.uc = d.i * d.xc;
        // From the impedance triangle, so a circuit without resistance has no active power.
        d.cosPhi = st.R / d.z;
        d.sinPhi = std::fabs(x) / d.z;
    } else {
        const double g = st.R > 0 ? 1 / st.R : 0;
        // Absent branches contribute 0 instead of a division by zero. The defaults in parallel
        // give about 0.01257 - 0.02122 = -0.00865 S, with g = 0.02 S, so z is about 45.9 Ω.
        d.b = (st.C > 0 ? d.w * farad : 0) - (st.L > 0 ? 1 / d.xl : 0);
        const double y = std::hypot(g, d.b);
        if (y < 1e-12) {
            d.problem = "Der er ingen grene – sæt mindst én komponent over 0.";
            return d;
        }
        d.z = 1 / y;
        // The minus turns the admittance angle into the impedance angle, so the sign of phi means
        // the same as in series; the defaults give about 23.4.
        d.phi = std::atan2(-d.b, g) / degree;
        d.i = y * st.U;
        d.ir = st.R > 0 ? st.U / st.R : 0;
        d.il = st.L > 0 ? st.U / d.xl : 0;
        d.ic = st.C > 0 ? st.U * d.w * farad : 0;
        d.cosPhi = g / y;
        d.sinPhi = std::fabs(d.b) / y;
    }
    d.s = st.U * d.i;
    d.p = d.s * d.cosPhi;
    d.q = d.s * d.sinPhi;
    if (st.L > 0 && st.C > 0)
        d.f0 = 1 / (twoPi * std::sqrt(henry * farad));
    // Finite sliders can still overflow on the way, for example in U times I. f0 is not in the
    // list, since NAN is its normal value without a coil or a capacitor.
    if (!finiteAll(
            {d.z, d.phi, d.i, d.p, d.q, d.s, d.ur, d.ul, d.uc, d.ir, d.il, d.ic, d.xl, d.xc}))
        d.problem = "Værdierne er for store eller for små til at regne med – sæt skyderne igen.";
    return d;
}

} // namespace

std::string acDemoText(const AcDemoState& st) {
    const Demo d = work(st);
    if (!d.problem.empty())
        return msgBox(d.problem, true);
    const double size = std::fabs(d.phi);
    std::string verdict;
    // Less than half a degree counts as in phase, so the verdict does not flip between inductive
    // and capacitive on rounding noise near 0.
    if (size < 0.5)
        verdict = "Ohmsk / resonans: strøm og spænding er i fase";
    else if (d.phi > 0)
        verdict = "Induktiv: strømmen kommer " + fmtValUnit(size, "°") + " efter spændingen";
    else
        verdict = "Kapacitiv: strømmen kommer " + fmtValUnit(size, "°") + " før spændingen";
    const bool hasF0 = std::isfinite(d.f0);
    std::string html = "<div class=\"note\">" + verdict;
    if (hasF0)
        html += " · resonansfrekvens f<sub>0</sub> = " + fmtValUnit(d.f0, "Hz");
    html += "</div>";
    // Depends on the frequency alone, not on the verdict above. The default L and C give f0 of
    // about 65.0 Hz, so the box shows from about 63.0 to 66.9 Hz.
    if (hasF0 && std::fabs(st.f - d.f0) / d.f0 < 0.03)
        html += std::string(
                    "<div class=\"msg ok-box\"><b>Resonans!</b> X<sub>L</sub> ≈ X<sub>C</sub>. ") +
                (d.series ? "I serie er Z = R mindst, så strømmen er størst."
                          : "I parallel er strømmen mindst.") +
                "</div>";

    std::vector<KvCell> cells{
        {"XL", d.xl, "Ω", false}, {"XC", d.xc, "Ω", false},        {"Z", d.z, "Ω", false},
        {"I", d.i, "A", false},   {"cosphi", d.cosPhi, "", false}, {"phi", size, "°", false},
        {"P", d.p, "W", false},   {"Q", d.q, "VAr", false},        {"S", d.s, "VA", false}};
    if (d.series) {
        cells.push_back({"UR", d.ur, "V", false});
        cells.push_back({"UL", d.ul, "V", false});
        cells.push_back({"UC", d.uc, "V", false});
    } else {
        cells.push_back({"I_R", d.ir, "A", false});
        cells.push_back({"I_L", d.il, "A", false});
        cells.push_back({"I_C", d.ic, "A", false});
    }
    if (hasF0)
        cells.push_back({"f_0", d.f0, "Hz", false});
    html += kvGrid(cells);

    // The amplitudes 80 and 52 are fixed drawing heights; the phase shift is what follows the
    // sliders.
    const std::string curves =
        periodPlot({{80, 0, "w1", "u"}, {52, d.phi, "w2", "i"}},
                   {{}, d.phi, "Spænding u og strøm i (højderne er ikke i målestok)"});
    // The side is negative for a capacitive circuit, while its label gets the magnitude and a flag
    // for the direction.
    const double signedQ = d.phi < 0 ? -d.q : d.q;
    const std::string triangle = triangleFigure(
        {svgEqLabel("P", d.p, "W"), d.p, ""}, {reactivePowerLabel(d.q, d.phi < 0), signedQ, ""},
        {svgEqLabel("S", d.s, "VA"), d.s, ""}, "Effekttrekant", "mut");
    return html + "<div class=\"figs\">" + curves + triangle + "</div>";
}

std::string acDemoPhasors(const AcDemoState& st) {
    const Demo d = work(st);
    if (!d.problem.empty())
        return "";
    std::vector<Pt> vectors;
    PhasorOpts opts;
    // Vectors, labels and colours are matched by position, so they must grow together. A value of
    // 0 adds nothing, which leaves out absent parts.
    const auto add = [&](double x, double y, const char* key, double value, const char* unit,
                         int colour) {
        if (value == 0)
            return;
        vectors.push_back({x, y});
        opts.labels.push_back(svgEqLabel(key, value, unit));
        opts.colours.push_back(colour);
    };
    if (d.series) {
        // The current lies along x, so the coil voltage points up and the capacitor voltage down.
        // With the defaults the sum is about (192.9, 181.8 - 307.1), whose length is the 230 V of
        // the source.
        add(d.ur, 0, "UR", d.ur, "V", resistiveColour);
        add(0, d.ul, "UL", d.ul, "V", inductiveColour);
        add(0, -d.uc, "UC", d.uc, "V", capacitiveColour);
        opts.resultLabel = svgEqLabel("U", st.U, "V");
        opts.unit = "V";
        opts.refAngle = 0;
        opts.caption = "Spændingerne som vektorer (strømmen I vandret)";
    } else {
        // Here the voltage points up, so the coil current, 90 degrees behind, points right and the
        // capacitor current left. With the defaults the sum is about (4.88 - 2.89, 4.6), whose
        // length is the total of about 5.01 A.
        add(0, d.ir, "I_R", d.ir, "A", resistiveColour);
        add(d.il, 0, "I_L", d.il, "A", inductiveColour);
        add(-d.ic, 0, "I_C", d.ic, "A", capacitiveColour);
        opts.resultLabel = svgEqLabel("I", d.i, "A");
        opts.unit = "A";
        opts.refAngle = 90;
        opts.refLabel = "U";
        opts.relToRef = true;
        opts.caption = "Strømmene som vektorer (U lodret)";
    }
    opts.resultCls = "hl";
    opts.angleLabel = "φ = " + fmtValUnit(std::fabs(d.phi), "°");
    opts.angleCls = "hl";
    opts.grid = true;
    return phasorDiagram(vectors, opts);
}

} // namespace fl
