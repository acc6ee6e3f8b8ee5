/*
 * Tests how IP codes are read and explained through three functions: ipParse fills a vector with
 * the codes it could read and tells whether the whole text was readable, ipReadFault words the
 * refusal in Danish, and ipExplain turns the parsed vector into HTML. Parsing comes first in the
 * explanation tests, since ipExplain works on the records and not on the text. Some expected HTML
 * is written out in full, while EveryDigitPair builds it from the digit tables, so wording and
 * combinations are checked separately.
 */
#include "reference/ip_code.h"

#include "reference/inst_tables.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Joins the codes with slashes for a one-line comparison: IP54 and IP55 give "IP54/IP55", and an
// empty vector gives "". The slash is left out while s is still empty.
std::string codesText(const std::vector<fl::IpCode>& codes) {
    std::string s;
    for (const auto& c : codes)
        s += (s.empty() ? "" : "/") + c.code;
    return s;
}

TEST(IpCode, Reading) {
    struct Case {
        const char* in;
        bool ok;
        const char* codes; // as read, also when false
    };
    // Letter case and white space do not count, and IP may be left out, but not one of its letters
    // alone ("44" is read, "I44" is not). Empty parts between slashes are skipped, yet at least
    // one code must remain. A failing part keeps the good ones before it: "IP44/IP7" gives false
    // with IP44 in the vector. After the digits comes at most one of A to D and then at most one
    // of H, M, S or W, so "IP44DH" is read and "IP44HD" is not.
    const Case cases[] = {
        {"IP44", true, "IP44"},
        {"ip44", true, "IP44"},
        {"  I P 4\t4 \r\n", true, "IP44"},
        {"i p 4 4", true, "IP44"},
        {"44", true, "IP44"},
        {"IPX4", true, "IPX4"},
        {"IP2X", true, "IP2X"},
        {"ipxx", true, "IPXX"},
        {"IP54/IP55", true, "IP54/IP55"},
        {"IP44/", true, "IP44"},
        {"/IP44", true, "IP44"},
        {"IP44//ipx4", true, "IP44/IPX4"},
        {"IP20C", true, "IP20C"},
        {"IP44DH", true, "IP44DH"},
        {"IP65w", true, "IP65W"},
        {"", false, ""},
        {"   ", false, ""},
        {"/", false, ""},
        {"IP44/IP7", false, "IP44"},
        {"IP7X", false, ""},
        {"IP69K", false, ""},
        // A dash after the letters and a no-break space are ways of writing the same code.
        {"IP-44", true, "IP44"},
        {"ip–44", true, "IP44"},
        {"IP - X4", true, "IPX4"},
        {"IP\u00a044", true, "IP44"},
        {"IP--44", false, ""},
        {"-44", false, ""},
        {"IP4-4", false, ""},
        {"IP-", false, ""},
        {"IPIP44", false, ""},
        {"IP44 x", false, ""},
        {"IP44HD", false, ""},
        {"IP44ø", false, ""},
        {"IP4", false, ""},
        {"IPX", false, ""},
        {"IP", false, ""},
        {"I44", false, ""},
        {"P44", false, ""},
        {"IPA4", false, ""},
        {"IP4A4", false, ""},
        {"IP44A", true, "IP44A"},
        {"IP44W", true, "IP44W"},
        {"IP44AB", false, ""},
        {"IP44HM", false, ""},
        {"IP44DHX", false, ""},
        {"X9", true, "IPX9"},
        {"IP444", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // Starts with a stale record, so a case passes only if ipParse empties the vector itself,
        // also when it refuses the text.
        std::vector<fl::IpCode> codes{{"old", "1", "1", "", ""}};
        EXPECT_EQ(fl::ipParse(c.in, codes), c.ok);
        EXPECT_EQ(codesText(codes), c.codes);
    }
}

// A refused code says what in it could not be read, in the part as it was read.
TEST(IpCode, RefusalNamesWhatCannotBeRead) {
    // Shared end of the messages about surplus characters after the two digits; K, and a letter in
    // the wrong order, have texts of their own.
    const std::string letters = "efter cifrene kan der kun stå ét af bogstaverne A, B, C eller D "
                                "og derefter ét af H, M, S eller W.";
    struct Case {
        const char* in;
        std::string want;
    };
    // The message quotes the part without white space and with ASCII letters in upper case, so "ip
    // 6 9 k" is named as IP69K, while ø is quoted whole and unchanged. A long quotation is cut to
    // 16 characters and an ellipsis: IP44 plus A to L for the part, and B to Q for the surplus, as
    // A was already taken as the additional letter. The less-than sign comes out as an entity, so
    // it cannot open a tag where the message is shown as HTML.
    const Case cases[] = {
        {"IP69K",
         "Jeg kan ikke læse „K“ i „IP69K“: K efter cifrene hører til køretøjsstandarden ISO "
         "20653 (fx IP69K, højtryks- og damprensning) og står ikke i tabellerne her, som følger "
         "IEC 60529."},
        {"ip 6 9 k", "Jeg kan ikke læse „K“ i „IP69K“: K efter cifrene hører til "
                     "køretøjsstandarden ISO 20653 (fx IP69K, højtryks- og damprensning) og står "
                     "ikke i tabellerne her, som følger IEC 60529."},
        {"IP7X", "Jeg kan ikke læse „IP7X“: første ciffer kan ikke være „7“ – det er 0–6 eller X."},
        {"IP--44",
         "Jeg kan ikke læse „IP--44“: første ciffer kan ikke være „-“ – det er 0–6 eller X."},
        {"-44", "Jeg kan ikke læse „-44“: første ciffer kan ikke være „-“ – det er 0–6 eller X."},
        {"IP-", "Jeg kan ikke læse „IP-“: cifrene mangler – skriv fx IP44."},
        {"IP4Y", "Jeg kan ikke læse „IP4Y“: andet ciffer kan ikke være „Y“ – det er 0–9 eller X."},
        {"IP4", "Jeg kan ikke læse „IP4“: andet ciffer mangler – det er 0–9 eller X."},
        {"IP", "Jeg kan ikke læse „IP“: cifrene mangler – skriv fx IP44."},
        {"IP44E", "Jeg kan ikke læse „E“ i „IP44E“: " + letters},
        {"IP444", "Jeg kan ikke læse „4“ i „IP444“: " + letters},
        {"IP44 x", "Jeg kan ikke læse „X“ i „IP44X“: " + letters},
        {"IP44DHX", "Jeg kan ikke læse „X“ i „IP44DHX“: " + letters},
        {"IP44HD", "Jeg kan ikke læse „D“ i „IP44HD“: „D“ skal stå før „H“ – først A, B, C eller "
                   "D, så H, M, S eller W (fx IP44DH)."},
        {"IP44ø", "Jeg kan ikke læse „ø“ i „IP44ø“: " + letters},
        {"IPø4", "Jeg kan ikke læse „IPø4“: første ciffer kan ikke være „ø“ – det er 0–6 eller X."},
        // The first part that cannot be read is named, not a good one before it.
        {"IP44/IP5", "Jeg kan ikke læse „IP5“: andet ciffer mangler – det er 0–9 eller X."},
        // A long part is named by its start.
        {"IP44ABCDEFGHIJKLMNOPQRSTUV",
         "Jeg kan ikke læse „BCDEFGHIJKLMNOPQ…“ i „IP44ABCDEFGHIJKL…“: " + letters},
        {"IP4<b>", "Jeg kan ikke læse „IP4&lt;B>“: andet ciffer kan ikke være „&lt;“ – det er 0–9 "
                   "eller X."},
        {"", "Skriv en IP-kode som IP44, IPX4, IP2X eller IP65 (første ciffer 0–6, andet ciffer "
             "0–9)."},
        {" / ", "Skriv en IP-kode som IP44, IPX4, IP2X eller IP65 (første ciffer 0–6, andet "
                "ciffer 0–9)."},
        {"IP44/IPX4", ""},
        {"IP44DH", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(fl::ipReadFault(c.in), c.want);
        std::vector<fl::IpCode> codes;
        // Ties the two functions together: ipParse must accept exactly those texts for which
        // ipReadFault has nothing to say.
        EXPECT_EQ(fl::ipParse(c.in, codes), c.want.empty());
    }
}

TEST(IpCode, ReadingIgnoresTheProcessLocale) {
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the locale is changed.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    // A locale that is not installed gives a null pointer and leaves the current one in force, so
    // skipping here needs no restoring.
    if (!std::setlocale(LC_ALL, "da_DK.UTF-8"))
        GTEST_SKIP() << "no Danish locale";
    std::vector<fl::IpCode> codes;
    // An ASSERT here would return on failure before the old locale is set back, and later tests in
    // the same process would run in Danish. The no-break space below is two bytes in UTF-8 (C2
    // A0), as is æ (C3 A6); the first must be dropped and the second refused.
    EXPECT_TRUE(fl::ipParse(" ip 2 0 c ", codes));
    EXPECT_EQ(codesText(codes), "IP20C");
    EXPECT_TRUE(fl::ipParse("IP\u00a044", codes));
    EXPECT_FALSE(fl::ipParse("IP44\u00e6", codes));
    std::setlocale(LC_ALL, old.c_str());
}

TEST(IpCode, PartsOfTheRecord) {
    std::vector<fl::IpCode> codes;
    ASSERT_TRUE(fl::ipParse("ip44dh", codes));
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].firstDigit, "4");
    EXPECT_EQ(codes[0].secondDigit, "4");
    EXPECT_EQ(codes[0].letter, "D");
    EXPECT_EQ(codes[0].supplement, "H");
    // Same vector again: the empty letter shows that the D of the code before is gone, and S lands
    // in supplement although no letter precedes it.
    ASSERT_TRUE(fl::ipParse("IPX4S", codes));
    EXPECT_EQ(codes[0].letter, "");
    EXPECT_EQ(codes[0].supplement, "S");
}

TEST(IpCode, JunkIsRefusedCleanly) {
    std::string junk;
    // Builds 1 MiB (1 << 20 = 1048576 bytes) of repeatable junk. As 37 and 251 have no common
    // factor, the bytes run through each value from 1 to 251 before repeating, without a zero: i =
    // 0, 1, 2 give 1, 38, 75.
    for (size_t i = 0; junk.size() < 1 << 20; ++i)
        junk += static_cast<char>(i * 37 % 251 + 1);
    std::vector<fl::IpCode> codes;
    EXPECT_FALSE(fl::ipParse(junk, codes));
    EXPECT_FALSE(fl::ipParse("IP44/" + std::string(1 << 20, '4'), codes));
    // About a million empty parts are skipped before the short code IP4 is refused. As many spaces
    // in front of a good code, on the next line, do not harm it.
    EXPECT_FALSE(fl::ipParse(std::string(1 << 20, '/') + "IP4", codes));
    EXPECT_TRUE(fl::ipParse(std::string(1 << 20, ' ') + "IP44", codes));
}

TEST(IpCode, ExplanationsInFull) {
    std::vector<fl::IpCode> codes;
    ASSERT_TRUE(fl::ipParse("IP54/IP55", codes));
    // Each code gets a heading and a table of its own, in the order of the vector. The cell for
    // water digit 4 ends right after the bold text because it has no example line.
    EXPECT_EQ(fl::ipExplain(codes),
              "<p class=\"ipbig\">IP<span class=\"hl\">54</span></p><table class=\"kvgrid\"><tr>"
              "<td class=\"kv\"><span class=\"k\">1. ciffer: 5 – faste genstande</span><br>"
              "<b>Støvbeskyttet</b><br><span class=\"crumb\">lidt støv kan komme ind, men ikke "
              "nok til at skade</span></td>"
              "<td class=\"kv\"><span class=\"k\">2. ciffer: 4 – vand</span><br>"
              "<b>Vandstænk fra alle retninger</b></td></tr></table>"
              "<p class=\"ipbig\">IP<span class=\"hl\">55</span></p><table class=\"kvgrid\"><tr>"
              "<td class=\"kv\"><span class=\"k\">1. ciffer: 5 – faste genstande</span><br>"
              "<b>Støvbeskyttet</b><br><span class=\"crumb\">lidt støv kan komme ind, men ikke "
              "nok til at skade</span></td>"
              "<td class=\"kv\"><span class=\"k\">2. ciffer: 5 – vand</span><br>"
              "<b>Vandstråler fra alle retninger</b><br><span class=\"crumb\">fx fra en "
              "haveslange</span></td></tr></table>");
    ASSERT_TRUE(fl::ipParse("IP44DH", codes));
    // The digits alone are inside the highlighted span, with the letters after it. D gets a remark
    // because digit 4 already covers a wire; H gets a name without one.
    EXPECT_EQ(fl::ipExplain(codes),
              "<p class=\"ipbig\">IP<span class=\"hl\">44</span>DH</p><table class=\"kvgrid\"><tr>"
              "<td class=\"kv\"><span class=\"k\">1. ciffer: 4 – faste genstande</span><br>"
              "<b>Faste genstande over 1 mm</b><br><span class=\"crumb\">fx tynde ledninger, "
              "tråd og små skruer</span></td>"
              "<td class=\"kv\"><span class=\"k\">2. ciffer: 4 – vand</span><br>"
              "<b>Vandstænk fra alle retninger</b></td>"
              "<td class=\"kv\"><span class=\"k\">Bogstav D</span><br><b>Beskyttet mod berøring "
              "med en tråd</b><br><span class=\"crumb\">Tilføjer intet: 1. ciffer 4 betyder "
              "allerede, at farlige dele ikke kan nås med en tråd (prøvetråd Ø 1 mm). Bogstavet "
              "skrives kun, når det beskytter bedre end 1. ciffer (IEC 60529).</span></td>"
              "<td class=\"kv\"><span class=\"k\">Bogstav H</span><br><b>Højspændingsmateriel</b>"
              "</td></tr></table>");
    EXPECT_EQ(fl::ipExplain({}), "");
}

// An additional letter tells how well persons are kept from dangerous parts; the first digit
// already does (1 back of hand, 2 finger, 3 tool, 4 to 6 wire), so a letter adds only what goes
// beyond it (IEC 60529).
TEST(IpCode, LetterSaysWhatItAddsToTheFirstDigit) {
    const std::string onlyWhenBetter =
        " Bogstavet skrives kun, når det beskytter bedre end 1. ciffer (IEC 60529).";
    struct Case {
        const char* code;
        std::string remark; // "" for none
    };
    // Rank A to D as 1 to 4, and the digits likewise with 4, 5 and 6 all counting as 4. IP30C: C
    // is 3 and the digit is 3, so nothing is added. IP65B: B is 2 against 4, so it says less.
    // IP20C: 3 against 2, so it says more. First digits 0 and X offer no protection to compare
    // with and get wordings of their own.
    const Case cases[] = {
        {"IP44D", "Tilføjer intet: 1. ciffer 4 betyder allerede, at farlige dele ikke kan nås med "
                  "en tråd (prøvetråd Ø 1 mm)." +
                      onlyWhenBetter},
        {"IP44A", "Tilføjer intet – det siger mindre end 1. ciffer 4, som betyder, at farlige dele "
                  "ikke kan nås med en tråd (prøvetråd Ø 1 mm)." +
                      onlyWhenBetter},
        {"IP65B", "Tilføjer intet – det siger mindre end 1. ciffer 6, som betyder, at farlige dele "
                  "ikke kan nås med en tråd (prøvetråd Ø 1 mm)." +
                      onlyWhenBetter},
        {"IP30C", "Tilføjer intet: 1. ciffer 3 betyder allerede, at farlige dele ikke kan nås med "
                  "værktøj (prøvestav Ø 2,5 mm)." +
                      onlyWhenBetter},
        {"IP20C", "Giver mere end 1. ciffer 2, som betyder, at farlige dele ikke kan nås med en "
                  "finger (prøvefinger Ø 12 mm): de kan heller ikke nås med værktøj (prøvestav Ø "
                  "2,5 mm)."},
        {"IP10B", "Giver mere end 1. ciffer 1, som betyder, at farlige dele ikke kan nås med "
                  "håndryggen (prøvekugle Ø 50 mm): de kan heller ikke nås med en finger "
                  "(prøvefinger Ø 12 mm)."},
        {"IP31D", "Giver mere end 1. ciffer 3, som betyder, at farlige dele ikke kan nås med "
                  "værktøj (prøvestav Ø 2,5 mm): de kan heller ikke nås med en tråd (prøvetråd Ø "
                  "1 mm)."},
        {"IP00A", "1. ciffer 0 beskytter ikke mod at nå farlige dele; bogstavet siger, at farlige "
                  "dele ikke kan nås med håndryggen (prøvekugle Ø 50 mm)."},
        {"IPXXB", "1. ciffer er ikke angivet (X), så det er bogstavet, der siger, hvor godt "
                  "personer er beskyttet: farlige dele kan ikke nås med en finger (prøvefinger Ø "
                  "12 mm)."},
        {"IP44H", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<fl::IpCode> codes;
        ASSERT_TRUE(fl::ipParse(c.code, codes));
        const std::string html = fl::ipExplain(codes);
        if (c.remark.empty()) {
            EXPECT_EQ(html.find("class=\"crumb\">Tilføjer"), std::string::npos);
            EXPECT_EQ(html.find("class=\"crumb\">Giver"), std::string::npos);
            continue;
        }
        // The search includes the tags around the remark, so a text with something added before or
        // after it would not match.
        EXPECT_NE(html.find("</b><br><span class=\"crumb\">" + c.remark + "</span></td>"),
                  std::string::npos)
            << html;
    }
}

// The cell of one digit as the table's row gives it, built here from the row's fields.
std::string expectedCell(const std::string& label, const std::vector<fl::IpDigit>& table,
                         const std::string& digit) {
    // Stays as it is when no row has the digit, which is how X gets its text.
    std::string desc = "<b>Ikke angivet (X)</b>";
    for (const auto& row : table)
        if (row.digit == digit)
            desc =
                "<b>" + row.protection + "</b>" +
                (row.example.empty() ? "" : "<br><span class=\"crumb\">" + row.example + "</span>");
    return "<td class=\"kv\"><span class=\"k\">" + label + "</span><br>" + desc + "</td>";
}

TEST(IpCode, EveryDigitPair) {
    // 8 first digits times 11 second digits make 88 codes, X included on both sides; 7 to 9 are
    // left out of the first string because the first digit ends at 6.
    const std::string firsts = "0123456X", seconds = "0123456789X";
    for (const char a : firsts) {
        for (const char b : seconds) {
            const std::string d1(1, a), d2(1, b);
            SCOPED_TRACE("IP" + d1 + d2);
            std::vector<fl::IpCode> codes;
            ASSERT_TRUE(fl::ipParse("IP" + d1 + d2, codes));
            // The texts come from the tables, so rewording a row does not break this loop; what it
            // checks is that each digit picks its own row and that heading and cells keep their
            // order.
            const std::string want =
                "<p class=\"ipbig\">IP<span class=\"hl\">" + d1 + d2 +
                "</span></p><table class=\"kvgrid\"><tr>" +
                expectedCell("1. ciffer: " + d1 + " – faste genstande", fl::ipFirstDigits, d1) +
                expectedCell("2. ciffer: " + d2 + " – vand", fl::ipSecondDigits, d2) +
                "</tr></table>";
            EXPECT_EQ(fl::ipExplain(codes), want);
        }
    }
    // Fixed wording from here on, since an error in a table would reach both sides of the
    // comparison above. The cell closing straight after the bold text shows that digit 0 and X
    // have no example line.
    std::vector<fl::IpCode> codes;
    ASSERT_TRUE(fl::ipParse("IP0X", codes));
    const auto html = fl::ipExplain(codes);
    EXPECT_NE(html.find("1. ciffer: 0 – faste genstande</span><br><b>Ingen beskyttelse</b></td>"),
              std::string::npos);
    EXPECT_NE(html.find("2. ciffer: X – vand</span><br><b>Ikke angivet (X)</b></td>"),
              std::string::npos);
    ASSERT_TRUE(fl::ipParse("IP20C", codes));
    EXPECT_NE(fl::ipExplain(codes).find(
                  "<span class=\"k\">Bogstav C</span><br><b>Beskyttet mod berøring med "
                  "værktøj</b><br><span class=\"crumb\">Giver mere end 1. ciffer 2, som betyder, "
                  "at farlige dele ikke kan nås med en finger (prøvefinger Ø 12 mm): de kan heller "
                  "ikke nås med værktøj (prøvestav Ø 2,5 mm).</span></td></tr>"),
              std::string::npos);
}

} // namespace
