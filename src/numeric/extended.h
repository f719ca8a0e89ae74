#pragma once

// The arithmetic that the models describe as extended runs in the x87 80-bit format
// (64-bit mantissa); fields and arrays hold double.
using extended = long double;
