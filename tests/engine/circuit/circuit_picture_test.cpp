#include "circuit/circuit_picture.h"

#include "circuit/circuit_keys.h"
#include "circuit/circuit_layout.h"
#include "circuit/circuit_store.h"
#include "circuit_fixture.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "figures/svg_check.h"
#include "figures/svg_query.h"
#include "figures/svg_style.h"

#include <cmath>
#include <string>
#include <vector>

using figtest::attrOf;
using figtest::number;
using figtest::textWith;

namespace {

// Every element of one tag, as its text up to "/>".
std::vector<std::string> elements(const std::string& svg, const std::string& tag) {
    std::vector<std::string> out;
    const std::string open = "<" + tag + " ";
    for (auto at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1))
        out.push_back(svg.substr(at, svg.find("/>", at) + 2 - at));
    return out;
}

// Elements of a tag drawn with exactly the style of the class list.
std::vector<std::string> styled(const std::string& svg, const std::string& tag,
                                const std::string& classes) {
    std::vector<std::string> out;
    for (const auto& e : elements(svg, tag))
        for (const char* geometry : {" x", " cx=", " d="})
            if (e.starts_with("<" + tag + fl::svgStyleAttrs(classes) + geometry)) {
                out.push_back(e);
                break;
            }
    return out;
}

bool hasLine(const std::string& svg, double x1, double y1, double x2, double y2) {
    for (const auto& e : elements(svg, "line"))
        if (number(attrOf(e, "x1")) == x1 && number(attrOf(e, "y1")) == y1 &&
            number(attrOf(e, "x2")) == x2 && number(attrOf(e, "y2")) == y2)
            return true;
    return false;
}

std::string draw(const fl::ValuesMap* values = nullptr,
                 const std::set<std::string>* given = nullptr,
                 std::vector<fl::HitRegion>* hits = nullptr) {
    double w = 0, h = 0;
    const std::string svg = fl::circuitSvg(values, given, hits, &w, &h);
    figtest::expectGoodSvg(svg);
    EXPECT_EQ(attrOf(svg, "viewBox"), "0 0 " + fl::svgNum(w) + " " + fl::svgNum(h));
    return svg;
}

} // namespace

class CircuitPicture : public CircuitTest {
protected:
    void SetUp() override {
        CircuitTest::SetUp();
        palette_ = fl::palette();
        fl::palette() = fl::Palette{};
    }
    void TearDown() override {
        fl::palette() = palette_;
        CircuitTest::TearDown();
    }
    std::string accent() const { return fl::palette().accent; }
    std::string muted() const { return fl::palette().muted; }

private:
    fl::Palette palette_;
};

TEST_F(CircuitPicture, NewDirectCurrentCircuit) {
    fl::setCurrentCircuit(fl::newCircuit());
    double w = 0, h = 0;
    const std::string svg = fl::circuitSvg(nullptr, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 230);
    EXPECT_EQ(h, 212);
    EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 230 "
                                "212\" width=\"230\" height=\"212\">"));
    EXPECT_TRUE(svg.ends_with("</svg>"));
    const auto& root = fl::currentCircuit().root;
    EXPECT_EQ(root->box.width, 116);
    EXPECT_EQ(root->box.height, 112);
    EXPECT_EQ(root->box.wireY, 38);

    // The loop: top wire at 50, bottom wire at 154, right side at 200.
    EXPECT_TRUE(hasLine(svg, 30, 50, 62, 50));
    EXPECT_TRUE(hasLine(svg, 178, 50, 200, 50));
    EXPECT_TRUE(hasLine(svg, 200, 50, 200, 154));
    EXPECT_TRUE(hasLine(svg, 200, 154, 30, 154));
    EXPECT_TRUE(hasLine(svg, 30, 154, 30, 50));
    // The resistor's stubs meet the loop at both ends of its cell.
    EXPECT_TRUE(hasLine(svg, 62, 50, 96, 50));
    EXPECT_TRUE(hasLine(svg, 144, 50, 178, 50));

    // The battery at x 115: gap over the wire, long and short plate.
    const auto gap = styled(svg, "rect", "gap");
    ASSERT_EQ(gap.size(), 1u);
    EXPECT_EQ(gap[0], "<rect" + fl::svgStyleAttrs("gap") +
                          " x=\"108\" y=\"136\" width=\"14\" height=\"36\"/>");
    EXPECT_EQ(styled(svg, "line", "plate")[0],
              "<line" + fl::svgStyleAttrs("plate") +
                  " x1=\"110\" y1=\"138\" x2=\"110\" y2=\"170\"/>");
    EXPECT_EQ(styled(svg, "line", "plate short").size(), 1u);
    EXPECT_TRUE(hasLine(svg, 120, 146, 120, 162));

    const auto supply = textWith(svg, "U = ?");
    EXPECT_EQ(supply.x, 115);
    EXPECT_NEAR(supply.y, 184, 0.06);
    EXPECT_EQ(supply.anchor, "middle");
    EXPECT_NEAR(textWith(svg, "?").y, 12 + 38 + 27, 0.06); // the resistor's value, not known
    EXPECT_EQ(svg.find("I = "), std::string::npos);        // no current known, no arrow
}

TEST_F(CircuitPicture, NewAlternatingCurrentCircuit) {
    fl::Circuit c = fl::newCircuit();
    c.mode = "ac";
    fl::setCurrentCircuit(c);
    EXPECT_EQ(fl::componentHeight(), 136);
    double h = 0;
    const std::string svg = fl::circuitSvg(nullptr, nullptr, nullptr, nullptr, &h);
    EXPECT_EQ(h, 236);
    EXPECT_TRUE(styled(svg, "rect", "gap").empty());
    const auto source = styled(svg, "circle", "comp");
    ASSERT_EQ(source.size(), 1u);
    EXPECT_EQ(attrOf(source[0], "cx"), "115");
    EXPECT_EQ(attrOf(source[0], "cy"), "178");
    EXPECT_NEAR(textWith(svg, "~").y, 179, 0.06);
    EXPECT_NEAR(textWith(svg, "U = ?  \u00b7  f = 50 Hz").y, 208, 0.06);
}

TEST_F(CircuitPicture, EmptyRootLeavesAGapInTheTopWire) {
    fl::setCurrentCircuit(circuitOf({}));
    const std::string svg = draw();
    for (const auto& e : elements(svg, "line"))
        if (number(attrOf(e, "y1")) == 50 && number(attrOf(e, "y2")) == 50) {
            const double a = std::min(number(attrOf(e, "x1")), number(attrOf(e, "x2")));
            const double b = std::max(number(attrOf(e, "x1")), number(attrOf(e, "x2")));
            EXPECT_TRUE(b <= 62 || a >= 178) << e;
        }
    EXPECT_TRUE(elements(svg, "rect").size() == 1u); // the battery gap only
}

TEST_F(CircuitPicture, NoRootDrawsLikeAnEmptyOne) {
    fl::setCurrentCircuit(circuitOf({}));
    fl::currentCircuit().root = nullptr; // as in a circuit never filled
    double w = 0;
    fl::circuitSvg(nullptr, nullptr, nullptr, &w, nullptr);
    EXPECT_EQ(w, 230);
}

TEST_F(CircuitPicture, ParallelGroupInSeriesWithAResistor) {
    fl::setCurrentCircuit(
        circuitOf({leaf("R", "n1"), group("P", "n2", {leaf("R", "n3"), leaf("R", "n4")})}));
    std::vector<fl::HitRegion> hits;
    const std::string svg = draw(nullptr, nullptr, &hits);
    const auto& root = fl::currentCircuit().root;
    const auto& p = root->children[1];
    EXPECT_EQ(p->innerBox.width, 160);
    EXPECT_EQ(p->innerBox.height, 232);
    EXPECT_EQ(p->box.width, 176);
    EXPECT_EQ(p->box.height, 258);
    EXPECT_EQ(p->box.wireY, 56);
    EXPECT_EQ(root->innerBox.wireY, 56);

    // Walk order: R1, the group, R2, R3; R1 lies 18 lower than the group's top.
    ASSERT_EQ(hits.size(), 4u);
    const fl::HitRegion want[] = {{"n1", 62, 30, 116, 112, false},
                                  {"n2", 180, 14, 172, 254, true},
                                  {"n3", 208, 30, 116, 112, false},
                                  {"n4", 208, 150, 116, 112, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hits[i].id, want[i].id);
        EXPECT_EQ(hits[i].x, want[i].x);
        EXPECT_EQ(hits[i].y, want[i].y);
        EXPECT_EQ(hits[i].w, want[i].w);
        EXPECT_EQ(hits[i].h, want[i].h);
        EXPECT_EQ(hits[i].group, want[i].group);
    }
    const auto name = textWith(svg, "Parallel A");
    EXPECT_EQ(name.x, 188);
    EXPECT_NEAR(name.y, 23, 0.06);
    EXPECT_EQ(name.anchor, "start");
    const auto frame = styled(svg, "rect", "gbox");
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_TRUE(frame[0].ends_with(" x=\"180\" y=\"14\" width=\"172\" height=\"254\" rx=\"8\"/>"));

    // Every wire end at the group meets another: stubs, rails and branch wires.
    EXPECT_TRUE(hasLine(svg, 178, 68, 186, 68));   // stub into the frame
    EXPECT_TRUE(hasLine(svg, 186, 68, 198, 68));   // to the left rail
    EXPECT_TRUE(hasLine(svg, 198, 68, 198, 188));  // left rail down to the last branch
    EXPECT_TRUE(hasLine(svg, 198, 188, 208, 188)); // into the second branch
    EXPECT_TRUE(hasLine(svg, 324, 188, 334, 188)); // out of it
    EXPECT_TRUE(hasLine(svg, 334, 68, 334, 188));  // right rail
    EXPECT_TRUE(hasLine(svg, 334, 68, 346, 68));
    EXPECT_TRUE(hasLine(svg, 346, 68, 354, 68)); // stub out of the frame
    EXPECT_TRUE(hasLine(svg, 354, 68, 376, 68)); // loop
}

TEST_F(CircuitPicture, JunctionDots) {
    struct Case {
        int branches;
        int dots;
    };
    for (const Case c : {Case{1, 2}, Case{2, 2}, Case{3, 4}, Case{4, 6}}) {
        std::vector<fl::CNodePtr> branches;
        for (int i = 0; i < c.branches; ++i)
            branches.push_back(leaf("R", "n" + std::to_string(10 + i)));
        fl::setCurrentCircuit(circuitOf({group("P", "n2", branches)}));
        const std::string svg = draw();
        EXPECT_EQ(styled(svg, "circle", "node").size(), static_cast<std::size_t>(c.dots))
            << c.branches;
        // Dots pair up within one part: the second follows the first directly.
        EXPECT_EQ(figtest::count(svg, "r=\"3.2\"/><circle"), c.dots / 2);
    }
}

// In the editor's picture, the one drawn with hit regions.
TEST_F(CircuitPicture, SelectionIsHighlighted) {
    fl::Circuit c =
        circuitOf({leaf("R", "n1"), group("P", "n2", {leaf("L", "n3"), leaf("C", "n4")})});
    c.sel = "n1";
    fl::setCurrentCircuit(c);
    std::vector<fl::HitRegion> hits;
    auto draw = [&hits] {
        hits.clear();
        return ::draw(nullptr, nullptr, &hits);
    };
    std::string svg = draw();
    EXPECT_EQ(styled(svg, "rect", "hit hsel").size(), 1u);
    EXPECT_EQ(styled(svg, "rect", "hit").size(), 2u);
    EXPECT_EQ(styled(svg, "rect", "comp hlc").size(), 1u);
    EXPECT_EQ(textWith(svg, fl::svgSymbol("R1")).fill, accent());
    EXPECT_EQ(textWith(svg, fl::svgSymbol("L1")).fill, fl::palette().text);
    EXPECT_EQ(styled(svg, "rect", "gbox").size(), 1u);

    fl::currentCircuit().sel = "n2";
    svg = draw();
    EXPECT_EQ(styled(svg, "rect", "gbox gsel").size(), 1u);
    EXPECT_TRUE(styled(svg, "rect", "gbox").empty());
    EXPECT_EQ(textWith(svg, "Parallel A").fill, accent());
    EXPECT_TRUE(styled(svg, "rect", "hit hsel").empty());

    fl::currentCircuit().sel = "n3";
    svg = draw();
    EXPECT_EQ(styled(svg, "path", "wire coil hlc").size(), 1u);
    fl::currentCircuit().sel = "n4";
    svg = draw();
    EXPECT_EQ(styled(svg, "line", "plate hlc").size(), 2u);
}

// Sheets, previews and PDFs draw the circuit as it is, whatever the editor has selected: the
// same picture as with nothing selected, with or without values.
TEST_F(CircuitPicture, PicturesWithoutHitRegionsShowNoSelection) {
    const fl::ValuesMap values = {{"U", 12}, {"I", 0.1}, {"R1", 40}, {"U_R1", 4}};
    for (const fl::ValuesMap* shown : {static_cast<const fl::ValuesMap*>(nullptr), &values}) {
        fl::setCurrentCircuit(
            circuitOf({leaf("R", "n1"), group("P", "n2", {leaf("L", "n3"), leaf("C", "n4")})}));
        const std::string plain = draw(shown);
        for (const char* sel : {"n1", "n2", "n3", "n4", "root"}) {
            SCOPED_TRACE(sel);
            fl::currentCircuit().sel = sel;
            const std::string svg = draw(shown);
            EXPECT_EQ(svg, plain);
            EXPECT_TRUE(styled(svg, "rect", "hit hsel").empty());
            EXPECT_TRUE(styled(svg, "rect", "gbox gsel").empty());
            EXPECT_TRUE(styled(svg, "rect", "comp hlc").empty());
        }
    }
}

// Shown at most 720 wide, a picture reads when it is no taller than 2400 and drawn at no less
// than a quarter of its size.
TEST_F(CircuitPicture, WhichPicturesReadOnASheet) {
    struct Size {
        double width;
        double height;
        bool reads;
    };
    const Size sizes[] = {
        {400, 300, true},    {720, 2400, true},          {720, 2401, false},     {1440, 4800, true},
        {1440, 4802, false}, {2880, 100, true},          {2881, 100, false},     {0, 100, false},
        {100, 0, false},     {std::nan(""), 100, false}, {100, INFINITY, false},
    };
    for (const Size& s : sizes)
        EXPECT_EQ(fl::pictureReadsOnSheet(s.width, s.height), s.reads)
            << s.width << " x " << s.height;

    // Drawn circuits: a dozen branches read, four hundred do not; ten in series read.
    struct Case {
        const char* kind;
        int count;
        bool reads;
        const char* leftOut;
    };
    const Case cases[] = {
        {"P", 12, true, ""},
        {"P", 400, false,
         "<p class=\"hint0\">Tegningen er udeladt: med 400 komponenter bliver den for stor til at "
         "kunne læses på arket.</p>"},
        {"S", 10, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + std::to_string(c.count));
        std::vector<fl::CNodePtr> members;
        for (int i = 1; i <= c.count; ++i)
            members.push_back(leaf("R", "n" + std::to_string(i)));
        fl::setCurrentCircuit(c.kind[0] == 'P' ? circuitOf({group("P", "n9999", members)})
                                               : circuitOf(members));
        double w = 0, h = 0;
        fl::circuitSvg(nullptr, nullptr, nullptr, &w, &h);
        EXPECT_EQ(fl::pictureReadsOnSheet(w, h), c.reads) << w << " x " << h;
        if (!c.reads) {
            EXPECT_EQ(fl::pictureLeftOutHtml(), c.leftOut);
        }
    }
}

TEST_F(CircuitPicture, FoundValuesStandOutFromGivenOnes) {
    fl::setCurrentCircuit(circuitOf({leaf("R", "n1"), leaf("R", "n2")}));
    const fl::ValuesMap values = {{"U", 12},   {"I", 0.1},  {"R1", 40},    {"R2", 80},
                                  {"U_R1", 4}, {"U_R2", 8}, {"I_R1", 0.1}, {"I_R2", 0.1}};
    const std::set<std::string> given = {"U", "R1"};
    const std::string svg = draw(&values, &given);
    EXPECT_EQ(textWith(svg, "40 \u03a9").fill, muted());
    EXPECT_EQ(textWith(svg, "80 \u03a9").fill, accent());
    const auto current = textWith(svg, "I = 0,1 A");
    EXPECT_EQ(current.fill, accent());
    EXPECT_EQ(textWith(svg, "U = 12 V").fill, fl::palette().text);
    // Result lines: voltage, then the current, even when it equals the supply current.
    EXPECT_NEAR(textWith(svg, fl::svgSymbol("U_R1") + " = 4 V").y, 12 + 38 + 47, 0.06);
    EXPECT_NEAR(textWith(svg, fl::svgSymbol("I_R1") + " = 0,1 A").y, 12 + 38 + 68, 0.06);

    // The arrow points left along the bottom wire.
    const auto head = elements(svg, "polygon");
    ASSERT_EQ(head.size(), 1u);
    EXPECT_EQ(current.x, 273); // xa = min(173 + 120, 316 - 20), text 20 left of it
    EXPECT_NEAR(current.y, 154 + 16, 0.06);
    EXPECT_TRUE(hasLine(svg, 293, 154, 293 - 40 + 0.7 * 9, 154));
}

TEST_F(CircuitPicture, AlternatingCurrentLeavesOutTheSupplyCurrent) {
    auto l = leaf("L", "n2");
    l->ownR = "5";
    fl::setCurrentCircuit(circuitOf({leaf("R", "n1"), l}, "ac"));
    const fl::ValuesMap values = {{"I", 2},     {"I_R1", 2},  {"I_L1", 2},
                                  {"U_L1", 60}, {"Z_L1", 30}, {"U_R1", 100},
                                  {"R1", 50},   {"L1", 0.1},  {"R_L1", 5}};
    std::string svg = draw(&values);
    EXPECT_TRUE(figtest::hasText(svg, fl::svgSymbol("Z_L1") + " = 30 Ω"));
    EXPECT_TRUE(figtest::hasText(svg, fl::svgSymbol("U_L1") + " = 60 V"));
    EXPECT_FALSE(figtest::hasText(svg, fl::svgSymbol("I_L1") + " = 2 A"));
    EXPECT_FALSE(figtest::hasText(svg, fl::svgSymbol("X_R1") + " = 50 Ω"));
    // The coil's value with its own resistance.
    EXPECT_TRUE(figtest::hasText(svg, "0,1 H · 5 Ω"));

    // A branch current that differs is shown.
    fl::ValuesMap other = values;
    other["I_L1"] = 1.5;
    svg = draw(&other);
    EXPECT_TRUE(figtest::hasText(svg, fl::svgSymbol("I_L1") + " = 1,5 A"));

    // In direct current every finite current is shown.
    fl::currentCircuit().mode = "dc";
    svg = draw(&values);
    EXPECT_TRUE(figtest::hasText(svg, fl::svgSymbol("I_L1") + " = 2 A"));
    EXPECT_FALSE(figtest::hasText(svg, fl::svgSymbol("Z_L1") + " = 30 Ω"));
}

// The supply current's arrow shows which way the current flows; at 0 A none flows, so the value
// stands alone.
TEST_F(CircuitPicture, NoCurrentArrowWhereNoCurrentFlows) {
    fl::setCurrentCircuit(circuitOf({leaf("R", "n1")}));
    const std::string arrowHead = "<polygon" + fl::svgStyleAttrs("ah cur");
    struct Case {
        double current;
        const char* shown;
        bool arrow;
    };
    for (const Case& c : {Case{0.05, "I = 50 mA", true}, Case{0, "I = 0 A", false}}) {
        SCOPED_TRACE(c.shown);
        const fl::ValuesMap values = {{"I", c.current}, {"U", 0}, {"R1", 10}};
        const std::string svg = draw(&values);
        EXPECT_TRUE(figtest::hasText(svg, c.shown));
        EXPECT_EQ(svg.find(arrowHead) != std::string::npos, c.arrow);
    }
}

// R ∥ L ∥ C at resonance: the resistor's current equals the supply current, but it is a branch
// current all the same and is labelled like the coil's and the capacitor's.
TEST_F(CircuitPicture, ParallelBranchCurrentEqualToTheSupplyIsShown) {
    fl::setCurrentCircuit(
        circuitOf({group("P", "n1", {leaf("R", "n2"), leaf("L", "n3"), leaf("C", "n4")})}, "ac"));
    fl::renumberCircuit();
    const fl::ValuesMap values = {{"U", 230},    {"I", 23},     {"I_R1", 23},   {"I_L1", 7.3},
                                  {"I_C1", 7.3}, {"U_R1", 230}, {"U_L1", 230},  {"U_C1", 230},
                                  {"R1", 10},    {"L1", 0.1},   {"C1", 100e-6}, {"X_L1", 31.5},
                                  {"X_C1", 31.5}};
    const std::string svg = draw(&values);
    for (const char* key : {"I_R1", "I_L1", "I_C1"})
        EXPECT_TRUE(figtest::hasText(svg, fl::svgSymbol(key) + " = " +
                                              (std::string(key) == "I_R1" ? "23 A" : "7,3 A")))
            << key;
}

TEST_F(CircuitPicture, Meters) {
    auto a = leaf("A", "n1");
    a->value = "2";
    auto v = leaf("V", "n2");
    v->ownR = "10";
    fl::setCurrentCircuit(circuitOf({a, v, leaf("R", "n3")}));
    std::string svg = draw();
    EXPECT_EQ(styled(svg, "circle", "comp").size(), 2u);
    EXPECT_NEAR(textWith(svg, "A").y, 12 + 38 + 1, 0.06);
    const auto reading = textWith(svg, "viser 2 A");
    EXPECT_NEAR(reading.y, 12 + 38 + 30, 0.06);
    EXPECT_EQ(reading.fill, muted());
    EXPECT_TRUE(figtest::hasText(svg, "viser ?"));
    EXPECT_NEAR(textWith(svg, "ideel").y, 12 + 38 + 49, 0.06);
    EXPECT_EQ(textWith(svg, "indre R = 10 Ω").x, 62 + 116 + 58);
    // The meter's stubs reach its circle.
    EXPECT_TRUE(hasLine(svg, 62, 50, 104, 50));
    EXPECT_TRUE(hasLine(svg, 136, 50, 178, 50));

    const fl::ValuesMap values = {{"I_A1", 0.5}, {"U_V1", 3}};
    const std::set<std::string> given = {"U_V1"};
    svg = draw(&values, &given);
    EXPECT_EQ(textWith(svg, "viser 0,5 A").fill, accent());
    EXPECT_EQ(textWith(svg, "viser 3 V").fill, muted());
}

TEST_F(CircuitPicture, ReferencesAndOwnResistance) {
    auto r2 = leaf("R", "n2");
    r2->value = " = r1 ";
    auto l1 = leaf("L", "n3");
    l1->value = "0,2";
    l1->ownR = "=R1";
    auto l2 = leaf("L", "n4");
    l2->ownR = "?";
    fl::setCurrentCircuit(circuitOf({leaf("R", "n1"), r2, l1, l2}, "ac"));
    std::string svg = draw();
    EXPECT_TRUE(figtest::hasText(svg, "= R1"));
    EXPECT_TRUE(figtest::hasText(svg, "0,2 H · = R(R1)"));
    EXPECT_TRUE(figtest::hasText(svg, "? · ? Ω"));

    const fl::ValuesMap values = {{"R1", 10}, {"R2", 10}, {"L1", 0.2}};
    svg = draw(&values);
    EXPECT_EQ(figtest::count(svg, ">10 Ω</text>"), 2 * 2); // halo and text, twice
    EXPECT_TRUE(figtest::hasText(svg, "0,2 H · ? Ω"));
}

TEST_F(CircuitPicture, ValuesCarryAnSiPrefixAsTheSheetWritesThem) {
    // What the editor and exercise figures show from the typed texts.
    auto c1 = leaf("C", "n1");
    c1->value = "20u";
    auto c2 = leaf("C", "n2");
    c2->value = "3.3e-05";
    auto l1 = leaf("L", "n3");
    l1->value = "0.05";
    auto r1 = leaf("R", "n4");
    r1->value = "22k";
    auto r2 = leaf("R", "n5");
    r2->value = "470";
    auto a1 = leaf("A", "n6");
    a1->value = "0.002";
    a1->ownR = "0.05";
    fl::setCurrentCircuit(circuitOf({c1, c2, l1, r1, r2, a1}, "ac"));
    std::string svg = draw();
    for (const char* shown :
         {"20 µF", "33 µF", "50 mH", "22 kΩ", "470 Ω", "viser 2 mA", "indre R = 50 mΩ"})
        EXPECT_TRUE(figtest::hasText(svg, shown)) << shown;
    EXPECT_EQ(svg.find("10⁻"), std::string::npos);

    // The worksheet's picture, from the values map.
    const fl::ValuesMap values = {
        {"C1", 20e-6}, {"X_C1", 159.15}, {"U_C1", 0.0042}, {"I_C1", 2.6e-5}, {"I", 0.0013}};
    svg = draw(&values);
    for (std::string shown : {std::string("20 µF"), fl::svgSymbol("X_C1") + " = 159,15 Ω",
                              fl::svgSymbol("U_C1") + " = 4,2 mV",
                              fl::svgSymbol("I_C1") + " = 26 µA", std::string("I = 1,3 mA")})
        EXPECT_TRUE(figtest::hasText(svg, shown)) << shown;
    EXPECT_EQ(svg.find("10⁻"), std::string::npos);
}

// A group's frame says what the group is: its resistance in direct current, its impedance in
// alternating current, where the ohmic part alone would call R + L a resistor and L ∥ C at
// resonance a short circuit.
TEST_F(CircuitPicture, GroupNameSaysWhatTheGroupIs) {
    struct Case {
        const char* mode;
        fl::ValuesMap values;
        std::string want; // "" for the name alone
    };
    const Case cases[] = {
        {"dc", {{"R_A", 15}}, fl::svgSymbol("R_A") + " = 15 Ω"},
        // R1 + L1: R = 22 Ω, X = 2π·60·0,05 = 18,85 Ω, Z = √(22² + 18,85²) = 28,97 Ω.
        {"ac",
         {{"R_A", 22}, {"X_A", 18.85}, {"Z_A", 28.971}},
         fl::svgSymbol("Z_A") + " = 28,971 Ω"},
        // Ideal L ∥ C at resonance: no ohmic part, and no impedance that is a number.
        {"ac", {{"R_A", 0}, {"X_A", NAN}, {"Z_A", INFINITY}}, ""},
        {"ac", {{"R_A", 0}}, ""},
    };
    for (const Case& c : cases) {
        fl::setCurrentCircuit(circuitOf(
            {group("S", "n2", {leaf("R", "n3"), leaf("L", "n4")}), leaf("C", "n5")}, c.mode));
        const std::string svg = draw(&c.values);
        EXPECT_TRUE(figtest::hasText(svg, c.want.empty() ? "Serie A" : "Serie A:  " + c.want))
            << c.mode << " " << c.want;
        if (std::string(c.mode) == "ac") {
            EXPECT_EQ(svg.find(fl::svgSymbol("R_A")), std::string::npos) << c.want;
        }
    }
    fl::setCurrentCircuit(
        circuitOf({group("S", "n2", {leaf("R", "n3"), leaf("L", "n4")}), leaf("C", "n5")}));
    const fl::ValuesMap values = {{"R_A", 15}};
    const std::string svg = draw(&values);
    // A series group's content sits on one wire: coil, resistor and capacitor all at 68.
    EXPECT_EQ(styled(svg, "path", "wire coil").size(), 1u);
    EXPECT_NE(svg.find("d=\"M220 68 a6"), std::string::npos);
}

TEST_F(CircuitPicture, TextsFromTheTreeAreEscaped) {
    fl::Circuit c = circuitOf({leaf("R", "n1")});
    c.root->children.push_back(fl::makeNode("<b>\""));
    c.root->children.push_back(fl::makeGroup("P", {fl::makeNode("&x"), fl::makeNode("R")}));
    fl::setCurrentCircuit(c);
    const std::string svg = draw(); // well-formed, checked by xmllint
    EXPECT_NE(svg.find(">&lt;b>\"1</text>"), std::string::npos);
    EXPECT_NE(svg.find(">&amp;x1</text>"), std::string::npos);
}

TEST_F(CircuitPicture, DrawingRelabelsAndLaysOutEveryNode) {
    fl::setCurrentCircuit(circuitOf(
        {group("P", "n2", {leaf("R", "n3"), group("S", "n4", {leaf("R", "n5"), leaf("C", "n6")})})},
        "ac"));
    draw();
    const auto& p = fl::currentCircuit().root->children[0];
    const auto& s = p->children[1];
    EXPECT_EQ(p->label, "A");
    EXPECT_EQ(s->label, "B");
    EXPECT_EQ(s->innerBox.width, 232);
    EXPECT_EQ(s->box.height, 136 + 26);
    EXPECT_EQ(p->innerBox.width, 248 + 44);
    EXPECT_EQ(p->innerBox.height, 136 + 8 + 162);
    EXPECT_EQ(p->innerBox.wireY, 38);
}

TEST_F(CircuitPicture, LongTextsAreDrawnSmallerToStayInTheirCell) {
    auto l = leaf("L", "n2");
    l->value = "123,45m";
    l->ownR = "12,345";
    auto r = leaf("R", "n1");
    r->value = "10";
    fl::setCurrentCircuit(circuitOf({r, l}, "ac"));
    const std::string svg = draw();
    EXPECT_TRUE(figtest::hasText(svg, "10 \u03a9")); // short texts stay as they are
    const std::string long_ = "0,12345 H \u00b7 12,345 \u03a9";
    bool found = false;
    for (const auto& t : figtest::textsOf(svg))
        if (t.content.ends_with(long_ + "</tspan>")) {
            found = true;
            const double size = number(attrOf(t.content, "font-size"));
            EXPECT_GT(size, 8);
            EXPECT_LT(size, 13.5);
        }
    EXPECT_TRUE(found);
}
