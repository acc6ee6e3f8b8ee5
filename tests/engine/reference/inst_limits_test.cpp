// Safety content: every place that states a limit of the verification tests must state the
// value worked out here, never a value copied from the code.

#include "reference/inst_tests.h"

#include "limit_texts.h"

#include <gtest/gtest.h>

namespace {

using reftest::commaFixed;

struct Limits {
    std::string re30 = commaFixed(50 / 0.03, 0);
    std::string re300 = commaFixed(50 / 0.3, 0);
    std::string re30at25 = commaFixed(25 / 0.03, 0);
    std::string re300at25 = commaFixed(25 / 0.3, 0);
    std::string zsRcd = commaFixed(230 / 0.03 / 1000, 1) + " kΩ";
    std::string zsC13 = commaFixed(230 / (10.0 * 13), 2);
    std::string zsC16 = commaFixed(230 / (10.0 * 16), 2);
    std::string drop3 = commaFixed(230 * 3 / 100.0, 1);
    std::string drop5 = commaFixed(230 * 5 / 100.0, 1);
};

TEST(InstLimits, WorkedOutHere) {
    const Limits l;
    EXPECT_EQ(l.re30, "1667");
    EXPECT_EQ(l.re300, "167");
    EXPECT_EQ(l.re30at25, "833");
    EXPECT_EQ(l.re300at25, "83");
    EXPECT_EQ(l.zsRcd, "7,7 kΩ");
    EXPECT_EQ(l.zsC13, "1,77");
    EXPECT_EQ(l.zsC16, "1,44");
    EXPECT_EQ(l.drop3, "6,9");
    EXPECT_EQ(l.drop5, "11,5");
}

std::string testText(const std::string& id, bool steps) {
    for (const auto& t : fl::instTests()) {
        if (t.id != id)
            continue;
        if (!steps)
            return t.limit + "\n" + t.limitShort;
        std::string all;
        for (const auto& s : t.steps)
            all += s + "\n";
        return all;
    }
    ADD_FAILURE() << "no test " << id;
    return "";
}

TEST(InstLimits, VerificationTests) {
    const Limits l;
    struct Row {
        std::string source;
        std::string text;
        std::vector<std::string> want;
    };
    const std::vector<Row> rows = {
        {"pe limit", testText("pe", false), {"2 Ω"}},
        {"pe steps", testText("pe", true), {"200 mA"}},
        {"iso limit",
         testText("iso", false),
         {"250 V og 0,5 MΩ", "500 V og 1 MΩ", "1000 V og 1 MΩ", "≥ 1 MΩ ved 500 V",
          "≥ 0,5 MΩ ved 250 V"}},
        {"iso steps",
         testText("iso", true),
         {"500 V og grænse 1 MΩ", "250 V og 0,5 MΩ", "1000 V og 1 MΩ"}},
        {"rcd limit",
         testText("rcd", false),
         {"højst 300 ms", "5 · IΔn højst 40 ms", "Ved ½ · IΔn må den ikke udløse", "30 mA",
          "300 mA", "≤ 300 ms ved IΔn", "≤ 40 ms ved 5 · IΔn", "ikke ved ½ · IΔn"}},
        {"rcd steps",
         testText("rcd", true),
         {"højst 300 ms ved IΔn", "højst 40 ms ved 5 · IΔn", "ingen udløsning ved ½ · IΔn"}},
        {"re limit",
         testText("re", false),
         {"50 / 0,03 = " + l.re30 + " Ω", "50 / 0,3 = " + l.re300 + " Ω",
          l.re30at25 + " Ω henholdsvis " + l.re300at25 + " Ω", l.re30 + " Ω ved 30 mA",
          l.re300 + " Ω ved 300 mA"}},
        {"re steps",
         testText("re", true),
         {"50 / 0,03 = " + l.re30 + " Ω", "ca. 20 m", "ca. 40 m", "2 m frem og 2 m tilbage"}},
        {"zs limit",
         testText("zs", false),
         {"230 / 0,03 ≈ " + l.zsRcd, "13 A automatsikring type C ca. 130 A",
          "Z<sub>s</sub> ≤ " + l.zsC13 + " Ω"}},
        {"fald limit",
         testText("fald", false),
         {"Højst 3 % for belysning", "højst 5 % for andre grupper",
          l.drop3 + " V henholdsvis " + l.drop5 + " V"}},
        {"fald steps",
         testText("fald", true),
         {"3 % for belysning, 5 % for andre grupper", "230 V", l.drop3 + " V", l.drop5 + " V"}},
    };
    for (const auto& row : rows) {
        for (const auto& want : row.want)
            EXPECT_NE(row.text.find(want), std::string::npos)
                << row.source << " lacks \"" << want << "\":\n"
                << row.text;
    }
}

} // namespace
