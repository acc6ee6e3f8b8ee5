/*
 * Checks the texts that the cable tools share: descriptions of computed quantities, the messages
 * about input that is absent or cannot be read, and the fallback for a blank field. The expected
 * messages are built with the engine's own msgBox and varSpan, so these tests fix the wording and
 * not the markup.
 */
#include <map>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/quantity.h"
#include "core/sheet_blocks.h"
#include "tools/cable_tool_shared.h"

namespace {

TEST(CableToolShared, DescriptionsOfTheComputedQuantities) {
    const char* keys[] = {"I_Bdim",  "L",     "sinphi", "dU_f",   "dU_ft",    "dU_n",
                          "dUp",     "Z_net", "R_net",  "X_net",  "R_kab",    "X_kab",
                          "R_sum",   "X_sum", "Ik_max", "Ik_net", "R_netmin", "R_stik",
                          "R_tavle", "Ik_gt", "R_grp",  "Ik_bg",  "I_a"};
    // Only asks that a text exists for each key; the exact wording is checked for three of them
    // below.
    for (const char* key : keys)
        EXPECT_FALSE(fl::cableToolDescription(key).empty()) << key;
    EXPECT_EQ(fl::cableToolDescription("dU_ft"),
              "det totale spændingsfald – frem i fasen og tilbage i nul");
    EXPECT_EQ(fl::cableToolDescription("I_a"),
              "den strøm, der får gruppeafbryderen til at slå fra med det samme");
    EXPECT_EQ(fl::cableToolDescriber()("Ik_bg"),
              "den mindste kortslutningsstrøm ved brugsgenstanden");
    // Keys are case-sensitive: Ik_bg and L have descriptions, while ik_bg and l must give an empty
    // text and no error.
    for (const char* key : {"sinphi_k", "U_N", "ik_bg", "", "l"})
        EXPECT_EQ(fl::cableToolDescription(key), "") << key;
}

TEST(CableToolShared, Messages) {
    EXPECT_EQ(fl::fillInMessage({"U_N", "l"}),
              fl::msgBox("Udfyld " + fl::varSpan("U_N") + ", " + fl::varSpan("l") + ".", true));
    EXPECT_EQ(fl::unreadableMessage({"R_l"}),
              fl::msgBox("Jeg kan ikke læse " + fl::varSpan("R_l"), true));
}

TEST(CableToolShared, TextOrDefault) {
    const std::map<std::string, std::string> texts = {{"sf", "0,8"}, {"uf", "  "}, {"x", ""}};
    EXPECT_EQ(fl::textOrDefault(texts, "sf", "1"), "0,8");
    // A field holding only spaces counts as not filled in, just like a key that is absent from the
    // map.
    EXPECT_EQ(fl::textOrDefault(texts, "uf", "1"), "1");
    EXPECT_EQ(fl::textOrDefault(texts, "x", "1"), "1");
    EXPECT_EQ(fl::textOrDefault(texts, "cosphi", "1"), "1");
}

} // namespace
