/*
 * Carries number conversions between Qt's strings and the std::string number routines, which do
 * the parsing and formatting. A text that fails to parse is noted before its error travels on,
 * which lets dispatch() look up the edit box it came from.
 */
#include "platform/convert.h"

#include "numeric/errors.h"
#include "numeric/number_text.h"
#include "platform/bad_text.h"

#include <QLocale>

void init_number_separators() {
    const QLocale locale;
    number_separators().decimal = QString(locale.decimalPoint()).toStdString();
    number_separators().thousands = QString(locale.groupSeparator()).toStdString();
}

double str_to_float(const QString& text) {
    try {
        return str_to_float(text.toStdString());
    } catch (const EConvertError&) {
        // The bare rethrow passes on the same exception, so the calling handler still stops and
        // dispatch() still gets the original message.
        note_failed_conversion(text);
        throw;
    }
}
int str_to_int(const QString& text) {
    try {
        return str_to_int(text.toStdString());
    } catch (const EConvertError&) {
        note_failed_conversion(text);
        throw;
    }
}

QString float_to_fixed(extended value, int precision, int decimals) {
    return QString::fromStdString(format_fixed(value, precision, decimals));
}

QString float_to_number(extended value, int precision, int decimals) {
    return QString::fromStdString(format_number(value, precision, decimals));
}

QString float_to_general(extended value, int precision) {
    return QString::fromStdString(format_general(value, precision));
}
