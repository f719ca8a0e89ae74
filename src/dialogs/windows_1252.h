#pragma once

#include <string>
#include <string_view>

// Text typed into the program is Unicode (UTF-16 from the widgets); number texts are read as
// Windows-1252 bytes. Each character becomes its Windows-1252 byte, so "£" and "€" typed by a
// user arrive as 0xA3 and 0x80. A character without a Windows-1252 form (a surrogate pair
// counts as one character) becomes `unmapped_byte`, which no number text accepts.
inline constexpr char unmapped_byte = '?';

std::string to_windows_1252(std::u16string_view text);
