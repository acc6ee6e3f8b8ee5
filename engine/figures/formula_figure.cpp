/*
 * Picks the drawing function for a formula's figure key. The constant table figureKeys feeds both
 * the set of known keys and the drawing itself, so a key that hasFormulaFigure accepts has a
 * builder. The builders take different parameters, and small adapters bring them to the one
 * Builder signature; formulaFigure then returns the builder's text unchanged.
 */
#include "figures/formula_figure.h"

#include <string_view>

#include "figures/formula_figure_triangles.h"
#include "figures/formula_figures_circles.h"
#include "figures/formula_figures_circuits.h"
#include "figures/formula_figures_geometry.h"
#include "figures/triangles.h"
#include "figures/vector_figure.h"

namespace fl {

namespace {

using Values = std::map<std::string, double>;
using Builder = std::string (*)(const std::string& key, const Values&, const HighlightFn&,
                                const std::string& formulaId);

// The key is a view, so it must refer to text that outlives the table, as the string literals
// below do.
struct FigureKey {
    std::string_view key;
    Builder build;
};

// Adapters from the builders' own shapes to the one the table holds.
template <std::string (*F)(const Values&, const HighlightFn&)>
std::string plain(const std::string&, const Values& v, const HighlightFn& h, const std::string&) {
    // F is a template argument, so each use yields a function of its own whose address fits the
    // table; the key and the formula id are dropped.
    return F(v, h);
}

template <std::string (*F)(const std::string&, const Values&, const HighlightFn&)>
std::string withKey(const std::string& key, const Values& v, const HighlightFn& h,
                    const std::string&) {
    return F(key, v, h);
}

std::string battery(const std::string&, const Values& v, const HighlightFn& h,
                    const std::string& formulaId) {
    // Neither template passes formulaId on, so this adapter hands it over and drops the key.
    return battFigure(v, h, formulaId);
}

// Keys must be distinct: the lookup stops at the first match, while the key set would silently
// merge two equal ones. Rows that share a builder use withKey, since the builder needs the key to
// tell them apart.
constexpr FigureKey figureKeys[] = {
    {"circ", plain<circFigure>},
    {"par2", plain<parallelPairFigure>},
    {"formod", plain<formodFigure>},
    {"shunt", plain<shuntFigure>},
    {"wire", plain<wireFigure>},
    {"vd", plain<vdFigure>},
    {"batt", battery},
    {"trafo", plain<trafoFormulaFigure>},
    {"eff", plain<effFigure>},
    {"ZRL", withKey<formulaTriangleFigure>},
    {"ZRC", withKey<formulaTriangleFigure>},
    {"ZRLC", withKey<formulaTriangleFigure>},
    {"Zcoil", withKey<formulaTriangleFigure>},
    {"URL", withKey<formulaTriangleFigure>},
    {"URC", withKey<formulaTriangleFigure>},
    {"URLC", withKey<formulaTriangleFigure>},
    {"cosZ", withKey<formulaTriangleFigure>},
    {"cosU", withKey<formulaTriangleFigure>},
    {"cosP", withKey<formulaTriangleFigure>},
    {"SPQ", withKey<formulaTriangleFigure>},
    {"Pac", withKey<formulaTriangleFigure>},
    {"Qac", withKey<formulaTriangleFigure>},
    {"phiT", withKey<formulaTriangleFigure>},
    {"rt", plain<rightTriangleFigure>},
    {"trig", plain<trigTriangleFigure>},
    {"t45", plain<triangle45Figure>},
    {"t30", plain<triangle30Figure>},
    {"triA", plain<triangleAreaFigure>},
    {"triS", plain<triangleSasFigure>},
    {"heron", plain<heronFigure>},
    {"rect", plain<rectangleFigure>},
    {"square", plain<squareFigure>},
    {"paral", plain<parallelogramFigure>},
    {"trap", plain<trapezoidFigure>},
    {"rhomb", plain<rhombusFigure>},
    {"poly", plain<regularPolygonFigure>},
    {"circO", plain<circumferenceFigure>},
    {"circA", plain<circleAreaFigure>},
    {"circD", plain<circleDiameterFigure>},
    {"arc", plain<arcFigure>},
    {"sector", plain<sectorFigure>},
    {"segment", plain<segmentFigure>},
    {"vec1", plain<vec1Figure>},
    {"parI", plain<currentTriangleFigure>},
    {"komp", plain<kompFigure>},
    {"tfY", withKey<trefasePowerFigure>},
    {"tfD", withKey<trefasePowerFigure>},
    {"tfYfejl", withKey<trefasePowerFigure>},
    {"tfDfejl", withKey<trefasePowerFigure>},
    {"tfDkomp", withKey<trefasePowerFigure>},
    {"tfPow", withKey<trefasePowerFigure>},
};

} // namespace

const std::set<std::string>& formulaFigureKeys() {
    // A local static is initialised once, even when several threads make the first call together,
    // and the returned reference stays valid until the program's static objects are destroyed.
    static const std::set<std::string> keys = [] {
        std::set<std::string> out;
        for (const FigureKey& k : figureKeys)
            out.emplace(k.key);
        return out;
    }();
    return keys;
}

bool hasFormulaFigure(const std::string& key) {
    return formulaFigureKeys().contains(key);
}

std::string formulaFigure(const std::string& key, const Values& values,
                          const HighlightFn& highlight, const std::string& formulaId) {
    // An empty result can mean an unknown key or a builder with nothing to draw; hasFormulaFigure
    // tells the two apart.
    for (const FigureKey& k : figureKeys)
        if (k.key == key)
            return k.build(key, values, highlight, formulaId);
    return "";
}

} // namespace fl
