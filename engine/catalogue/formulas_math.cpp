// Catalogue content: triangles, areas, polygons, circles and vectors.
#include "catalogue/formula_content.h"
#include "catalogue/formula_names.h"

namespace fl {

namespace {
using Vars = std::vector<FormulaVar>;
using Solved = std::vector<std::pair<std::string, std::string>>;
// The group text that each entry below passes as its second argument, so a spelling slip cannot
// split the entries over two groups. The unnamed namespace keeps this pointer and the two aliases
// local to the source file, which is why the three-phase catalogue can define Vars and Solved
// again without a clash. The aliases are needed, not just short: emplace_back deduces its argument
// types and cannot take a bare braced list, so each list must name its type. In Solved the first
// text is a symbol and the second is the expression that yields it.
const char* const kMatematik = groupMatematik;
} // namespace

// Appends to out in source order and leaves what is already there. The first Solved pair is the
// main form, which isolateExplained rearranges; later pairs stand in when that fails, so
// reordering them changes the derivation. Symbols must match exactly between Vars and Solved, and
// the id also keys the range lookup, so a renamed id loses its checks silently. Angles are in
// degrees: a square with n = 4 and x = 2 gives tan((4-2)*90/4) = tan(45°) = 1 and area 0.25*4*4*1
// = 4. The forms for n in that area, and for V in the segment, are not stored.
void addMathFormulas(std::vector<FormulaEntry>& out) {
    // 47
    out.emplace_back(
        "pyth", kMatematik, "Pythagoras", "22", "pythagoras retvinklet hypotenuse katete", "rt",
        Vars{{"c", "Hypotenuse", ""}, {"a", "Katete", ""}, {"b", "Den anden katete", ""}},
        Solved{{"c", "sqrt(a**2+b**2)"}, {"a", "sqrt(c**2-b**2)"}, {"b", "sqrt(c**2-a**2)"}}, "");
    // 48
    out.emplace_back(
        "sinV", kMatematik, "sin V = mod.kat / hyp", "25", "sinus vinkel trigonometri retvinklet",
        "trig",
        Vars{{"V", "Vinkel", "°"}, {"mod", "Modstående katete", ""}, {"hyp", "Hypotenuse", ""}},
        Solved{{"V", "asin(mod/hyp)"}, {"mod", "hyp*sin(V)"}, {"hyp", "mod/sin(V)"}}, "");
    // 49
    out.emplace_back(
        "cosV", kMatematik, "cos V = hos.kat / hyp", "25", "cosinus vinkel trigonometri retvinklet",
        "trig",
        Vars{{"V", "Vinkel", "°"}, {"hos", "Hosliggende katete", ""}, {"hyp", "Hypotenuse", ""}},
        Solved{{"V", "acos(hos/hyp)"}, {"hos", "hyp*cos(V)"}, {"hyp", "hos/cos(V)"}}, "");
    // 50
    out.emplace_back("tanV", kMatematik, "tan V = mod.kat / hos.kat", "25",
                     "tangens vinkel trigonometri retvinklet", "trig",
                     Vars{{"V", "Vinkel", "°"},
                          {"mod", "Modstående katete", ""},
                          {"hos", "Hosliggende katete", ""}},
                     Solved{{"V", "atan(mod/hos)"}, {"mod", "hos*tan(V)"}, {"hos", "mod/tan(V)"}},
                     "");
    // 51
    out.emplace_back("t45", kMatematik, "45°-45°-90° trekant", "23",
                     "trekant 45 grader ligebenet retvinklet", "t45",
                     Vars{{"y", "Hypotenuse", ""}, {"x", "Katete", ""}},
                     Solved{{"y", "sqrt(2)*x"}, {"x", "y/sqrt(2)"}}, "");
    // 52
    out.emplace_back("t30h", kMatematik, "30°-60°-90°: hypotenuse og korteste katete", "23",
                     "trekant 30 60 grader hypotenuse", "t30",
                     Vars{{"c", "Hypotenuse", ""}, {"a", "Korteste katete", ""}},
                     Solved{{"c", "2*a"}, {"a", "c/2"}}, "");
    // 53
    out.emplace_back("t30l", kMatematik, "30°-60°-90°: største og korteste katete", "23",
                     "trekant 30 60 grader katete", "t30",
                     Vars{{"b", "Største katete", ""}, {"a", "Korteste katete", ""}},
                     Solved{{"b", "sqrt(3)*a"}, {"a", "b/sqrt(3)"}}, "");
    // 54
    out.emplace_back("triA", kMatematik, "Trekantens areal (½·h·g)", "29",
                     "areal trekant højde grundlinje", "triA",
                     Vars{{"A", "Areal", ""}, {"h", "Højde", ""}, {"g", "Grundlinje", ""}},
                     Solved{{"A", "0.5*h*g"}, {"h", "2*A/g"}, {"g", "2*A/h"}}, "");
    // 55
    out.emplace_back(
        "triS", kMatematik, "Trekantens areal (½·a·b·sin C)", "29", "areal trekant sinus vinkel",
        "triS",
        Vars{{"A", "Areal", ""},
             {"a", "Side a", ""},
             {"b", "Side b", ""},
             {"C", "Vinklen mellem a og b", "°"}},
        Solved{{"A", "0.5*a*b*sin(C)"},
               {"a", "2*A/(b*sin(C))"},
               {"b", "2*A/(a*sin(C))"},
               {"C", "asin(2*A/(a*b))"}},
        "Løser du for vinklen C, kan svaret også være 180° − C (en stumpvinklet trekant).");
    // 56
    out.emplace_back(
        "heron", kMatematik, "Herons formel", "29", "heron areal trekant tre sider", "heron",
        Vars{{"A", "Areal", ""}, {"a", "Side a", ""}, {"b", "Side b", ""}, {"c", "Side c", ""}},
        Solved{{"A", "sqrt(s*(s-a)*(s-b)*(s-c))"}}, "");
    // Must directly follow the emplace_back of heron, because out.back() is whatever entry was
    // added last; an entry slipped in between would receive s instead. Sides 3, 4 and 5 give s = 6
    // and A = sqrt(6*3*2*1) = 6. Since s itself contains a, b and c, hiddenInAux stops
    // isolateExplained from rearranging for a side: solving (s-a) for a as if s were fixed would
    // give a wrong formula. No side has a stored form either, so asking for one yields a null
    // expr.
    out.back().aux = {{"s", "(a+b+c)/2", "den halve omkreds"}};
    // 57
    out.emplace_back(
        "trap", kMatematik, "Trapez – areal", "30", "areal trapez", "trap",
        Vars{{"A", "Areal", ""},
             {"h", "Højde", ""},
             {"a", "Parallel side a (top)", ""},
             {"b", "Parallel side b (bund)", ""}},
        Solved{{"A", "0.5*h*(a+b)"}, {"h", "2*A/(a+b)"}, {"a", "2*A/h-b"}, {"b", "2*A/h-a"}}, "");
    // 58
    out.emplace_back("paral", kMatematik, "Parallelogram – areal", "30", "areal parallelogram",
                     "paral", Vars{{"A", "Areal", ""}, {"h", "Højde", ""}, {"g", "Grundlinje", ""}},
                     Solved{{"A", "h*g"}, {"h", "A/g"}, {"g", "A/h"}}, "");
    // 59
    out.emplace_back("rect", kMatematik, "Rektangel – areal", "30", "areal rektangel", "rect",
                     Vars{{"A", "Areal", ""}, {"a", "Side a", ""}, {"b", "Side b", ""}},
                     Solved{{"A", "a*b"}, {"a", "A/b"}, {"b", "A/a"}}, "");
    // 60
    out.emplace_back("rhomb", kMatematik, "Rombe – areal", "30", "areal rombe diagonal", "rhomb",
                     Vars{{"A", "Areal", ""}, {"d1", "Diagonal 1", ""}, {"d2", "Diagonal 2", ""}},
                     Solved{{"A", "0.5*d1*d2"}, {"d1", "2*A/d2"}, {"d2", "2*A/d1"}}, "");
    // 61
    out.emplace_back("square", kMatematik, "Kvadrat – areal", "30", "areal kvadrat", "square",
                     Vars{{"A", "Areal", ""}, {"a", "Side", ""}},
                     Solved{{"A", "a**2"}, {"a", "sqrt(A)"}}, "");
    // 62
    out.emplace_back(
        "polyV", kMatematik, "Regulær polygon: hver vinkel", "31", "polygon vinkel regulær", "poly",
        Vars{{"V", "Hver vinkel", "°"}, {"n", "Antal kanter", "", WholeNumber::nearest}},
        Solved{{"V", "(n-2)*180/n"}, {"n", "360/(180-V)"}}, "");
    // 63
    out.emplace_back(
        "polyS", kMatematik, "Polygon: vinkelsum", "31", "polygon vinkelsum", "poly",
        Vars{{"Vs", "Vinkelsum", "°"}, {"n", "Antal kanter", "", WholeNumber::nearest}},
        Solved{{"Vs", "(n-2)*180"}, {"n", "Vs/180+2"}}, "");
    // 64
    out.emplace_back(
        "polyA", kMatematik, "Regulær polygon – areal", "31", "polygon areal ligesidet", "poly",
        Vars{{"A", "Areal", ""},
             {"n", "Antal kanter", "", WholeNumber::nearest},
             {"x", "Sidelængde", ""}},
        Solved{{"A", "0.25*n*x**2*tan((n-2)*90/n)"}, {"x", "sqrt(A/(0.25*n*tan((n-2)*90/n)))"}},
        "");
    // 65
    out.emplace_back("circO", kMatematik, "Cirklens omkreds", "32", "cirkel omkreds radius",
                     "circO", Vars{{"O", "Omkreds", ""}, {"r", "Radius", ""}},
                     Solved{{"O", "2*PI*r"}, {"r", "O/(2*PI)"}}, "");
    // 66
    out.emplace_back("circA", kMatematik, "Cirklens areal (radius)", "32", "cirkel areal radius",
                     "circA", Vars{{"A", "Areal", ""}, {"r", "Radius", ""}},
                     Solved{{"A", "PI*r**2"}, {"r", "sqrt(A/PI)"}}, "");
    // 67
    out.emplace_back("circAd", kMatematik, "Cirklens areal (diameter)", "32",
                     "cirkel areal diameter", "circD",
                     Vars{{"A", "Areal", ""}, {"d", "Diameter", ""}},
                     Solved{{"A", "PI/4*d**2"}, {"d", "sqrt(4*A/PI)"}}, "");
    // 68
    out.emplace_back("arc", kMatematik, "Buelængde", "32", "cirkel bue buelængde", "arc",
                     Vars{{"b", "Buelængde", ""}, {"d", "Diameter", ""}, {"V", "Vinkel", "°"}},
                     Solved{{"b", "PI*d*V/360"}, {"V", "360*b/(PI*d)"}, {"d", "360*b/(PI*V)"}}, "");
    // 69
    out.emplace_back(
        "sector", kMatematik, "Cirkeludsnit – areal", "32", "cirkel udsnit areal", "sector",
        Vars{{"A", "Areal", ""}, {"r", "Radius", ""}, {"V", "Vinkel", "°"}},
        Solved{{"A", "PI*r**2*V/360"}, {"V", "360*A/(PI*r**2)"}, {"r", "sqrt(360*A/(PI*V))"}}, "");
    // 70
    out.emplace_back(
        "segment", kMatematik, "Cirkelafsnit – areal", "32", "cirkel afsnit", "segment",
        Vars{{"A", "Areal", ""}, {"r", "Radius", ""}, {"V", "Vinkel", "°"}},
        // The sector less the triangle between the radii, its angle as a share of 360° as in the
        // sector and arc formulas.
        Solved{{"A", "PI*r**2*V/360-0.5*r**2*sin(V)"}, {"r", "sqrt(A/(PI*V/360-0.5*sin(V)))"}}, "");
    // 71
    out.emplace_back(
        "vecL", kMatematik, "Vektorens længde ud fra komposanter", "26", "vektor længde komposant",
        "vec1",
        Vars{{"v", "Vektorens længde", ""}, {"x", "x-komposant", ""}, {"y", "y-komposant", ""}},
        Solved{{"v", "sqrt(x**2+y**2)"}, {"x", "sqrt(v**2-y**2)"}, {"y", "sqrt(v**2-x**2)"}}, "");
    // 72
    out.emplace_back(
        "vecX", kMatematik, "Vektorens x-komposant", "26", "vektor komposant cos", "vec1",
        Vars{{"x", "x-komposant", ""}, {"v", "Vektorens længde", ""}, {"V", "Vinkel", "°"}},
        Solved{{"x", "v*cos(V)"}, {"v", "x/cos(V)"}, {"V", "acos(x/v)"}}, "");
    // 73
    out.emplace_back(
        "vecY", kMatematik, "Vektorens y-komposant", "26", "vektor komposant sin", "vec1",
        Vars{{"y", "y-komposant", ""}, {"v", "Vektorens længde", ""}, {"V", "Vinkel", "°"}},
        Solved{{"y", "v*sin(V)"}, {"v", "y/sin(V)"}, {"V", "asin(y/v)"}},
        "Formelsamlingen har en trykfejl her (der står cos). y-komposanten bruger <b>sin</b>.");
}

} // namespace fl
