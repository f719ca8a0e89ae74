/*
 * Turns CSV text into records in one forward pass over a byte offset, throwing at the first breach
 * it detects. The header reader builds on that pass and keys each later record's fields by the
 * first record's names. Numbers stay text until a caller converts a single field.
 */
#include "strict_csv.h"

#include <charconv>
#include <stdexcept>

namespace {
[[noreturn]] void fail(const char* what, std::size_t at) {
    throw std::runtime_error(std::string(what) + " at offset " + std::to_string(at));
}
} // namespace

std::vector<std::vector<std::string>> read_strict_csv(std::string_view s) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::size_t i = 0;
    if (s.empty())
        fail("empty text", 0);
    while (i < s.size()) {
        std::string field;
        if (s[i] == '"') {
            ++i;
            for (;;) {
                if (i >= s.size())
                    fail("unterminated quoted field", i);
                if (s[i] == '"') {
                    // A quote followed by another is one literal quote, so "a""b" gives a"b; a
                    // lone one closes the field, and only a comma or CR LF may follow.
                    if (i + 1 < s.size() && s[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += s[i++];
            }
        } else {
            while (i < s.size() && s[i] != ',' && s[i] != '\r') {
                if (s[i] == '"' || s[i] == '\n')
                    fail("quote or bare LF in a plain field", i);
                field += s[i++];
            }
        }
        record.push_back(std::move(field));
        if (i >= s.size())
            fail("last record not ended by CR LF", i);
        if (s[i] == ',') {
            ++i;
            continue;
        }
        if (s[i] != '\r' || i + 1 >= s.size() || s[i + 1] != '\n')
            fail("a field is not followed by a comma or CR LF", i);
        i += 2;
        // The offset has already passed the CR LF, so this error points just after the offending
        // record.
        if (!records.empty() && record.size() != records.front().size())
            fail("a record with another field count than the first", i);
        records.push_back(std::move(record));
        // A moved-from vector has unspecified contents, so it is emptied before reuse.
        record.clear();
    }
    return records;
}

CsvRows read_csv_with_header(std::string_view text) {
    const auto records = read_strict_csv(text);
    CsvRows table;
    table.header = records.front();
    for (std::size_t r = 1; r < records.size(); ++r) {
        std::map<std::string, std::string> row;
        // Equal field counts keep this index in range; with a repeated column name, the rightmost
        // field wins.
        for (std::size_t c = 0; c < table.header.size(); ++c)
            row[table.header[c]] = records[r][c];
        table.rows.push_back(std::move(row));
    }
    return table;
}

double csv_double(const std::string& field) {
    double value = 0;
    const char* end = field.data() + field.size();
    const auto result = std::from_chars(field.data(), end, value);
    // from_chars stops at the first character it cannot use, so 1.5x parses as 1.5 and only the
    // end check rejects it.
    if (field.empty() || result.ec != std::errc() || result.ptr != end)
        throw std::runtime_error("not a number: '" + field + "'");
    return value;
}
