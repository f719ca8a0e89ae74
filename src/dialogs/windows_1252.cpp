/*
 * Converts UTF-16 to Windows-1252 one code unit at a time, through byte_of. A surrogate pair is
 * taken in one step, so the result never has more bytes than the input has units.
 */
#include "dialogs/windows_1252.h"

#include <iterator>

namespace {
// Windows-1252 departs from Latin-1 only in the bytes 0x80..0x9F; five of them are unassigned.
constexpr char16_t upper_control_block[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98..9F
};

bool is_high_surrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_low_surrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The table index gives the byte: U+2122 stands at index 25, so it becomes 0x80 + 25 = 0x99. The
// control characters U+0080 to U+009F are not in the table and become unmapped_byte.
char byte_of(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (int k = 0; k < static_cast<int>(std::size(upper_control_block)); ++k)
        if (upper_control_block[k] != 0 && upper_control_block[k] == u)
            return static_cast<char>(0x80 + k);
    return unmapped_byte;
}
} // namespace

std::string to_windows_1252(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        // A lone surrogate fails this test and gets its single unmapped_byte from byte_of.
        if (is_high_surrogate(u) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
            bytes.push_back(unmapped_byte);
            ++i;
            continue;
        }
        bytes.push_back(byte_of(u));
    }
    return bytes;
}
