// Expected texts are the worked examples of the number formats and hand roundings.

#include "numeric/errors.h"
#include "numeric/number_text.h"

#include <gtest/gtest.h>

TEST(NumberText, FixedFormat) {
    struct Case {
        extended value;
        int precision, decimals;
        const char* text;
    };
    // Precision limits the digits before the point, and past it the text turns scientific with
    // that many significant digits: 123456 has six, so it becomes 1.2346E5. The rounding comes
    // first, as 99999.6 turns into 100000 and only then is too long, giving 1E5. A value that
    // rounds to zero loses its minus sign.
    const Case cases[] = {
        {12.3456L, 5, 3, "12.346"},   {0.5L, 5, 3, "0.500"},     {250000, 5, 3, "2.5E5"},
        {123456, 5, 0, "1.2346E5"},   {0, 5, 3, "0.000"},        {-1.5L, 5, 2, "-1.50"},
        {0.125L, 5, 2, "0.13"},       {-0.0001L, 5, 3, "0.000"}, {99999.6L, 5, 0, "1E5"},
        {4.52076L, 5, 2, "4.52"},     {1.5e-7L, 5, 3, "0.000"},  {0.0005L, 5, 3, "0.001"},
        {106.09L, 5, 5, "106.09000"}, {1e-3L, 5, 0, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_fixed(c.value, c.precision, c.decimals), c.text)
            << static_cast<double>(c.value);
}

// Groups are counted leftwards from the decimal point, so 999 gets no separator and the minus sign
// never counts as a digit.
TEST(NumberText, NumberFormatGroupsThousands) {
    EXPECT_EQ(format_number(5000, 12, 0), "5,000");
    EXPECT_EQ(format_number(300000, 12, 0), "300,000");
    EXPECT_EQ(format_number(-1234567.25L, 12, 2), "-1,234,567.25");
    EXPECT_EQ(format_number(999, 12, 1), "999.0");
}

TEST(NumberText, GeneralFormat) {
    struct Case {
        extended value;
        const char* text;
    };
    // The value is rounded to 15 significant digits and trailing zeros are dropped:
    // 1.41421356237309505 rounds to 1.41421356237310 and is written one digit shorter.
    const Case cases[] = {
        {0.70710678118654752L, "0.707106781186548"},
        {1.41421356237309505L, "1.4142135623731"},
        {2, "2"},
        {0.05L, "0.05"},
        {0, "0"},
        {-12.5L, "-12.5"},
        {1e20L, "1E20"},
        {1.5e-7L, "1.5E-7"},
        {0.5L, "0.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_general(c.value), c.text) << static_cast<double>(c.value);
    // Widening the double 0.1 keeps its binary error, which starts around the 17th decimal place,
    // so rounding to 15 digits hides it.
    EXPECT_EQ(format_general(static_cast<double>(0.1)), "0.1");
}

TEST(NumberText, LocaleSeparators) {
    // The separators are shared by the formatting and reading functions, so a copy is kept to put
    // back at the end.
    NumberSeparators saved = number_separators();
    number_separators() = {",", "."};
    EXPECT_EQ(format_number(1234.5L, 12, 1), "1.234,5");
    EXPECT_EQ(format_general(0.25L), "0,25");
    EXPECT_EQ(str_to_float("0,25"), 0.25);
    EXPECT_EQ(str_to_float("0.25"), 0.25); // "." is always accepted
    // EXPECT checks carry on after a failure, so this restore is still reached and later tests see
    // the separators they expect.
    number_separators() = saved;
}

TEST(NumberText, ReadingNumbers) {
    struct Case {
        const char* text;
        double value;
    };
    // The expected values are the compiler's own correctly rounded readings of the same texts:
    // a typed number is read exactly, however wide the extended type is.
    const Case good[] = {{"1", 1},
                         {"  -2.5 ", -2.5},
                         {"+3", 3},
                         {".5", 0.5},
                         {"5.", 5},
                         {"1e3", 1000},
                         {"2e3", 2000},
                         {"1.5E-2", 0.015},
                         {"-0", 0},
                         {"0.1", 0.1},
                         {"1.23", 1.23},
                         {"123456789.123456789", 123456789.123456789},
                         {"1e308", 1e308},
                         {"1.7976931348623157e308", 1.7976931348623157e308},
                         {"4.9406564584124654e-324", 4.9406564584124654e-324},
                         {"1e-400", 0}};
    // Exact equality is intended here. Underflow is accepted and reads as 0 (1e-400), while
    // overflow (1e999) is among the refused texts below.
    for (const Case& c : good)
        EXPECT_EQ(str_to_float(c.text), c.value) << c.text;
    for (const char* text : {"abc", "", " ", "1e", "1,5", "nan", "inf", "1e999", "--1", "1 2"}) {
        // A plain EXPECT_THROW would check the type alone; catching the exception also lets the
        // message be compared, which must quote the text unchanged, blanks included.
        try {
            str_to_float(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(text) + "' is not a valid floating point value");
        }
    }
    EXPECT_EQ(str_to_int(" 42 "), 42);
    EXPECT_EQ(str_to_int("-7"), -7);
    // 4.5 is refused rather than rounded, and 3000000000 is refused because it exceeds the largest
    // 32-bit int, 2147483647.
    for (const char* text : {"4.5", "x", "", "3000000000"}) {
        try {
            str_to_int(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}
