#include "catalogue/bare_number_reading.h"

#include "core/number_reading.h"
#include "core/settings.h"

#include <gtest/gtest.h>

namespace {

class BareNumberReading : public testing::Test {
protected:
    void SetUp() override { saved_ = fl::settings(); }
    void TearDown() override { fl::settings() = saved_; }

private:
    fl::Settings saved_;
};

// A residual current typed as a bare number of 5 to 3000 is a milliampere value without its m;
// anything written with a prefix or a unit, and a bare number that is a real RCD's amperes, is
// read as it stands without a word.
TEST_F(BareNumberReading, ResidualCurrentTable) {
    struct Case {
        const char* key;
        const char* typed;
        const char* line; // "" for none
    };
    const Case cases[] = {
        {"I_dn", "30", "= 30 A (mener du 30 mA, så skriv 30m)"},
        {"I_dn", " 300 ", "= 300 A (mener du 300 mA, så skriv 300m)"},
        {"I_dn", "10", "= 10 A (mener du 10 mA, så skriv 10m)"},
        {"I_dn", "5", "= 5 A (mener du 5 mA, så skriv 5m)"},
        {"I_dn", "3000", "= 3000 A (mener du 3000 mA, så skriv 3000m)"},
        {"I_dn", "30,5", "= 30,5 A (mener du 30,5 mA, så skriv 30,5m)"},
        {"I_dn", "30.5", "= 30,5 A (mener du 30,5 mA, så skriv 30.5m)"},
        {"I_dn", "4,9", ""},
        {"I_dn", "1", ""},
        {"I_dn", "0,03", ""},
        {"I_dn", "3001", ""},
        {"I_dn", "-30", ""},
        {"I_dn", "30m", ""},
        {"I_dn", "30 mA", ""},
        {"I_dn", "30 A", ""},
        {"I_dn", "", ""},
        {"I_dn", "x", ""},
        {"I", "30", ""},
        {"U_L", "30", ""},
    };
    fl::settings().decimalComma = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " \"" + c.typed + "\"");
        const auto reading = fl::bareNumberReading(c.key, c.typed);
        EXPECT_EQ(reading ? fl::bareNumberLine(*reading) : "", c.line);
        if (!reading)
            continue;
        // What the line suggests is taken by the field as what is meant, without a word.
        EXPECT_DOUBLE_EQ(fl::parseNumberIn(reading->write, "A"), reading->value / 1000);
        EXPECT_FALSE(fl::bareNumberReading(c.key, reading->write));
        EXPECT_DOUBLE_EQ(fl::parseNumberIn(c.typed, "A"), reading->value);
    }
}

TEST_F(BareNumberReading, NumbersFollowTheDecimalSetting) {
    fl::settings().decimalComma = false;
    const auto reading = fl::bareNumberReading("I_dn", "30,5");
    ASSERT_TRUE(reading);
    EXPECT_EQ(fl::bareNumberLine(*reading), "= 30.5 A (mener du 30.5 mA, så skriv 30,5m)");
}

} // namespace
