/*
 * Checks the symbol bodies of the plan and circuit catalogues and the code that wraps a body into
 * a standalone SVG document or a sheet figure. Bodies are fragments without colours;
 * symbolDocument adds the frame, the palette's text colour and the text defaults, while symbolSvg
 * puts such a document in the shared image store and returns a paragraph pointing to it. The tests
 * follow that path from exact bodies through catalogue rules to documents and store. Colours come
 * from the current palette, so a comparison needs the palette the document was built under.
 */
#include "reference/symbols.h"

#include "../figures/svg_check.h"
#include "../figures/svg_query.h"
#include "core/palette.h"
#include "core/sheet_images.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The plan list is searched first, so an id used in both lists would hide the circuit symbol;
// IdsUniqueAndWallRule guards against that. The reference points into the catalogue itself. An
// unknown id throws, which gtest reports as a failure of the running test.
const fl::InstSymbol& symbol(const std::string& id) {
    for (const auto* list : {&fl::planSymbols, &fl::circuitSymbols})
        for (const auto& s : *list)
            if (s.id == id)
                return s;
    throw std::runtime_error("no symbol " + id);
}

TEST(Symbols, CataloguesAndTellingBodies) {
    ASSERT_EQ(fl::planSymbols.size(), 16u);
    ASSERT_EQ(fl::circuitSymbols.size(), 24u);
    EXPECT_EQ(fl::svgPath("M60 50V30"), "<path d=\"M60 50V30\"/>");
    EXPECT_EQ(symbol("stik").svg, "<path d=\"M10 50h100\" stroke-width=\"3\"/><path d=\"M60 "
                                  "50V30\"/><path d=\"M40 30a20 20 0 0 1 40 0\"/>");
    EXPECT_EQ(symbol("tryk").svg,
              "<path d=\"M10 50h100\" stroke-width=\"3\"/><path d=\"M60 50V40\"/><circle "
              "cx=\"60\" cy=\"34\" r=\"6\"/><circle class=\"fillc\" cx=\"60\" cy=\"34\" "
              "r=\"2.2\"/>");
    EXPECT_EQ(symbol("vres").svg,
              "<path d=\"M4 30h31M85 30h31\"/><rect x=\"35\" y=\"21\" width=\"50\" "
              "height=\"18\"/><path d=\"M40 50L80 10M80 10l-9 2M80 10l-2 9\"/>");
    EXPECT_EQ(symbol("motor").svg,
              "<path d=\"M4 30h34M82 30h34\"/><circle cx=\"60\" cy=\"30\" r=\"22\"/><text "
              "x=\"60\" y=\"24\">M</text><text x=\"60\" y=\"41\" font-size=\"12\">3~</text>");
    // The coil spans the 120 wide box evenly: from x = 4 a lead of 21, four half circles of 2 ·
    // 8.75 = 17.5 each, and a lead of 21 end at 4 + 21 + 70 + 21 = 116.
    EXPECT_EQ(fl::symCoil, "<path d=\"M4 30h21a8.75 8.75 0 0 1 17.5 0a8.75 8.75 0 0 1 17.5 "
                           "0a8.75 8.75 0 0 1 17.5 0a8.75 8.75 0 0 1 17.5 0h21\"/>");
    EXPECT_EQ(fl::symDiode,
              "<path d=\"M4 30h44M72 16v28M72 30h44\"/><path d=\"M48 16L72 30L48 44Z\"/>");
    EXPECT_EQ(fl::symMakeContact, "<path d=\"M4 30h36M40 30L80 13M80 30h36\"/>");
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". A variant must therefore put its additions after the shared drawing, not before it.
    for (const char* id : {"res", "vres"})
        EXPECT_EQ(symbol(id).svg.rfind(fl::symResistor, 0), 0u) << id;
    for (const char* id : {"coil", "coilFe"})
        EXPECT_EQ(symbol(id).svg.rfind(fl::symCoil, 0), 0u) << id;
    for (const char* id : {"diode", "led"})
        EXPECT_EQ(symbol(id).svg.rfind(fl::symDiode, 0), 0u) << id;
    for (const char* id : {"no", "push"})
        EXPECT_EQ(symbol(id).svg.rfind(fl::symMakeContact, 0), 0u) << id;
}

TEST(Symbols, IdsUniqueAndWallRule) {
    std::set<std::string> ids;
    for (const auto* list : {&fl::planSymbols, &fl::circuitSymbols})
        for (const auto& s : *list) {
            EXPECT_TRUE(ids.insert(s.id).second) << s.id;
            EXPECT_FALSE(s.name.empty());
            EXPECT_FALSE(s.explanation.empty());
            // No element brings colours of its own; the group gives them.
            EXPECT_EQ(s.svg.find("stroke=\""), std::string::npos) << s.id;
            // The equals sign and quote in the search text matter: stroke-width="3" and
            // class="fillc" are allowed in a body and do not match.
            EXPECT_EQ(s.svg.find("fill=\""), std::string::npos) << s.id;
        }
    const std::set<std::string> free = {"lampe", "lysror", "daase", "kabel"};
    int walls = 0;
    for (const auto& s : fl::planSymbols) {
        const bool wall = s.svg.rfind(fl::planWall, 0) == 0;
        EXPECT_EQ(wall, !free.count(s.id)) << s.id;
        walls += wall;
    }
    // 16 plan symbols less the 4 free ones. The count also catches an id in the free list that no
    // plan symbol has, which the loop alone would let through.
    EXPECT_EQ(walls, 12);
    const auto& kabel = symbol("kabel").svg;
    EXPECT_EQ(figtest::count(kabel, "stroke-dasharray=\"8 6\""), 1);
    // Nothing solid under the dashed line.
    EXPECT_EQ(figtest::count(kabel, "M10 44"), 1);
    // With "M10 44" found once above, this shows that the single path there is the dashed one; a
    // solid path below it would fill the gaps.
    EXPECT_NE(kabel.find("<path d=\"M10 44h100\" stroke-dasharray"), std::string::npos);
    EXPECT_EQ(figtest::count(symbol("push").svg, "stroke-dasharray=\"3 3\""), 1);
    EXPECT_EQ(figtest::count(symbol("batt").svg, "stroke-width=\"5\""), 1);
}

TEST(Symbols, DocumentSizesAndColours) {
    figtest::PaletteScope light{fl::Palette{}};
    const std::string c = fl::palette().text;
    const std::string d = fl::symbolDocument(symbol("tryk").svg, 150);
    EXPECT_EQ(d.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 120 60\" "
                      "width=\"150\" height=\"75\"><g fill=\"none\" stroke=\"" +
                          c +
                          "\" stroke-width=\"2.2\" stroke-linecap=\"round\" "
                          "stroke-linejoin=\"round\">",
                      0),
              0u);
    // The dot's class="fillc" has been turned into a real fill attribute, since no class may be
    // left in the document.
    EXPECT_NE(d.find("<circle fill=\"" + c + "\" cx=\"60\" cy=\"34\" r=\"2.2\"/>"),
              std::string::npos);
    EXPECT_EQ(d.find("class="), std::string::npos);
    EXPECT_EQ(d.substr(d.size() - 10), "</g></svg>");

    struct Case {
        int width;
        const char* w;
        const char* h;
    };
    // The height is half the width, rounded down: 151 gives 75, not 76. Width 0 means the natural
    // size of 120 by 60.
    for (const Case& k : {Case{151, "151", "75"}, Case{0, "120", "60"}, Case{220, "220", "110"}}) {
        const std::string doc = fl::symbolDocument(symbol("res").svg, k.width);
        EXPECT_EQ(figtest::attrOf(doc, "width"), k.w);
        EXPECT_EQ(figtest::attrOf(doc, "height"), k.h);
    }
    // A body without text or dots is wrapped unchanged.
    const std::string plain = fl::symbolDocument(fl::symResistor, 120);
    EXPECT_NE(plain.find(">" + fl::symResistor + "</g>"), std::string::npos);
}

TEST(Symbols, TextDefaultsOnceEach) {
    const std::string motor = fl::symbolDocument(symbol("motor").svg, 150);
    EXPECT_NE(motor.find("<text fill=\"" + fl::palette().text +
                         "\" stroke=\"none\" font-family=\"'Segoe UI',system-ui,sans-serif\" "
                         "font-weight=\"600\" font-size=\"15\" text-anchor=\"middle\" dy=\"5\" "
                         "x=\"60\" y=\"24\">M</text>"),
              std::string::npos);
    // A text with a font size of its own keeps it and gets no default 15 beside it; the same
    // attribute twice in one tag is not well-formed XML.
    EXPECT_NE(motor.find("font-size=\"12\">3~</text>"), std::string::npos);
    const std::string term = fl::symbolDocument(symbol("term").svg, 150);
    EXPECT_NE(term.find("font-size=\"13\">θ</text>"), std::string::npos);
    for (const auto* list : {&fl::planSymbols, &fl::circuitSymbols})
        for (const auto& s : *list) {
            const std::string doc = fl::symbolDocument(s.svg, 150);
            for (auto at = doc.find("<text"); at != std::string::npos;
                 at = doc.find("<text", at + 1)) {
                const std::string el = doc.substr(at, doc.find('>', at) - at);
                EXPECT_EQ(figtest::count(el, "font-size="), 1) << s.id;
                EXPECT_EQ(figtest::count(el, " fill="), 1) << s.id;
            }
        }
}

TEST(Symbols, EveryDocumentWellFormedInBothThemes) {
    for (const auto& p : {fl::Palette{}, fl::Palette::makeDark()}) {
        // The scope has to outlive the building of the document, because the colours are read from
        // the current palette at that point.
        figtest::PaletteScope scope{p};
        for (const auto* list : {&fl::planSymbols, &fl::circuitSymbols})
            for (const auto& s : *list) {
                SCOPED_TRACE(s.id);
                const std::string doc = fl::symbolDocument(s.svg, 220);
                figtest::expectGoodSvg(doc);
                EXPECT_NE(doc.find("stroke=\"" + p.text + "\""), std::string::npos);
            }
    }
}

TEST(Symbols, SheetFigureRegistersOnePicture) {
    // Picture numbers are positions in the shared store, so "f:0" below holds only when the store
    // starts out empty.
    fl::resetSheetImages();
    EXPECT_EQ(fl::symbolSvg(symbol("tryk").svg, 150),
              "<p class=\"fig\"><img src=\"f:0\" width=\"150\" height=\"75\"></p>");
    const std::string big = fl::symbolSvg(symbol("motor").svg, 220);
    EXPECT_NE(big.find("width=\"220\" height=\"110\""), std::string::npos) << big;
    ASSERT_EQ(fl::sheetImages().figures.size(), 2u);
    EXPECT_EQ(fl::sheetImages().figures[0], fl::symbolDocument(symbol("tryk").svg, 150));
    fl::resetSheetImages();
}

} // namespace
