#pragma once

#include <string>
#include <string_view>
#include <vector>

// Tables of numbers as comma-separated text (RFC 4180): a header row, then one record per row,
// every record with as many fields as the header, lines ended by CR LF. A field that holds a
// comma, a double quote, a CR or an LF is enclosed in double quotes, its quotes doubled.
//
// Numbers are written in the shortest form that reads back to the same double (std::to_chars),
// with '.' as the decimal point whatever the user's locale: a spreadsheet or a notebook gets
// every bit the program computed. Non-finite values are written as nan, inf and -inf.

// The shortest text that reads back to exactly `value`.
std::string csv_number(double value);

// A coordinate of a grid (a time, a share price at a node, a correlation of a sweep): the value
// rounded to 15 significant digits, then written as csv_number writes it, so that a coordinate
// a few units of its last bit off a short decimal (0.1 + 0.2) is written as that decimal (0.3).
// Rounding is relative: a coordinate that should be 0 must be formed exactly (start + index *
// step with exact terms, or over one denominator), since 15 digits keep 1e-17 as it is.
// Results keep every bit (csv_number).
std::string csv_coordinate(double value);

// The field as it stands in a record: quoted when it must be.
std::string csv_field(std::string_view text);

// A table built row by row into its CSV text, so that even a large table is held only once.
class CsvTable {
  public:
    explicit CsvTable(const std::vector<std::string>& header);

    // The fields of the row being built, left to right.
    CsvTable& number(double value);
    CsvTable& coordinate(double value);
    CsvTable& integer(long long value);
    CsvTable& text(std::string_view value);
    // An empty field: a value that does not exist (a delta on the expiry column).
    CsvTable& blank();
    // Ends the row; throws std::logic_error when it has not exactly one field per column.
    void end_row();

    int column_count() const { return columns_; }
    // Records after the header.
    long long row_count() const { return rows_; }
    // The whole table, header included. Throws std::logic_error while a row is unfinished.
    const std::string& csv() const;

  private:
    void separate();

    std::string text_;
    int columns_ = 0;
    int fields_in_row_ = 0;
    long long rows_ = 0;
};
