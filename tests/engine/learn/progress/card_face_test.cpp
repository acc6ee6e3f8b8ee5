/*
 * Tests the HTML of the learning cards for formulas, glossary terms and installation topics, on
 * the front and the back. A few cards are compared word for word, while rules such as balanced
 * tags and readable questions are checked over whole catalogues. Images appear in the HTML only as
 * numbers into a shared sheet image list, so a card and that list have to be read together. The
 * helper face() empties the list before it builds a card, and a test must look at the list before
 * its next call.
 */
#include <cctype>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/formula_catalogue.h"
#include "core/sheet_images.h"
#include "core/text_util.h"
#include "learn/formula_exercise.h"
#include "learn/progress/card_face.h"
#include "reference/inst_cards.h"
#include "reference/inst_tables.h"
#include "reference/ordliste.h"
#include "reference/ordliste_figures.h"
#include "reference/symbols.h"

namespace {

const std::string kOhmCrumb = "<div class=\"crumb\">Jævnstrøm · formelsamlingen s. 3</div>";
const std::string kOhmEq =
    "<div class=\"eq fceq\"><span class=\"v\">U</span> = <span class=\"v\">I</span> · "
    "<span class=\"v\">R</span></div>";
const std::string kOhmLegend =
    "<div class=\"crumb fcleg\"><span class=\"v\">U</span> = spænding [V] · <span "
    "class=\"v\">I</span> = strøm [A] · <span class=\"v\">R</span> = modstand [Ω]</div>";
// The last closing div here ends the "fcback" block that the expected backs open, not anything in
// this constant.
const std::string kOhmOpen = "<p><a class=\"chip big\" href=\"go:ohm\">Åbn formlen</a></p></div>";

// Clearing the list first makes the image numbers start at 0 for each card and leaves only that
// card's images in the list. The figure counts and the fixed "f:0" below depend on it.
std::string face(const std::string& id, const char* dir, bool back, bool hint) {
    fl::resetSheetImages();
    return fl::cardFace(id, dir, back, hint);
}

// Every "m:N" and "f:N" the HTML names is in the sheet image list.
bool imagesRegistered(const std::string& html) {
    const std::regex src("src=\"([mf]):([0-9]+)\"");
    const fl::SheetImages& images = fl::sheetImages();
    for (auto it = std::sregex_iterator(html.begin(), html.end(), src);
         it != std::sregex_iterator(); ++it) {
        const std::size_t n = std::stoul((*it)[2]);
        // "m" counts in the formula list and "f" in the figure list. With two formulas stored, m:1
        // passes and m:2 fails. HTML without images passes as well.
        if (n >= ((*it)[1] == "m" ? images.formulas.size() : images.figures.size()))
            return false;
    }
    return true;
}

// The HTML with "m:N" for every formula image source, once each is found registered.
std::string withImageIndexes(const std::string& html) {
    // This check has to come first, since the replacement removes the numbers it reads.
    EXPECT_TRUE(imagesRegistered(html));
    return std::regex_replace(html, std::regex("src=\"m:[0-9]+\""), "src=\"m:N\"");
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    // The search moves on one character at a time, so overlapping matches would count too. "<div"
    // does not match inside "</div>", which lets opening and closing tags be counted separately.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(CardFace, OhmNameToFormula) {
    EXPECT_EQ(face("ohm", "nf", false, false),
              kOhmCrumb + "<p class=\"fcq\">Ohms lov</p><p class=\"hint0\">Hvad er formlen? <a "
                          "class=\"chip\" href=\"fc:hint\">Hint: vis størrelserne</a></p>");
    // Once the hint is shown, its link is gone and the legend stands below the question.
    EXPECT_EQ(face("ohm", "nf", false, true),
              kOhmCrumb + "<p class=\"fcq\">Ohms lov</p><p class=\"hint0\">Hvad er formlen?</p>" +
                  kOhmLegend);
    const std::string back = withImageIndexes(face("ohm", "nf", true, true));
    EXPECT_EQ(back, kOhmCrumb +
                        "<p class=\"fcq\">Ohms lov</p><p class=\"hint0\">Hvad er formlen?</p>"
                        "<div class=\"fcback\">" +
                        kOhmEq +
                        "<div class=\"mfforms\"><span class=\"v\">I</span> = <img class=\"math\" "
                        "src=\"m:N\"> &nbsp;·&nbsp; <span class=\"v\">R</span> = <img "
                        "class=\"math\" src=\"m:N\"></div>" +
                        kOhmLegend + kOhmOpen);
    // The back carries the legend in any case, so asking for the hint makes no difference there.
    EXPECT_EQ(withImageIndexes(face("ohm", "nf", true, false)), back);
}

TEST(CardFace, OhmFormulaToName) {
    const std::string front = kOhmCrumb + kOhmEq +
                              "<p class=\"hint0\">Hvad hedder formlen, og hvad betyder "
                              "bogstaverne?</p>";
    // In this direction the hint flag has no effect: the front offers no hint link and shows no
    // legend, which would give away part of the answer.
    EXPECT_EQ(face("ohm", "fn", false, false), front);
    EXPECT_EQ(face("ohm", "fn", false, true), front);
    EXPECT_EQ(face("ohm", "fn", true, false),
              front + "<div class=\"fcback\"><p class=\"fcq\">Ohms lov</p>" + kOhmLegend +
                  kOhmOpen);
}

TEST(CardFace, FormulaQuestions) {
    struct Case {
        const char* id;
        const char* want;
    };
    // A formula is asked for either by its name or, in the form "Hvad er ... lig med?", by the
    // symbol it gives.
    const Case cases[] = {
        {"power", "Effektloven"},
        {"cosP", "Hvad er cos φ lig med?"},
        {"ohm", "Ohms lov"},
        {"battE", "Hvad er EMK lig med?"},
        // A topic before a colon stands in front of the question.
        {"tfUY", "Stjerne: Hvad er U<sub>F</sub> lig med?"},
        {"tfPDY", "Stjerne ↔ trekant: Hvad er P<sub>Δ</sub> lig med?"},
        {"tfIDY", "Stjerne ↔ trekant: Hvad er I<sub>NΔ</sub> lig med?"},
        {"SPQ", "Effekttrekant: Hvad er S² lig med?"},
        {"kompC", "Kondensator til kompensering: Hvad er C lig med?"},
        {"tfFY", "Fejl i stjerne (en fase eller komponent væk): Hvad er P<sub>fejl</sub> lig med?"},
        // A bracket that holds a formula goes whole, nested brackets and all.
        {"motSlip", "Slip"},
        {"instRe", "Overgangsmodstand til jord"},
    };
    for (const Case& c : cases) {
        const fl::FormulaEntry* f = fl::findFormula(c.id);
        // Stops here for an unknown id, because the next line dereferences the pointer.
        ASSERT_NE(f, nullptr) << c.id;
        EXPECT_EQ(fl::formulaQuestion(*f), c.want) << c.id;
    }
}

// Visible characters of a piece of question HTML: tags left out, UTF-8 counted by characters.
std::size_t visibleLength(const std::string& html) {
    std::size_t n = 0;
    bool inTag = false;
    for (const char ch : html) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted.
        // "U<sub>F</sub>" thus has length 2, and "cos φ" has 5 although φ takes two bytes.
        if (ch == '<')
            inTag = true;
        else if (ch == '>')
            inTag = false;
        else if (!inTag && (static_cast<unsigned char>(ch) & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

// What a card question or an exercise title must never show: formula syntax left over,
// brackets or subscripts out of balance, an index letter left behind a subscript.
void expectCleanText(const std::string& text) {
    EXPECT_FALSE(text.empty());
    EXPECT_FALSE(fl::contains(text, "_"));
    EXPECT_FALSE(fl::contains(text, "="));
    EXPECT_FALSE(fl::contains(text, "  "));
    EXPECT_EQ(text, fl::trim(text));
    // The depth is checked at every character, because a final 0 alone would also accept ")(".
    int depth = 0;
    for (const char ch : text) {
        depth += ch == '(' ? 1 : ch == ')' ? -1 : 0;
        EXPECT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    const std::regex subs("<sub>([^<]+)</sub>");
    // Only plain pairs with some text inside are removed. A subscript tag still there afterwards
    // is unpaired, nested or empty.
    const std::string bare = std::regex_replace(text, subs, "$1");
    EXPECT_FALSE(fl::contains(bare, "<sub>") || fl::contains(bare, "</sub>"));
    // After a subscript: no ASCII letter or digit, no Greek (lead bytes 0xCE, 0xCF) and no
    // Danish letter (0xC3) that should have been part of it.
    for (std::size_t at = text.find("</sub>"); at != std::string::npos;
         at = text.find("</sub>", at + 1)) {
        // Six is the length of "</sub>", so this is the first byte after the subscript. In
        // "U<sub>F</sub> lig" it is a space and passes; in "I<sub>N</sub>Δ" it is 0xCE and fails.
        const std::size_t next = at + 6;
        if (next >= text.size())
            continue;
        // isalnum must not be given a negative value, which a UTF-8 byte can be in a plain char.
        const auto c = static_cast<unsigned char>(text[next]);
        EXPECT_FALSE(std::isalnum(c) || c == 0xCE || c == 0xCF || c == 0xC3)
            << "after </sub>: " << text.substr(next);
    }
    // An operator, colon or open bracket at the end means that the text was cut off in the middle
    // of an expression.
    for (const char* end : {"/", "·", "−", "+", "(", ":"})
        EXPECT_FALSE(text.ends_with(end)) << end;
}

TEST(CardFace, EveryFormulaQuestionReadsCleanly) {
    // The exact size has to be changed along with the catalogue. It also ensures that the loop
    // below does not pass by running over nothing.
    ASSERT_EQ(fl::formulaCatalogue().size(), 118u);
    const std::string ask = "Hvad er ";
    const std::string tail = " lig med?";
    for (const fl::FormulaEntry& f : fl::formulaCatalogue()) {
        const std::string q = fl::formulaQuestion(f);
        SCOPED_TRACE(f.id + ": " + q);
        expectCleanText(q);
        expectCleanText(fl::exerciseTitle(f));
        const std::size_t at = q.find(ask);
        // A formula asked for by its name has none of the question's parts, so the checks further
        // down do not apply to it.
        if (at == std::string::npos) {
            EXPECT_FALSE(fl::contains(q, "?"));
            continue;
        }
        // One question, asking for a symbol, with at most a topic and a colon in front of it.
        EXPECT_TRUE(q.ends_with(tail));
        EXPECT_EQ(count(q, "?"), 1);
        EXPECT_TRUE(at == 0 || q.substr(0, at).ends_with(": "));
        // What stands between the two fixed parts. In "Stjerne: Hvad er U<sub>F</sub> lig med?"
        // the question starts at 9 and the symbol at 17, which leaves "U<sub>F</sub>", two visible
        // characters.
        const std::string asked =
            q.substr(at + ask.size(), q.size() - at - ask.size() - tail.size());
        EXPECT_LE(visibleLength(asked), 6u) << asked;
        EXPECT_FALSE(fl::contains(asked, ":"));
    }
}

TEST(CardFace, EveryFormulaBothWaysFrontAndBack) {
    int single = 0;
    for (const fl::FormulaEntry& f : fl::formulaCatalogue()) {
        for (const char* dir : {"nf", "fn"})
            for (bool back : {false, true})
                for (bool hint : {false, true}) {
                    std::string html;
                    ASSERT_NO_THROW(html = face(f.id, dir, back, hint)) << f.id;
                    ASSERT_FALSE(html.empty()) << f.id;
                    EXPECT_EQ(count(html, "<div"), count(html, "</div>")) << f.id;
                    // The comparison counts as 0 or 1: exactly one hint link on a name-to-formula
                    // front without the hint, and none on the other faces.
                    EXPECT_EQ(count(html, "fc:hint"), dir[0] == 'n' && !back && !hint) << f.id;
                    EXPECT_EQ(count(html, "class=\"fcback\""), back ? 1 : 0) << f.id;
                    const int forms = count(html, "mfforms");
                    // The list of rearranged forms needs more than one solved form, and appears
                    // only on the back in the name-to-formula direction, where the formula is the
                    // answer.
                    EXPECT_EQ(forms, dir[0] == 'n' && back && f.solved.size() > 1) << f.id;
                    EXPECT_TRUE(imagesRegistered(html)) << f.id;
                }
        if (f.solved.size() == 1)
            ++single;
    }
    // Ensures that the catalogue really has a formula with a single solved form, so that the case
    // without a list was tried above.
    EXPECT_GT(single, 0);
}

TEST(CardFace, UnknownIdsGiveNothing) {
    // An unknown name, a prefix with nothing after it and an empty id all give empty HTML instead
    // of an exception.
    for (const char* id : {"gl:Findes ikke", "in:sym:zz", "in:", "gl:", "ingen", ""})
        EXPECT_EQ(face(id, "nf", true, true), "") << id;
}

TEST(CardFace, GlossaryCardsFromTheirEntries) {
    int unitWithoutSymbol = 0;
    for (const fl::OrdlisteEntry& e : fl::ordlisteCatalogue()) {
        const std::string crumb = "<div class=\"crumb\">Ordliste · " + e.topic +
                                  (e.section.empty() ? std::string() : " · " + e.section) +
                                  "</div>";
        const std::string front =
            crumb + "<p class=\"fcq\">" + e.term + "</p><p class=\"hint0\">Hvad betyder det?" +
            (e.symbol.empty() ? "" : " Hvilket symbol og hvilken enhed?") + "</p>";
        // The front is asked for as "fn" with the hint and the back as "nf" without it. Both must
        // start with the same text, so neither setting changes a glossary card.
        EXPECT_EQ(face("gl:" + e.term, "fn", false, true), front) << e.term;

        const std::string card = face("gl:" + e.term, "nf", true, false);
        // The figure is built a second time for the comparison. Without this reset its image would
        // get a later number than the one in the card.
        fl::resetSheetImages();
        const std::string figure = fl::ordlisteFigure(e);
        std::string symbolLine;
        if (!e.symbol.empty())
            symbolLine = "<p><span class=\"glsymb\">" + e.symbol + "</span>" +
                         (e.unit.empty() ? "" : " <span class=\"crumb\">[" + e.unit + "]</span>") +
                         "</p>";
        EXPECT_EQ(card,
                  front + "<div class=\"fcback\">" + symbolLine + "<p>" + e.explanation + "</p>" +
                      (e.formula.empty() ? "" : "<div class=\"glf\">" + e.formula + "</div>") +
                      figure + "</div>")
            << e.term;
        // A unit is shown only beside a symbol, so an entry with a unit alone must not get the
        // symbol line. The counter shows that such entries exist.
        if (e.symbol.empty() && !e.unit.empty()) {
            ++unitWithoutSymbol;
            EXPECT_EQ(card.find("glsymb"), std::string::npos) << e.term;
        }
    }
    EXPECT_GT(unitWithoutSymbol, 0);
}

TEST(CardFace, InstallationCardsWithTheirSymbolsResolved) {
    for (const fl::InstCard& c : fl::allInstCards()) {
        const std::string front = face(c.id, "nf", false, false);
        // Read at once, because the call for the back further down empties and refills the list.
        const std::size_t figures = fl::sheetImages().figures.size();
        const std::string title = fl::instCardDeckTitles.at(c.deck);
        EXPECT_TRUE(
            fl::startsWith(front, "<div class=\"crumb\">Installation · " + title + "</div>"))
            << c.id;
        // Both markers stand for drawings and must have been replaced by image tags before the
        // card is shown.
        EXPECT_EQ(front.find("__SYM:"), std::string::npos) << c.id;
        EXPECT_EQ(front.find("__PLAN:"), std::string::npos) << c.id;
        // Cards in these two decks carry exactly one drawing, the others none.
        const bool symbol = c.deck == "sym" || c.deck == "plan";
        EXPECT_EQ(figures, symbol ? 1u : 0u) << c.id;
        if (symbol) {
            EXPECT_NE(front.find("<img src=\"f:0\" width=\"220\" height=\"110\">"),
                      std::string::npos)
                << c.id;
        }
        // The back repeats the whole front, its "f:0" included, since the reset gives the drawing
        // the same number again.
        EXPECT_EQ(face(c.id, "nf", true, false),
                  front + "<div class=\"fcback\">" + c.answer + "</div>")
            << c.id;
    }
}

TEST(CardFace, ResistorCardShowsTheResistorAndPlanCardItsSymbol) {
    // The HTML is not needed here; the call is made for the figure it puts in the list.
    face("in:sym:res", "nf", false, false);
    ASSERT_EQ(fl::sheetImages().figures.size(), 1u);
    EXPECT_EQ(fl::sheetImages().figures[0], fl::symbolDocument(fl::symResistor, 220));

    for (const fl::InstSymbol& s : fl::planSymbols) {
        const std::string html = face("in:plan:" + s.id, "nf", false, false);
        // A plan symbol without a card of its own gives empty HTML and leaves no figure to
        // compare.
        if (html.empty())
            continue;
        ASSERT_EQ(fl::sheetImages().figures.size(), 1u) << s.id;
        EXPECT_EQ(fl::sheetImages().figures[0], fl::symbolDocument(s.svg, 220)) << s.id;
    }
}

} // namespace
