// The number forms shown in the interface.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/NumberText.h"

using game::NumberText;

namespace {

// The value is a double, so a float literal keeps its float error when widened: 0.35f arrives
// slightly below 0.35.
struct Case {
    double value;
    const char* twoDigits;
    const char* oneDecimal;
};

// Two roundings are at work: first to seven significant digits, which removes float noise, then to
// the digits shown, with halves going away from zero. So 12.25 gives 12.3 and -12.5 gives -13,
// while 0.0449999f stays below the half at 0.04499990 and gives 0.0.
TEST(NumberTextTest, SevenSignificantDigitsThenHalvesAwayFromZero) {
    const std::vector<Case> cases = {
        {0.0, "00", "0.0"},
        {0.35f, "00", "0.4"},  // held as 0.34999999..., seven digits make it 0.3500000
        {12.25, "12", "12.3"},
        {4.6, "05", "4.6"},
        {46.0, "46", "46.0"},
        {124.0, "124", "124.0"},
        {2.5, "03", "2.5"},
        {0.05f, "00", "0.1"},
        {0.04, "00", "0.0"},
        {-0.04, "00", "0.0"},  // rounds to zero: no minus sign
        {-0.35f, "00", "-0.4"},
        {-4.6, "-05", "-4.6"},
        {-12.5, "-13", "-12.5"},
        {9.95f, "10", "10.0"},                 // 9.9499998..., seven digits give 9.950000
        {99.95f, "100", "100.0"},              // carry into a new digit
        {1234567.8f, "1234568", "1234568.0"},  // the float holds 1234567.75; seven digits: 1234568
        {1.0e10f, "10000000000", "10000000000.0"},
        {0.0449999f, "00", "0.0"},
        {59.99f, "60", "60.0"},
        {0.1f + 0.2f, "00", "0.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        EXPECT_EQ(NumberText::TwoDigits(c.value), c.twoDigits);
        EXPECT_EQ(NumberText::OneDecimal(c.value), c.oneDecimal);
    }
}

TEST(NumberTextTest, WholeNumbersHaveNoGrouping) {
    EXPECT_EQ(NumberText::Whole(0), "0");
    EXPECT_EQ(NumberText::Whole(1250000), "1250000");
    EXPECT_EQ(NumberText::Whole(-7), "-7");
    // The lowest int has no positive counterpart, so a form that negated the value first would
    // overflow here.
    EXPECT_EQ(NumberText::Whole(std::numeric_limits<int>::min()), "-2147483648");
}

TEST(NumberTextTest, FixedFormAndValuesThatAreNotNumbers) {
    EXPECT_EQ(NumberText::Fixed(3.14159, 2), "3.14");
    // The third argument is the least number of digits before the point, filled with zeros on the
    // left.
    EXPECT_EQ(NumberText::Fixed(7.0, 0, 3), "007");
    EXPECT_EQ(NumberText::Fixed(0.00015, 4), "0.0002");  // held as 0.000149999..., seven digits: 0.0001500000
    EXPECT_EQ(NumberText::TwoDigits(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(NumberText::OneDecimal(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(NumberText::OneDecimal(-std::numeric_limits<float>::infinity()), "-Infinity");
    // The smallest positive double must survive the seven-digit step and still come out as plain
    // zero.
    EXPECT_EQ(NumberText::OneDecimal(std::numeric_limits<double>::denorm_min()), "0.0");
    // Negative zero compares equal to zero but carries a sign bit, which must not reach the text.
    EXPECT_EQ(NumberText::OneDecimal(-0.0), "0.0");
}

}  // namespace
