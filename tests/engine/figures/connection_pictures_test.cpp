/*
 * Draws series and parallel connections and checks both the returned HTML and the SVG behind it.
 * The HTML holds just an image reference such as f:0 and a caption, while the drawing itself is
 * stored among the sheet images and fetched with figtest::lastFigure(). Resetting the sheet images
 * before a figure makes the numbering start over. Positions are compared exactly, so a change in
 * layout shows up here.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/palette.h"
#include "core/sheet_images.h"
#include "figures/connection_pictures.h"
#include "figures/svg_style.h"
#include "svg_check.h"
#include "svg_query.h"

namespace {

using figtest::count;

// Number 2 alone gets a value text and the class "hl", so a test can tell a highlighted component
// from a plain one.
std::vector<fl::CompText> components(int n) {
    std::vector<fl::CompText> out;
    for (int i = 1; i <= n; ++i)
        out.push_back({"R" + std::to_string(i), i == 2 ? "20 Ω" : "", i == 2 ? "hl" : "", "mut"});
    return out;
}

// Builds the complete element, style included, so a search matches one exact path and not a longer
// one that begins the same way.
std::string wire(const char* points) {
    return "<polyline" + fl::svgStyleAttrs("wire") + " points=\"" + points + "\"/>";
}

TEST(ConnectionPictures, Series) {
    const fl::Label source{"U = 230 V", ""}, current{"I = 2 A", "hl"};
    fl::resetSheetImages();
    // Height follows the shown width: 200 · 540 / 561 is 192.5, rounded to 193.
    EXPECT_EQ(fl::seriesFigure(components(2), &source, &current, ""),
              "<p class=\"fig\"><img src=\"f:0\" width=\"540\" height=\"193\"></p>"
              "<p class=\"figcap\">Serieforbindelse</p>")
        << "561 x 200 shown 540 wide";
    const std::string doc = figtest::lastFigure();
    EXPECT_NE(doc.find("viewBox=\"0 0 561 200\""), std::string::npos);
    EXPECT_NE(doc.find(wire("120,55 386,55 386,165 120,165 120,55")), std::string::npos) << doc;
    // Components stand 104 apart. The same step explains the widths: 353 without components and
    // 353 + 2 · 104 = 561 with two.
    EXPECT_EQ(figtest::textWith(doc, "R1").x, 206);
    EXPECT_EQ(figtest::textWith(doc, "R2").x, 310);
    EXPECT_EQ(figtest::textWith(doc, "U = 230 V").anchor, "end");
    EXPECT_EQ(figtest::textWith(doc, "I = 2 A").x, 396);
    // The component named "hl" has a highlighted box.
    EXPECT_EQ(count(doc, "<rect" + fl::svgStyleAttrs("comp hlc")), 1);

    fl::resetSheetImages();
    // A caption of one's own replaces the default one, and null labels are allowed: the bare loop
    // has no text at all.
    EXPECT_NE(fl::seriesFigure({}, nullptr, nullptr, "Min kreds").find("Min kreds"),
              std::string::npos);
    const std::string bare = figtest::lastFigure();
    EXPECT_NE(bare.find("viewBox=\"0 0 353 200\""), std::string::npos);
    EXPECT_EQ(count(bare, "<polyline"), 1);
    EXPECT_EQ(count(bare, "<text"), 0);
}

TEST(ConnectionPictures, ParallelWithSource) {
    const fl::Label source{"U = 230 V", ""}, current{"I = 2 A", "hl"}, terminals{"R = 5 Ω", ""};
    fl::resetSheetImages();
    EXPECT_NE(fl::parallelFigure(components(3), &source, &terminals, &current, "")
                  .find("<p class=\"figcap\">Parallelforbindelse</p>"),
              std::string::npos);
    const std::string doc = figtest::lastFigure();
    EXPECT_NE(doc.find("viewBox=\"0 0 580 210\""), std::string::npos);
    EXPECT_NE(doc.find(wire("120,40 450,40")), std::string::npos);
    EXPECT_NE(doc.find(wire("120,175 450,175")), std::string::npos);
    EXPECT_NE(doc.find(wire("120,40 120,175")), std::string::npos);
    // Branches stand 120 apart, each running from the upper rail at 40 to the lower one at 175.
    for (const char* branch : {"210,40 210,175", "330,40 330,175", "450,40 450,175"})
        EXPECT_NE(doc.find(wire(branch)), std::string::npos) << branch;
    // Junction dots on every branch but the last; no terminals with a source.
    EXPECT_EQ(count(doc, "<circle"), 4);
    EXPECT_FALSE(figtest::hasText(doc, "R = 5 Ω"));
    EXPECT_EQ(figtest::textWith(doc, "R1").x, 225);
    // The current arrow along the upper rail, from 136 to 194.
    EXPECT_EQ(figtest::textWith(doc, "I = 2 A").x, 165);
}

TEST(ConnectionPictures, ParallelFromOpenTerminals) {
    const fl::Label terminals{"R = 5 Ω", "hl"};
    fl::resetSheetImages();
    // The returned HTML is not needed; the call stores the figure that lastFigure() reads.
    fl::parallelFigure(components(2), nullptr, &terminals, nullptr, "");
    const std::string doc = figtest::lastFigure();
    EXPECT_NE(doc.find("viewBox=\"0 0 480 210\""), std::string::npos);
    EXPECT_NE(doc.find(wire("140,40 350,40")), std::string::npos);
    // Two open terminals and the dots of the first branch.
    EXPECT_EQ(count(doc, "<circle"), 4);
    const auto t = figtest::textWith(doc, "R = 5 Ω");
    EXPECT_EQ(t.x, 130);
    // About halfway between the rails: (40 + 175) / 2 = 107.5.
    EXPECT_NEAR(t.y, 108, 0.1);
    EXPECT_EQ(t.anchor, "end");
    EXPECT_EQ(count(doc, "<polygon"), 0); // no current arrow

    fl::resetSheetImages();
    fl::parallelFigure({}, nullptr, nullptr, nullptr, "");
    // Without components the figure is still drawn, with two wires and no branches.
    EXPECT_EQ(count(figtest::lastFigure(), "<polyline"), 2);
}

} // namespace
