#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// A strict reader of comma-separated text (RFC 4180) for tests: records end in CR LF (the last
// one too), a field is either plain (no comma, quote, CR or LF) or enclosed in double quotes
// with its quotes doubled, and every record has as many fields as the first. Anything else
// throws std::runtime_error naming the offset.
std::vector<std::vector<std::string>> read_strict_csv(std::string_view text);

// A parsed table with its header: rows[r].at("name") is the field of column "name".
struct CsvRows {
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
};
CsvRows read_csv_with_header(std::string_view text);

// A field read back as a double: the whole field must be a number, with '.' as the decimal point.
double csv_double(const std::string& field);
