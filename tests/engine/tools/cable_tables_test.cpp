/*
 * Checks the cable catalogue and its reactance lookup against a second copy of the numbers held
 * here. The expected rows and the size list share their positions, so one index picks both a size
 * and its reactance. The first test walks the whole table and asks the lookup for the same cells,
 * the second compares the engine's two size lists with this one, and the third tries keys at and
 * beyond the edges of the table.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/cable_tables.h"
#include "tools/dimension_tables.h"

namespace {

// Marks a size for which the cable type has no value. It keeps the later numbers of a row in their
// right columns.
const double n = NAN;

struct TypeRow {
    const char* id;
    const char* description;
    // One reactance for each entry of sizes, in the same order: for pvik3 the first, 0.108,
    // belongs to 1.5 and the last, n, to 300.
    std::vector<double> x;
};

// The test's own copy of the cable catalogue, typed in again from the printed tables.
const std::vector<TypeRow> expectedTypes = {
    {"pvik3",
     "PVIK / PVIKL / PVIKS / NOIK / NOIKL / NOBH \u2013 3-leder",
     {0.108, 0.099, 0.096, 0.092, 0.091, 0.086, 0.085, 0.073, 0.073, 0.072, 0.070, 0.070, 0.070,
      0.070, 0.070, n}},
    {"pvik4",
     "PVIK / PVIKL / PVIKS / NOIK / NOIKL / NOBH / NOBH-CU-S \u2013 4-leder",
     {0.115, 0.107, 0.103, 0.100, 0.099, 0.093, 0.092, 0.080, 0.080, 0.079, 0.077, 0.077, 0.077,
      0.077, 0.077, n}},
    {"pvik5",
     "PVIK / PVIKL / PVIKS / NOIK / NOIKL / NOBH \u2013 5-leder",
     {0.128, 0.120, 0.117, 0.113, 0.112, 0.107, 0.106, 0.094, n, n, n, n, n, n, n, n}},
    {"noikal4",
     "NOIK-AL-M / -S, NOBH-AL-M / -S, PEX-M-AL \u2013 4-leder",
     {n, n, n, n, n, 0.091, 0.084, 0.082, 0.081, 0.080, 0.078, 0.077, 0.078, 0.078, 0.077, 0.077}},
    {"noikal5",
     "NOIK-AL-M \u2013 5-leder",
     {n, n, n, n, n, 0.105, 0.098, n, n, n, n, n, n, n, n, n}},
    {"nosp3",
     "NOSP-CU / NOPBH-CU / NOSP-AL / NOPBH-AL \u2013 3-leder",
     {n, 0.099, 0.096, 0.093, 0.091, 0.086, 0.077, 0.070, 0.074, 0.073, 0.071, 0.070, 0.071, 0.071,
      0.070, n}},
    {"nosp4",
     "NOSP-CU / NOPBH-CU / NOSP-AL / NOPBH-AL \u2013 4-leder",
     {n, n, n, n, n, n, n, n, 0.080, 0.079, 0.077, 0.077, 0.077, 0.077, 0.077, n}},
    {"noak3",
     "NOAK / NOABH (armeret) \u2013 3-leder",
     {0.135, 0.124, 0.120, 0.116, 0.114, 0.107, 0.106, 0.091, 0.091, 0.090, 0.088, 0.087, 0.088,
      0.087, 0.087, n}},
    {"noak4",
     "NOAK / NOABH / NOAK-CU-S / NOABH-CU-S (armeret) \u2013 4-leder",
     {0.144, 0.133, 0.129, 0.125, 0.123, 0.116, 0.115, 0.101, 0.100, 0.099, 0.097, 0.096, 0.097,
      0.096, 0.096, n}},
    {"noak5",
     "NOAK / NOABH (armeret) \u2013 5-leder",
     {0.160, 0.150, 0.146, 0.142, 0.140, 0.133, 0.132, 0.117, n, n, n, n, n, n, n, n}},
};

const std::vector<double> sizes = {1.5, 2.5, 4,  6,   10,  16,  25,  35,
                                   50,  70,  95, 120, 150, 185, 240, 300};

TEST(CableTypes, TenRowsExactlyAsPrinted) {
    const auto& types = fl::cableTypes();
    // Must stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(types.size(), expectedTypes.size());
    for (std::size_t t = 0; t < types.size(); ++t) {
        SCOPED_TRACE(expectedTypes[t].id);
        EXPECT_EQ(types[t].id, expectedTypes[t].id);
        EXPECT_EQ(types[t].description, expectedTypes[t].description);
        ASSERT_EQ(types[t].reactance.size(), 16u);
        for (std::size_t i = 0; i < 16; ++i) {
            const double want = expectedTypes[t].x[i];
            // NaN compares unequal even to itself, so EXPECT_EQ would fail on an empty cell. Both
            // the stored value and the lookup are therefore tested with isnan.
            if (std::isnan(want)) {
                EXPECT_TRUE(std::isnan(types[t].reactance[i])) << sizes[i];
                EXPECT_TRUE(std::isnan(fl::cableX(expectedTypes[t].id, sizes[i])));
            } else {
                EXPECT_EQ(types[t].reactance[i], want) << sizes[i];
                EXPECT_EQ(fl::cableX(expectedTypes[t].id, sizes[i]), want) << sizes[i];
            }
        }
    }
}

TEST(CableTypes, SizeListsAgree) {
    EXPECT_EQ(fl::cableSizes(), sizes);
    EXPECT_EQ(fl::standardCrossSections(), sizes);
}

TEST(CableTypes, ReactanceLookupEdges) {
    EXPECT_TRUE(std::isnan(fl::cableX("pvik3", 300)));
    EXPECT_TRUE(std::isnan(fl::cableX("nosp3", 1.5)));
    // Ids are matched with their case, so the capitals make this an unknown type although pvik3
    // has a value at 16.
    EXPECT_TRUE(std::isnan(fl::cableX("PVIK3", 16)));
    EXPECT_TRUE(std::isnan(fl::cableX("kabel", 16)));
    EXPECT_TRUE(std::isnan(fl::cableX("kabel", 3)));
    // A known type with a size outside the list gives NaN; there is no interpolation between 2.5
    // and 4.
    EXPECT_TRUE(std::isnan(fl::cableX("noak4", 3)));
    EXPECT_TRUE(std::isnan(fl::cableX("noak4", NAN)));
    EXPECT_TRUE(std::isnan(fl::cableX("", 16)));
    EXPECT_EQ(fl::cableX("noak4", 16), 0.116);
    // The size is matched with a small tolerance, so rounding noise from a calculation still finds
    // the 16 column.
    EXPECT_EQ(fl::cableX("noak4", 16.0000000001), 0.116);
    EXPECT_EQ(fl::cableX("noikal4", 300), 0.077);
}

} // namespace
