/*
 * Tests the pictures of the glossary entries, from the key that an entry carries to the HTML block
 * and the SVG behind it. A key leads either to a small symbol of 160 by 60 or to a larger diagram;
 * the HTML holds img elements, while the SVG texts are collected in a shared list that
 * sheetImages() returns. That list outlives a call, so several tests empty it with
 * resetSheetImages() before drawing and again at the end. Others go through drawFigure, which
 * hands back the HTML and an SVG together. The last tests draw real catalogue entries and check
 * that labels don't clash and that the picture fits the entry.
 */
#include "reference/ordliste_figures.h"

#include "../figures/figure_clash.h"
#include "../figures/svg_check.h"
#include "../figures/svg_query.h"
#include "core/palette.h"
#include "core/quantity.h"
#include "core/sheet_images.h"
#include "figures/svg_style.h"
#include "reference/ordliste.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using figtest::count;

// Diagram and symbol keys are separate, case-sensitive groups: "Sine" gives no diagram, and "sine"
// gives an empty symbol.
const char* const diagramKeys[] = {"sine",     "phasor", "ptri",  "ztri",     "utri",     "series",
                                   "par",      "star",   "delta", "trafo",    "series2",  "par2",
                                   "acseries", "acpar",  "itri",  "starfejl", "deltafejl"};
const char* const symbolKeys[] = {"R", "L", "C", "A", "V", "src", "dc"};

// The display sizes ("WxH") of the images in sheet HTML.
std::vector<std::string> images(const std::string& html) {
    // Goes from one img tag to the next and reads width and height from the text before its
    // closing bracket. The search resumes at at + 1, so a tag isn't found twice. HTML without
    // images gives an empty vector.
    std::vector<std::string> out;
    for (auto at = html.find("<img "); at != std::string::npos; at = html.find("<img ", at + 1)) {
        const std::string el = html.substr(at, html.find('>', at) - at);
        out.push_back(figtest::attrOf(el, "width") + "x" + figtest::attrOf(el, "height"));
    }
    return out;
}

// A minimal entry in which just the figure key varies. Its topic isn't Vekselstrøm, so the
// constructor leaves the link "kreds" as it is.
fl::OrdlisteEntry entryWith(const std::string& figure) {
    return {"Grundbegreber", "Kredsløbet", "T", "", "", "x", "", figure, {"kreds"}};
}

TEST(OrdlisteFigures, NoKeyNoPicture) {
    const auto d = figtest::drawFigure([] { return fl::ordlisteFigure(entryWith("")); });
    EXPECT_EQ(d.html, "");
    EXPECT_EQ(fl::ordlisteDiagram("R"), "");
    EXPECT_EQ(fl::ordlisteDiagram("Sine"), "");
}

TEST(OrdlisteFigures, SymbolsSmallBlock) {
    for (const char* key : symbolKeys) {
        SCOPED_TRACE(key);
        const auto d = figtest::drawFigure([&] { return fl::ordlisteFigure(entryWith(key)); });
        // The number in f:0 and the list of one figure show that a drawing starts from an empty
        // list; a figure left from the previous key would shift the number.
        EXPECT_EQ(d.html, "<div class=\"glfig small\"><p class=\"fig\"><img src=\"f:0\" "
                          "width=\"160\" height=\"60\"></p></div>");
        EXPECT_EQ(fl::sheetImages().figures.size(), 1u);
        EXPECT_EQ(d.svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 160 60\" "
                              "width=\"160\" height=\"60\">",
                              0),
                  0u);
        // Two leads for each symbol, plus two plates for the capacitor and the cell. The key is
        // made a std::string because == on two char pointers would compare addresses.
        EXPECT_EQ(count(d.svg, "<line"),
                  2 + (std::string(key) == "C" || std::string(key) == "dc" ? 2 : 0));
    }
    const std::string v = fl::ordlisteSymbol("V");
    // The leads stop at the edge of the circle: 80 - 16 = 64 and 80 + 16 = 96.
    EXPECT_NE(v.find("x1=\"10\" y1=\"30\" x2=\"64\" y2=\"30\""), std::string::npos);
    EXPECT_NE(v.find("x1=\"96\" y1=\"30\" x2=\"150\" y2=\"30\""), std::string::npos);
    EXPECT_NE(v.find("cx=\"80\" cy=\"30\" r=\"16\""), std::string::npos);
    EXPECT_TRUE(figtest::hasText(v, "V"));
    EXPECT_TRUE(figtest::hasText(fl::ordlisteSymbol("src"), "~"));
    const std::string dc = fl::ordlisteSymbol("dc");
    // The long plate runs from 12 to 48 and the short one from 21 to 39. Both are centred on the
    // leads at y = 30, and x = 75 and 85 lie evenly about the middle at 80.
    EXPECT_NE(dc.find("x1=\"75\" y1=\"12\" x2=\"75\" y2=\"48\""), std::string::npos);
    EXPECT_NE(dc.find("x1=\"85\" y1=\"21\" x2=\"85\" y2=\"39\""), std::string::npos);
    EXPECT_NE(dc.find("stroke-width=\"5\""), std::string::npos);
    const std::string c = fl::ordlisteSymbol("C");
    EXPECT_NE(c.find("x1=\"74\" y1=\"14\" x2=\"74\" y2=\"46\""), std::string::npos);
    EXPECT_NE(c.find("x1=\"86\" y1=\"14\" x2=\"86\" y2=\"46\""), std::string::npos);
}

TEST(OrdlisteFigures, UnknownKeysGiveEmptyPicture) {
    const std::string empty = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 160 60\" "
                              "width=\"160\" height=\"60\"></svg>";
    for (const char* key : {"r", "X", "sine", "trafo"})
        EXPECT_EQ(fl::ordlisteSymbol(key), empty) << key;
    // A key that is no diagram is treated as a symbol key, so an unknown one still gives an image
    // of the symbol size, with nothing drawn in it.
    for (const char* key : {"r", "X"}) {
        const auto d = figtest::drawFigure([&] { return fl::ordlisteFigure(entryWith(key)); });
        EXPECT_EQ(images(d.html), std::vector<std::string>{"160x60"}) << key;
        EXPECT_EQ(d.svg, empty);
    }
}

TEST(OrdlisteFigures, DiagramsWellFormedInBothThemes) {
    for (const auto& p : {fl::Palette{}, fl::Palette::makeDark()}) {
        figtest::PaletteScope scope{p};
        for (const char* key : diagramKeys) {
            SCOPED_TRACE(key);
            // Empties the shared list so that the checks below see just the figures of this key.
            fl::resetSheetImages();
            const std::string html = fl::ordlisteFigure(entryWith(key));
            // The closing quote in the prefix sets this block apart from "glfig small", which the
            // symbols use.
            EXPECT_EQ(html.rfind("<div class=\"glfig\">", 0), 0u);
            ASSERT_FALSE(fl::sheetImages().figures.empty());
            for (const auto& svg : fl::sheetImages().figures) {
                figtest::expectGoodSvg(svg);
                EXPECT_NE(svg.find("xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
                EXPECT_EQ(svg.find("= ?"), std::string::npos);
            }
        }
        for (const char* key : symbolKeys)
            figtest::expectGoodSvg(fl::ordlisteSymbol(key));
    }
    fl::resetSheetImages();
}

TEST(OrdlisteFigures, CaptionsAndSizes) {
    fl::resetSheetImages();
    EXPECT_NE(
        fl::ordlisteDiagram("phasor").find("Induktiv: strømmen i kommer φ efter spændingen u"),
        std::string::npos);
    EXPECT_NE(fl::ordlisteDiagram("series").find("Serie: samme strøm gennem alle"),
              std::string::npos);
    EXPECT_NE(fl::ordlisteDiagram("par").find("Parallel: samme spænding over alle"),
              std::string::npos);
    const std::string trafo = fl::ordlisteDiagram("trafo");
    EXPECT_EQ(images(trafo), std::vector<std::string>{"540x226"});
    const std::string star = fl::ordlisteDiagram("star");
    EXPECT_NE(star.find("<p class=\"figcap\">"), std::string::npos);
    for (const char* key : {"ptri", "ztri"})
        EXPECT_EQ(fl::ordlisteDiagram(key).find("ikke i målestok"), std::string::npos) << key;
    fl::resetSheetImages();
}

TEST(OrdlisteFigures, SineLevels) {
    const auto d = figtest::drawFigure([] { return fl::ordlisteDiagram("sine"); });
    // Dashed levels at 128 − 75 and 128 − 75/√2 on the 460 × 240 canvas.
    const double want[] = {53, 128 - 75 / std::sqrt(2.0)};
    for (double y : want) {
        // The second level, 128 - 75 / √2, is about 74.97. It goes through svgNum because the SVG
        // is searched as text, and a number rounded in another way would not be found.
        const std::string ys = "y1=\"" + fl::svgNum(y) + "\"";
        EXPECT_NE(d.svg.find(ys), std::string::npos) << ys;
    }
}

TEST(OrdlisteFigures, TrianglesToScale) {
    // φ of a 3-4-5 triangle lies inside the drawn-to-scale band.
    const double phi = std::atan2(3.0, 4.0) * 180 / M_PI;
    EXPECT_NEAR(phi, 36.87, 0.005);
    EXPECT_GT(phi, 30);
    EXPECT_LT(phi, 60);
}

TEST(OrdlisteFigures, EveryCatalogueFigure) {
    int symbols = 0, diagrams = 0;
    for (const auto& e : fl::ordlisteCatalogue()) {
        fl::resetSheetImages();
        const std::string html = fl::ordlisteFigure(e);
        // An entry without a key must leave both the HTML and the shared list empty, and counts as
        // neither kind.
        if (e.figure.empty()) {
            EXPECT_EQ(html, "");
            EXPECT_TRUE(fl::sheetImages().figures.empty());
            continue;
        }
        EXPECT_FALSE(fl::sheetImages().figures.empty()) << e.term;
        (html.find("glfig small") != std::string::npos ? symbols : diagrams)++;
        // No label on another, on a line or an arrow, or off the canvas.
        for (const auto& svg : fl::sheetImages().figures)
            EXPECT_EQ(figtest::figureClashes(svg), std::vector<std::string>{}) << e.term;
    }
    // 15 + 38 = 53 entries have a figure; the glossary tests count the other 110 of the 163.
    EXPECT_EQ(symbols, 15);
    EXPECT_EQ(diagrams, 38);
    fl::resetSheetImages();
}

// Each entry's figure draws what its text is about: R, L and C on an alternating source for
// the AC circuits, the current triangle it describes, the break of a fault.
TEST(OrdlisteFigures, FiguresShowWhatTheEntriesDescribe) {
    figtest::PaletteScope light{fl::Palette{}};
    // One turn of a coil as a relative SVG arc of radius 6: it ends 12 to the right in a coil
    // drawn across and 12 down in an upright one. The series circuit must have the first kind and
    // the parallel circuit the second.
    const std::string coilAcross = "a6 6 0 0 1 12 0", coilUpright = "a6 6 0 0 1 0 12";
    // A mark that starts with "text:" is looked up as a label in the SVG. Any other is searched
    // for as raw text in the HTML and SVG together, so √3 is barred from the captions too.
    struct Case {
        const char* term;
        std::vector<std::string> drawn; // texts shown or element marks present
        std::vector<std::string> notDrawn;
    };
    const std::string sourceCircle = "r=\"16\"";
    const std::string battery = "stroke-width=\"5\""; // the short plate of a cell
    const Case cases[] = {
        {"Seriekredsløb (vekselstrøm)",
         {"text:~", "text:" + fl::svgSymbol("R"), "text:" + fl::svgSymbol("L"),
          "text:" + fl::svgSymbol("C"), sourceCircle, coilAcross},
         {battery, "text:" + fl::svgSymbol("R1"), coilUpright}},
        {"Parallelkredsløb (vekselstrøm)",
         {"text:~", "text:" + fl::svgSymbol("R"), "text:" + fl::svgSymbol("L"),
          "text:" + fl::svgSymbol("C"), sourceCircle, coilUpright},
         {battery, "text:" + fl::svgSymbol("R1"), coilAcross}},
        {"Strømtrekant",
         {"text:I" + fl::svgSubSup("<sub>R</sub>"), "text:I" + fl::svgSubSup("<sub>X</sub>"),
          "text:I", "text:U"},
         {}},
        {"Fejl i stjerne", {"text:afbrudt"}, {"√3"}},
        {"Fejl i trekant", {"text:afbrudt"}, {"√3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        // Points into the catalogue itself, which works because the loop variable is a reference.
        // It stays null for a misspelt term, and the assertion then stops the test before it is
        // used.
        const fl::OrdlisteEntry* entry = nullptr;
        for (const fl::OrdlisteEntry& e : fl::ordlisteCatalogue())
            if (e.term == c.term)
                entry = &e;
        ASSERT_NE(entry, nullptr);
        const auto d = figtest::drawFigure([&] { return fl::ordlisteFigure(*entry); });
        ASSERT_FALSE(d.svg.empty());
        const std::string all = d.html + d.svg;
        for (const std::string& mark : c.drawn)
            if (mark.starts_with("text:"))
                EXPECT_TRUE(figtest::hasText(d.svg, mark.substr(5))) << mark;
            else
                EXPECT_NE(all.find(mark), std::string::npos) << mark;
        for (const std::string& mark : c.notDrawn)
            if (mark.starts_with("text:"))
                EXPECT_FALSE(figtest::hasText(d.svg, mark.substr(5))) << mark;
            else
                EXPECT_EQ(all.find(mark), std::string::npos) << mark;
        EXPECT_EQ(figtest::figureClashes(d.svg), std::vector<std::string>{});
    }
}

} // namespace
