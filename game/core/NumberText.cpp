#include "core/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace game {

namespace {

constexpr int kSignificantDigits = 7;

// Adds one to a string of decimal digits; a carry out of the top digit grows the string ("999" -> "1000").
void Increment(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

std::string NumberText::Whole(int value) {
    return std::to_string(value);
}

std::string NumberText::TwoDigits(double value) {
    return Fixed(value, 0, 2);
}

std::string NumberText::OneDecimal(double value) {
    return Fixed(value, 1, 1);
}

std::string NumberText::Fixed(double value, int places, int minIntegerDigits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (places < 0) places = 0;
    if (places > 9) places = 9;
    if (minIntegerDigits < 1) minIntegerDigits = 1;

    bool negative = std::signbit(value);
    std::string digits;  // the unsigned value is 0.digits x 10^exponent10, no leading zero
    int exponent10 = 0;
    if (value != 0) {
        // The exact binary value, far enough that the 8th significant digit is never a rounding of its
        // own: the distance from a double to any 8-digit decimal is either 0 or beyond the 17th digit.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.30e", std::fabs(value));
        std::string text(buf);
        size_t e = text.find('e');
        std::string all = text.substr(0, 1) + text.substr(2, e - 2);
        exponent10 = std::atoi(text.c_str() + e + 1) + 1;
        // Seven significant digits, half away from zero.
        digits = all.substr(0, kSignificantDigits);
        if (all[kSignificantDigits] >= '5') {
            Increment(digits);
            if (digits.size() > static_cast<size_t>(kSignificantDigits)) {
                digits.pop_back();  // "10000000" -> "1000000" one place higher
                ++exponent10;
            }
        }
    }

    // The value times 10^places as a whole number (a string of digits), rounded half away from zero.
    std::string scaled;
    int integerDigits = exponent10 + places;  // how many of `digits` lie left of the scaled point
    if (digits.empty() || integerDigits < 0) {
        scaled = "0";
    } else if (integerDigits >= static_cast<int>(digits.size())) {
        scaled = digits + std::string(static_cast<size_t>(integerDigits) - digits.size(), '0');
    } else {
        scaled = integerDigits == 0 ? "0" : digits.substr(0, static_cast<size_t>(integerDigits));
        if (digits[static_cast<size_t>(integerDigits)] >= '5') Increment(scaled);
    }
    size_t firstNonZero = scaled.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        scaled = "0";
        negative = false;  // a value that rounds to zero shows as zero, not "-0.0"
    } else {
        scaled.erase(0, firstNonZero);
    }

    // Split into whole part and decimals, then pad.
    size_t width = static_cast<size_t>(places + minIntegerDigits);
    if (scaled.size() < width) scaled.insert(0, width - scaled.size(), '0');
    std::string out = negative ? "-" : "";
    out += scaled.substr(0, scaled.size() - static_cast<size_t>(places));
    if (places > 0) out += "." + scaled.substr(scaled.size() - static_cast<size_t>(places));
    return out;
}

std::string NumberText::General(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*g", kSignificantDigits, value);
    return buf;
}

}  // namespace game
