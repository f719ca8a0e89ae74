#pragma once

#include "numeric/extended.h"

// Floating-point faults are errors, never special values. Model code passes the operations
// that can fault through these helpers, which throw EZeroDivide, EInvalidOp or EOverflow
// before a bad value can be stored or drawn.

// a / b: b = 0 throws EZeroDivide (EInvalidOp for 0 / 0); an infinite quotient EOverflow.
extended checked_div(extended a, extended b);
// sqrt x: x < 0 throws EInvalidOp.
extended checked_sqrt(extended x);
// ln x: x = 0 throws EZeroDivide, x < 0 EInvalidOp.
extended checked_ln(extended x);
// e^x: a result beyond the double range throws EOverflow.
extended checked_exp(extended x);
// x itself when it is a finite number that fits a double; NaN throws EInvalidOp,
// an infinity or a value beyond the double range EOverflow.
extended checked_value(extended x);
// The same for a value held in a double.
double checked_double(extended x);
