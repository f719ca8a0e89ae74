#include "numeric/errors.h"
#include "numeric/fp_checks.h"

#include <gtest/gtest.h>

#include <limits>

TEST(FpChecks, FaultsThrowWithTheirMessages) {
    EXPECT_EQ(checked_div(1, 4), 0.25L);
    EXPECT_THROW(checked_div(1, 0), EZeroDivide);
    EXPECT_THROW(checked_div(0, 0), EInvalidOp);
    EXPECT_THROW(checked_sqrt(-1), EInvalidOp);
    EXPECT_THROW(checked_ln(0), EZeroDivide);
    EXPECT_THROW(checked_ln(-1), EInvalidOp);
    EXPECT_THROW(checked_exp(1000), EOverflow);
    // Twice the largest double: finite in the x87 format, infinite where extended is a double;
    // neither fits a double.
    EXPECT_THROW(checked_double(static_cast<extended>(std::numeric_limits<double>::max()) * 2),
                 EOverflow);
    EXPECT_THROW(checked_value(std::numeric_limits<extended>::quiet_NaN()), EInvalidOp);
    EXPECT_STREQ(EZeroDivide().what(), "Floating point division by zero");
    EXPECT_STREQ(EInvalidOp().what(), "Invalid floating point operation");
    EXPECT_STREQ(EOverflow().what(), "Floating point overflow");
}
