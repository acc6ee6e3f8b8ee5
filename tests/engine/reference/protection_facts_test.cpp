// The protection facts as an installer knows them, said one way everywhere: the touch voltage
// limit and where 25 V holds, the disconnection times with the system they belong to, the 1,6
// ratio as a rule for fuses, and breaking capacity as the current whose arc is quenched.

#include "catalogue/formula_catalogue.h"
#include "catalogue/formula_help.h"
#include "catalogue/protection_facts.h"
#include "reference/inst_cards.h"
#include "reference/inst_tests.h"
#include "reference/ordliste.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using FactTexts = std::vector<std::pair<std::string, std::string>>; // (source, text)

bool says(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Every reference text of the engine: glossary, flash cards, verification tests, formula notes
// and formula help.
const FactTexts& factTexts() {
    static const FactTexts texts = [] {
        FactTexts all;
        for (const auto& e : fl::ordlisteCatalogue())
            all.emplace_back("glossary " + e.term, e.explanation + "\n" + e.formula);
        for (const auto& c : fl::allInstCards())
            all.emplace_back(c.id, c.question + "\n" + c.answer);
        for (const auto& t : fl::instTests()) {
            std::string text = t.where + "\n" + t.why + "\n" + t.limit + "\n" + t.judge + "\n" +
                               t.tip + "\n" + t.limitShort;
            for (const auto& step : t.steps)
                text += "\n" + step;
            all.emplace_back("test " + t.id, text);
        }
        for (const auto& f : fl::formulaCatalogue()) {
            all.emplace_back("note " + f.id, f.note);
            const fl::FormelHelp* help = fl::formulaHelp(f.id);
            if (!help)
                continue;
            std::string text = help->useText;
            for (const auto& [symbol, description] : help->vars)
                text += "\n" + description;
            all.emplace_back("help " + f.id, text);
        }
        return all;
    }();
    return texts;
}

const std::string& factText(const std::string& source) {
    for (const auto& [name, text] : factTexts())
        if (name == source)
            return text;
    ADD_FAILURE() << "no text " << source;
    static const std::string none;
    return none;
}

TEST(ProtectionFacts, TouchVoltageLimitAndWhere25VHolds) {
    EXPECT_EQ(std::string(fl::touchVoltageLimitsText), "50 V (25 V i landbrug og gartneri)");
    for (const char* source : {"glossary Berøringsspænding", "glossary Overgangsmodstand til jord",
                               "test re", "note instRe", "help instRe"})
        EXPECT_TRUE(says(factText(source), fl::touchVoltageLimitsText)) << source;
    // 25 V is the limit on farms and in market gardens (HD 60364-7-705), not outdoors or in wet
    // rooms, which keep 50 V with a 30 mA RCD.
    // "25 V" as a number of its own, not the end of 125 V or 0,25 V.
    const auto saysTwentyFive = [](const std::string& text) {
        for (std::size_t at = text.find("25 V"); at != std::string::npos;
             at = text.find("25 V", at + 1))
            if (at == 0 || !std::strchr("0123456789,", text[at - 1]))
                return true;
        return false;
    };
    int stating = 0;
    for (const auto& [source, text] : factTexts()) {
        for (const char* wrong : {"særlige områder", "våde rum", "udendørs og"})
            EXPECT_FALSE(says(text, wrong) && says(text, "berøringsspænding"))
                << source << " says " << wrong << ":\n"
                << text;
        if (!saysTwentyFive(text))
            continue;
        ++stating;
        EXPECT_TRUE(says(text, "landbrug og gartneri")) << source << ":\n" << text;
    }
    EXPECT_GE(stating, 5);
}

TEST(ProtectionFacts, DisconnectionTimesNameTheirSystem) {
    EXPECT_EQ(std::string(fl::disconnectionTimesText),
              "0,4 s i et TN-system og 0,2 s i et TT-system for grupper på højst 32 A (5 s "
              "henholdsvis 1 s for hovedledninger og større grupper)");
    for (const char* source : {"glossary Udløsestrøm", "glossary TN- og TT-system"})
        EXPECT_TRUE(says(factText(source), fl::disconnectionTimesText)) << source;
    int stating = 0;
    for (const auto& [source, text] : factTexts()) {
        if (!says(text, "0,4 s") && !says(text, "0,2 s"))
            continue;
        ++stating;
        EXPECT_TRUE(says(text, fl::disconnectionTimesText)) << source << ":\n" << text;
    }
    EXPECT_GE(stating, 2);
}

TEST(ProtectionFacts, TheRatioOfSelectivityIsForFuses) {
    const std::string rule = fl::fuseSelectivityText;
    EXPECT_TRUE(says(rule, "smeltesikringer (gG)"));
    EXPECT_TRUE(says(rule, "For automatsikringer gælder 1,6-reglen ikke"));
    // The example keeps the ratio.
    EXPECT_TRUE(says(rule, "16 A foran 10 A"));
    EXPECT_GE(16.0 / 10, 1.6);
    int stating = 0;
    for (const auto& [source, text] : factTexts()) {
        if (!says(text, "1,6") || !says(text, "elektiv"))
            continue;
        ++stating;
        EXPECT_TRUE(says(text, rule)) << source << ":\n" << text;
    }
    EXPECT_GE(stating, 2);
    EXPECT_TRUE(says(factText("glossary Selektivitet"), rule));
    EXPECT_TRUE(says(factText("in:sikring:selek"), rule));
}

TEST(ProtectionFacts, BreakingCapacityIsTheArcQuenchedSafely) {
    const std::string said = fl::breakingCapacityText;
    EXPECT_TRUE(says(said, "lysbue, der altid opstår"));
    for (const char* source : {"glossary Brydeevne", "in:sikring:bryde"})
        EXPECT_TRUE(says(factText(source), said)) << source;
    // No text has a short circuit broken without an arc, or the device unharmed at any current.
    for (const auto& [source, text] : factTexts()) {
        EXPECT_FALSE(says(text, "starte en lysbue")) << source;
        if (says(text, "rydeevne")) {
            EXPECT_FALSE(says(text, "uden at tage skade")) << source << ":\n" << text;
        }
    }
}

} // namespace
