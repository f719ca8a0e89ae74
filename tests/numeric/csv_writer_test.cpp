// Expected number texts are the shortest decimal forms that read back to the same double, worked
// out by hand from the binary values (0.1 + 0.2 is the double just above 0.3, so it needs 17
// digits; 2^-1074 is the smallest subnormal).

#include "numeric/csv_writer.h"
#include "numeric/number_text.h"
#include "strict_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <stdexcept>

TEST(CsvWriter, NumbersAreShortestRoundTrip) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {-2.5, "-2.5"},
        {100, "100"},
        {1e21, "1e+21"},
        {-0.0, "-0"},
        {std::ldexp(1.0, -1074), "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csv_number(c.value), c.text) << c.value;
    // Every double of a spread of magnitudes reads back bit for bit.
    for (double x = 1e-300; x < 1e300; x *= 7.3890560989306495)
        for (const double v : {x, -x / 3})
            EXPECT_EQ(csv_double(csv_number(v)), v) << csv_number(v);
}

// Grid coordinates drop the last bits of accumulation noise; values that need 15 digits or fewer
// are written exactly as csv_number writes them.
TEST(CsvWriter, CoordinatesKeepFifteenDigits) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.1 + 0.2, "0.3"},    {0.45000000000000007, "0.45"},          {0.25, "0.25"},
        {-1.5e-7, "-1.5e-07"}, {123456789012345.6, "123456789012346"}, {0.0, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csv_coordinate(c.value), c.text) << c.value;
    CsvTable table({"t", "value"});
    table.coordinate(0.1 + 0.2).number(0.1 + 0.2).end_row();
    EXPECT_EQ(table.csv(), "t,value\r\n0.3,0.30000000000000004\r\n");
}

// The user's separators (a comma for the decimal point) reach neither the program's CSV numbers
// nor those of a C++ stream locale.
TEST(CsvWriter, DecimalPointWhateverTheLocale) {
    struct CommaPoint : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const NumberSeparators saved = number_separators();
    const std::locale saved_locale =
        std::locale::global(std::locale(std::locale(), new CommaPoint));
    number_separators().decimal = ",";
    number_separators().thousands = ".";
    CsvTable t({"x"});
    t.number(1234.5).end_row();
    std::locale::global(saved_locale);
    number_separators() = saved;
    EXPECT_EQ(t.csv(), "x\r\n1234.5\r\n");
}

TEST(CsvWriter, FieldsAreQuotedOnlyWhenTheyMustBe) {
    EXPECT_EQ(csv_field("plain text"), "plain text");
    EXPECT_EQ(csv_field("a,b"), "\"a,b\"");
    EXPECT_EQ(csv_field("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(csv_field("two\r\nlines"), "\"two\r\nlines\"");

    CsvTable t({"name", "value, %", "n"});
    t.text("rho \"low\"").number(0.25).integer(-3).end_row();
    t.text("").blank().integer(7).end_row();
    EXPECT_EQ(t.row_count(), 2);
    const auto records = read_strict_csv(t.csv());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0][1], "value, %");
    EXPECT_EQ(records[1][0], "rho \"low\"");
    EXPECT_EQ(records[1][1], "0.25");
    EXPECT_EQ(records[2][1], "");
    EXPECT_EQ(records[2][2], "7");
}

TEST(CsvWriter, RowsMustMatchTheHeader) {
    CsvTable t({"a", "b"});
    t.number(1);
    EXPECT_THROW(t.end_row(), std::logic_error);
    EXPECT_THROW(t.csv(), std::logic_error);
    t.number(2);
    EXPECT_THROW(t.number(3), std::logic_error);
    EXPECT_THROW(CsvTable({}), std::logic_error);
}

// The tests' reader refuses what RFC 4180 does not allow, so a test that reads a file with it
// proves the file is well formed.
TEST(StrictCsvReader, RefusesMalformedText) {
    const char* bad[] = {
        "a,b\r\n1\r\n",      // a record short of fields
        "a,b\n1,2\n",        // bare LF line ends
        "a,b\r\n1,2",        // last record not ended
        "a,b\r\n1,x\"y\r\n", // a quote inside a plain field
        "a\r\n\"1\"2\r\n",   // text after a closing quote
        "a\r\n\"1\r\n",      // an unterminated quoted field
    };
    for (const char* text : bad)
        EXPECT_THROW(read_strict_csv(text), std::runtime_error) << text;
    EXPECT_THROW(csv_double("1,5"), std::runtime_error);
}
