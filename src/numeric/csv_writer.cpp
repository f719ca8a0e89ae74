/*
 * Builds a CSV table as one growing string. Every field method first calls separate, which checks
 * the column limit, writes the comma and counts the field; end_row then checks that count and
 * closes the record. The header takes the same path as the data rows.
 */
#include "numeric/csv_writer.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {
// The shortest round-trip form is at most 24 characters: a sign, 17 digits, a point and "e-308".
void append_number(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Goes through decimal text and back: 0.30000000000000004 is written as 0.3, which reads back as
// the double nearest 0.3.
double to_15_digits(double value) {
    if (!std::isfinite(value))
        return value;
    char buffer[32];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    double rounded = value;
    std::from_chars(buffer, written.ptr, rounded);
    return rounded;
}
} // namespace

std::string csv_coordinate(double value) {
    return csv_number(to_15_digits(value));
}

std::string csv_number(double value) {
    std::string text;
    append_number(text, value);
    return text;
}

std::string csv_field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote inside the field is written twice, so a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

CsvTable::CsvTable(const std::vector<std::string>& header) {
    if (header.empty())
        throw std::logic_error("A CSV table needs at least one column");
    // Must be set before the header fields are written, because separate compares against it.
    columns_ = static_cast<int>(header.size());
    for (const std::string& name : header)
        text(name);
    end_row();
    // end_row has just counted the header as a row; the count restarts so that it covers data
    // records only.
    rows_ = 0;
}

void CsvTable::separate() {
    // Checked before the text is touched, so a surplus field leaves the table as it was.
    if (fields_in_row_ >= columns_)
        throw std::logic_error("A CSV row has more fields than the table has columns");
    if (fields_in_row_ > 0)
        text_ += ',';
    ++fields_in_row_;
}

CsvTable& CsvTable::number(double value) {
    separate();
    append_number(text_, value);
    return *this;
}

CsvTable& CsvTable::coordinate(double value) {
    separate();
    append_number(text_, to_15_digits(value));
    return *this;
}

CsvTable& CsvTable::integer(long long value) {
    separate();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text_.append(buffer, result.ptr);
    return *this;
}

CsvTable& CsvTable::text(std::string_view value) {
    separate();
    text_ += csv_field(value);
    return *this;
}

CsvTable& CsvTable::blank() {
    // The separator alone makes the empty field, and it still counts towards the row.
    separate();
    return *this;
}

void CsvTable::end_row() {
    if (fields_in_row_ != columns_)
        throw std::logic_error("A CSV row has fewer fields than the table has columns");
    text_ += "\r\n";
    fields_in_row_ = 0;
    ++rows_;
}

const std::string& CsvTable::csv() const {
    if (fields_in_row_ != 0)
        throw std::logic_error("A CSV row is unfinished");
    return text_;
}
