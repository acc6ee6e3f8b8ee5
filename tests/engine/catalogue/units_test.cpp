/*
 * Checks which unit a symbol is given from its spelling alone. Each row pairs a symbol with the
 * expected text, and an empty text means no unit. Close spellings sit side by side to mark where a
 * rule stops: S2 gives VA but S12 nothing, and L1 gives H while Lk gives m.
 */
#include "catalogue/units.h"

#include <gtest/gtest.h>

TEST(CatalogueUnits, UnitForSymbol) {
    struct Case {
        const char* symbol;
        const char* unit;
    };
    const Case cases[] = {
        // the table of special symbols
        {"n_s", "o/min"},
        {"nr", "o/min"},
        {"s", "%"},
        {"f_r", "Hz"},
        {"M", "Nm"},
        {"k_st", ""},
        {"p", ""},
        {"eta", ""},
        {"omega", "rad/s"},
        // the naming rules, in their order
        {"phi", "°"},
        {"phi_k", "°"},
        {"phik", ""},
        {"f", "Hz"},
        {"fr", ""},
        {"S", "VA"},
        {"S2", "VA"},
        {"Sf", ""},
        {"S12", ""},
        {"dUp", "%"},
        {"dUp_2", "%"},
        {"dU", "V"},
        {"dU_k", "V"},
        {"q", "mm²"},
        {"qmin", "mm²"},
        {"l", "m"},
        {"Lk", "m"},
        {"L", "H"},
        {"L1", "H"},
        {"rho", "Ω·mm²/m"},
        {"B_L", "S"},
        {"G", "S"},
        {"Y", "S"},
        {"C", "F"},
        {"C_1", "F"},
        {"I_L", "A"},
        {"P_tot", "W"},
        {"Q", "VAr"},
        {"R_tot", "Ω"},
        {"X_C", "Ω"},
        {"Z", "Ω"},
        {"U_R", "V"},
        // no unit
        {"cosphi", ""},
        {"n", ""},
        {"k_a", ""},
        {"", ""},
        {"A", ""},
        {"T", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(fl::unitForSymbol(c.symbol), c.unit);
    }
    // The nine rows that open the table are the special symbols, so adding one there changes this
    // count too.
    EXPECT_EQ(fl::symbolUnits().size(), 9u);
}
