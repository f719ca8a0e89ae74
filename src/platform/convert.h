#pragma once

#include "numeric/extended.h"

#include <QString>

// The conversions between numbers and the texts of labels and edit boxes, on QString.
// They follow the user's locale separators (init_number_separators).

// Reads the user's locale's decimal and thousands separators into the program-wide settings.
void init_number_separators();

// Text to number; throw EConvertError with the platform's messages.
double str_to_float(const QString& text);
int str_to_int(const QString& text);

QString float_to_fixed(extended value, int precision, int decimals);
QString float_to_number(extended value, int precision, int decimals);
QString float_to_general(extended value, int precision = 15);
