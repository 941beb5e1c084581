// The number forms of the interface, in one place, so every label shows a number the same way.
//
//   Whole(int)          decimal, no grouping: "0", "1250", "-7"
//   TwoDigits(value)    to the nearest whole number, at least two digits: "05", "46", "124"
//   OneDecimal(value)   to the nearest tenth: "0.0", "12.3"
//
// A fractional value is first taken to seven significant digits (what a single-precision value
// honestly holds) and then to the form's places; both roundings take halves away from zero. So 0.35f,
// held as 0.3499999940..., shows "0.4", 12.25 shows "12.3" and 2.5 shows "03". A result that rounds to
// zero shows no minus sign. Not-a-number shows "NaN", infinities "Infinity" and "-Infinity".
//
// Debug lines use one more form, General(value): at most seven significant digits and no trailing zeros
// ("7", "0.5", "12.34568"), for a reader rather than a label.
#pragma once

#include <string>

namespace game {

class NumberText {
  public:
    NumberText() = delete;

    static std::string Whole(int value);
    static std::string TwoDigits(double value);
    static std::string OneDecimal(double value);

    // The general form behind the last two: `places` decimals (0 to 9), at least `minIntegerDigits`
    // digits before the point (padded with zeros).
    static std::string Fixed(double value, int places, int minIntegerDigits = 1);

    static std::string General(double value);
};

}  // namespace game
