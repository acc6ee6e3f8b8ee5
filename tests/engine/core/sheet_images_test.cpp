/*
 * Checks the registry behind the pictures of a sheet. The HTML holds only a source such as "f:0"
 * or "m:0", and the number is an index into the registry's list of SVG texts or of formula trees.
 * The tests register images, read back both the HTML and the stored entry, and then embed one kept
 * sheet in another, where the numbers must shift. Registry, settings and palette are shared state,
 * so the order of setting, resetting and adding matters throughout.
 */
#include "core/sheet_images.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/expr.h"
#include "core/settings.h"
#include "core/typeset.h"
#include "settings_guard.h"

namespace {

class SheetImagesTest : public testing::Test {
protected:
    // The expected sources count from 0, so images left by an earlier test would shift them.
    void SetUp() override { fl::resetSheetImages(); }
};

// Equal SVG texts still get separate entries, and figures and formulas count independently. A null
// tree is accepted and takes up an index.
TEST_F(SheetImagesTest, SourcesCountFromZeroPerListAndNeverMerge) {
    EXPECT_EQ(fl::addSheetFigure("<svg/>"), "f:0");
    EXPECT_EQ(fl::addSheetFigure("<svg/>"), "f:1");
    EXPECT_EQ(fl::addSheetFormula(nullptr), "m:0");
    EXPECT_EQ(fl::sheetImages().figures.size(), 2u);
    fl::resetSheetImages();
    EXPECT_TRUE(fl::sheetImages().figures.empty());
    EXPECT_EQ(fl::addSheetFigure("<svg/>"), "f:0");
}

// A sheet's formulas are typeset after it is written, maybe after the decimal sign or the
// rounding was changed: they read as the text written with them did, in every place a number
// can stand, and still compute the same.
TEST_F(SheetImagesTest, FormulasKeepTheNumberFormatOfTheirSheet) {
    SettingsGuard guard;
    struct Case {
        bool madeComma;
        const char* madeRounding;
        bool nowComma;
        const char* nowRounding;
    };
    // The first two cases change only the decimal sign, the third only the rounding; the last
    // changes nothing.
    const Case cases[] = {
        {false, "p5", true, "p5"},
        {true, "p5", false, "p5"},
        {true, "d2", true, "p5"},
        {false, "p5", false, "p5"},
    };
    const fl::NodePtr tree = fl::parse("sqrt(80.2*(330+330))+230.07**2-sin(12.5)/1.23456789");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.madeComma ? "," : ".") + c.madeRounding + " then " +
                     (c.nowComma ? "," : ".") + c.nowRounding);
        fl::settings().decimalComma = c.madeComma;
        fl::settings().rounding = c.madeRounding;
        // Emptying the registry puts this case's formula at index 0, where it is read back below.
        fl::resetSheetImages();
        fl::addSheetFormula(tree);
        const std::string written = fl::nodeHtml(tree, true);
        // Proves that the format in force was really used; otherwise the comparison below could
        // pass with both texts wrong alike.
        EXPECT_NE(written.find(c.madeComma ? "80,2" : "80.2"), std::string::npos) << written;
        fl::settings().decimalComma = c.nowComma;
        fl::settings().rounding = c.nowRounding;
        const fl::NodePtr& kept = fl::sheetImages().formulas.at(0);
        EXPECT_EQ(fl::nodeHtml(kept, true), written);
        // Exact equality: fixing the written format must not round the numbers themselves.
        EXPECT_EQ(fl::evaluate(kept, {}), fl::evaluate(tree, {}));
    }
    // Without numbers, or with the numbers a student typed, the tree is kept as it is.
    const fl::NodePtr plain = fl::parse("U/R");
    fl::addSheetFormula(plain);
    // Compares pointers, so an equal copy would not pass.
    EXPECT_EQ(fl::sheetImages().formulas.back(), plain);
    fl::addSheetFormula(fl::sheetImages().formulas.at(0));
    EXPECT_EQ(fl::sheetImages().formulas.back(), fl::sheetImages().formulas.at(0));
}

// 600 wide into 540 gives a factor of 0.9 and a height of 270, while the stored SVG keeps 600 by
// 300. A figure of 480 is not enlarged, and an empty caption leaves no paragraph.
TEST_F(SheetImagesTest, FigureHtmlScalesToMaxWidthAndKeepsTheDocumentSize) {
    EXPECT_EQ(fl::figureHtml("<g/>", 600, 300, "Tekst <b>fed</b>", 540),
              "<p class=\"fig\"><img src=\"f:0\" width=\"540\" height=\"270\"></p>"
              "<p class=\"figcap\">Tekst <b>fed</b></p>");
    EXPECT_EQ(fl::sheetImages().figures[0],
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 600 300\" width=\"600\" "
              "height=\"300\"><g/></svg>");
    EXPECT_EQ(fl::figureHtml("", 480, 92, "", 540),
              "<p class=\"fig\"><img src=\"f:1\" width=\"480\" height=\"92\"></p>");
}

TEST_F(SheetImagesTest, FigImgTruncatesWidthAndRoundsHeight) {
    EXPECT_EQ(fl::figImg("<svg/>", 333.7, 100, 500),
              "<p class=\"fig\"><img src=\"f:0\" width=\"333\" height=\"100\"></p>");
    EXPECT_EQ(fl::figImg("<svg/>", 1000, 250, 500),
              "<p class=\"fig\"><img src=\"f:1\" width=\"500\" height=\"125\"></p>");
    // The scaling has to be done in floating point, since these sizes fit no integer type: 500
    // wide at a ratio of 2 gives 1000.
    EXPECT_EQ(fl::figImg("<svg/>", 1e300, 2e300, 500),
              "<p class=\"fig\"><img src=\"f:2\" width=\"500\" height=\"1000\"></p>");
}

// NaN fails every ordered comparison, so a test for "zero or less" alone would let it through.
// Rejection must come before registering, or an unused entry would shift later numbers.
TEST_F(SheetImagesTest, SizesThatAreNotPositiveGiveNothingAndRegisterNothing) {
    const double nan = std::nan("");
    EXPECT_EQ(fl::figureHtml("", 0, 100, "x", 540), "");
    EXPECT_EQ(fl::figureHtml("", 100, -1, "x", 540), "");
    EXPECT_EQ(fl::figImg("<svg/>", 0, 100, 500), "");
    EXPECT_EQ(fl::figImg("<svg/>", nan, 100, 500), "");
    EXPECT_EQ(fl::figImg("<svg/>", 100, 1.0 / 0.0, 500), "");
    EXPECT_TRUE(fl::sheetImages().figures.empty());
}

// One figure is already present, so 0 becomes 1 and 1 becomes 2. Replacing the numbers one after
// another would turn the first into 2 as well. Sources without a matching entry stay as written.
TEST_F(SheetImagesTest, EmbeddingRenumbersInOnePass) {
    fl::SheetImages kept;
    kept.figures = {"A", "B"};
    kept.formulas = {nullptr};
    fl::addSheetFigure("first");
    const std::string html = "<img src=\"f:0\"><img src=\"f:1\"><img src=\"m:0\">"
                             "<img src=\"f:x\"><img src=\"f:7\"><a href=\"go:x\">";
    EXPECT_EQ(fl::embedSheet(html, kept), "<img src=\"f:1\"><img src=\"f:2\"><img src=\"m:0\">"
                                          "<img src=\"f:x\"><img src=\"f:7\"><a href=\"go:x\">");
    const auto& figures = fl::sheetImages().figures;
    ASSERT_EQ(figures.size(), 3u);
    EXPECT_EQ(figures[1], "A");
    EXPECT_EQ(figures[2], "B");
}

// Source and target are the same lists here, so reading must not run on into what is being
// appended. Figure "A" is copied too, though the HTML does not refer to it.
TEST_F(SheetImagesTest, EmbeddingTheCurrentSheetIntoItself) {
    fl::addSheetFigure("A");
    fl::addSheetFigure("B");
    fl::addSheetFormula(nullptr);
    EXPECT_EQ(fl::embedSheet("<img src=\"f:1\"><img src=\"m:0\">", fl::sheetImages()),
              "<img src=\"f:3\"><img src=\"m:1\">");
    EXPECT_EQ(fl::sheetImages().figures, (std::vector<std::string>{"A", "B", "A", "B"}));
    EXPECT_EQ(fl::sheetImages().formulas.size(), 2u);
}

TEST_F(SheetImagesTest, KeptFiguresFollowTheCurrentPalette) {
    const fl::Palette light;
    const fl::Palette dark = fl::Palette::makeDark();
    const std::string drawnLight = "<line stroke=\"" + light.text + "\"/>";
    const std::string drawnDark = "<line stroke=\"" + dark.text + "\"/>";
    fl::palette() = light;
    fl::resetSheetImages();
    fl::addSheetFigure(drawnLight);
    // A copy, because the reset further down empties the registry.
    fl::SheetImages kept = fl::sheetImages();
    EXPECT_EQ(kept.palette, light);

    // Embedded after a switch to dark, the copy is drawn dark; the kept sheet is untouched.
    fl::palette() = dark;
    fl::resetSheetImages();
    EXPECT_EQ(fl::embedSheet("<img src=\"f:0\">", kept), "<img src=\"f:0\">");
    EXPECT_EQ(fl::sheetImages().figures, std::vector<std::string>{drawnDark});
    EXPECT_EQ(kept.figures, std::vector<std::string>{drawnLight});

    fl::followPalette(kept);
    EXPECT_EQ(kept.figures, std::vector<std::string>{drawnDark});
    EXPECT_EQ(kept.palette, dark);
    fl::followPalette(kept); // already there: unchanged
    EXPECT_EQ(kept.figures, std::vector<std::string>{drawnDark});
    // The fixture resets only the images, so the palette has to be put back by hand for later
    // tests.
    fl::palette() = light;
}

} // namespace
