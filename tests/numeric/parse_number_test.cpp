#include "numeric/parse_number.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {
// The caller's default: returned for every code but 0, and chosen so that no row reads it.
constexpr double fallback = -99.25;
const std::string pound = "\xA3"; // Windows-1252 bytes of the two currency marks
const std::string euro = "\x80";

struct Case {
    std::string text; // Windows-1252 bytes; "s" literals may hold NUL bytes
    double value;     // the value read, or `fallback`
    int code;
};

void expect_reads(const Case& c) {
    int code = -1;
    const double value = parse_number(c.text, code, fallback);
    EXPECT_EQ(code, c.code) << "text \"" << c.text << "\"";
    EXPECT_EQ(value, c.value) << "text \"" << c.text << "\"";
    EXPECT_EQ(is_number_text(c.text), c.code == 0) << "text \"" << c.text << "\"";
}
} // namespace

// Every row of the table of free-style number texts, one per error code.
TEST(ParseNumber, ReadsTheTableOfTexts) {
    // clang-format off
    const Case cases[] = {
        // text, value read (or the default), code
        {"12.5", 12.5, 0},
        {"  -1,234.5", -1234.5, 0},
        {"$3", 3, 0},
        {"-" + pound + "2.50", -2.5, 0},
        {"5%", 0.05, 0},
        {"-5%", -0.05, 0},
        {"2e3", 2000, 0},
        {"1.5E2", 150, 0},
        {"2e", 2, 0},
        {".5", 0.5, 0},
        {"12 apples", 12, 0},
        {"1e-3", fallback, 2},
        {"5-", fallback, 2},
        {"1.2.3", fallback, 3},
        {"1e2e3", fallback, 4},
        {"1e2.5", fallback, 5},
        {"12a", fallback, 1},
        {"$", fallback, 7},
        {"", fallback, 8},
    };
    // clang-format on
    for (const Case& c : cases)
        expect_reads(c);
}

// Marks before the digits, separators, the end of the scan and the places where a mark stops
// being allowed.
TEST(ParseNumber, ReadsTheEdgesOfTheFreeStyle) {
    // clang-format off
    const Case cases[] = {
        // commas are dropped wherever they stand
        {"1,2", 12, 0},
        {",,1,,", 1, 0},
        // a decimal point alone counts as seen; an exponent alone scales a mantissa of 0
        {".", 0, 0},
        {"e5", 0, 0},
        // the space ends the number before the percent sign
        {"5 %", 5, 0},
        // "%" before the number is passed over; after it, it ends the scan
        {"%5", 5, 0},
        {"50%abc", 0.5, 0},
        // a NUL byte ends the scan; at the start it is its own error
        {"7\0x"s, 7, 0},
        {"\0005"s, fallback, 9},
        // several marks may precede the digits; each "-" flips the sign
        {"-$5", -5, 0},
        {"$-5", -5, 0},
        {"--5", 5, 0},
        {"+5", 5, 0},
        {euro + "5", 5, 0},
        {"5" + euro, fallback, 2},
        {"$.5", 0.5, 0},
        {".-5", fallback, 2},
        // a space ends the scan before a later sign; a sign right after the digits is refused
        {"1 -", 1, 0},
        {"1+ ", fallback, 2},
        // a point in the exponent is refused only when a digit follows it
        {"1e.", 1, 0},
        {"1e2.", 100, 0},
        {"1e2..", fallback, 3},
        // bytes outside the accepted set: a currency sign other than the three, a tab, a letter
        {"\xA4" + std::string("5"), fallback, 1},
        {"\t5", fallback, 1},
        {"x", fallback, 1},
        // only spaces, or marks without digits
        {"   ", fallback, 7},
        {"-+$", fallback, 7},
        // fraction digits: 0.125 = 1/10 + 2/100 + 5/1000 exactly; every text is read as the
        // double nearest to the decimal number it spells (the compiler reads the same literal)
        {"0.125", 0.125, 0},
        {"1.23", 1.23, 0},
        {"0.1e1", 1, 0},
        {"123456789.123456789", 123456789.123456789, 0},
        {"9007199254740993", 9007199254740992.0, 0}, // 2^53 + 1: the tie goes to the even 2^53
        {"  $1,000", 1000, 0},
    };
    // clang-format on
    for (const Case& c : cases)
        expect_reads(c);
}

// Values beyond the range of a double are refused rather than read as infinity; tiny fractions
// fall to 0 as a double would hold them.
TEST(ParseNumber, RefusesValuesBeyondTheRangeOfADouble) {
    const std::string many_nines(400, '9'); // 10^400 - 1 > DBL_MAX (about 1.8e308)
    const std::string tiny = "0." + std::string(400, '0') + "1"; // 1e-401, below 4.9e-324
    // clang-format off
    const Case cases[] = {
        {"1e308", 1e308, 0},        {"1e309", fallback, 10}, {"1e999999999999", fallback, 10},
        {"1.7976931348623157e308", 1.7976931348623157e308, 0},
        {many_nines, fallback, 10}, {"0e999999999", 0, 0},   {tiny, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases)
        expect_reads(c);
}
