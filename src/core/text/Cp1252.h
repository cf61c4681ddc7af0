// Windows-1252 as a lossless mapping: every byte 0-255 maps to one Unicode
// character and back, so a task opened and saved again is the same bytes. The
// five bytes the code page leaves undefined map to the C1 controls of the same
// value.
#pragma once

#include <string>
#include <string_view>

namespace quillon {

char32_t Cp1252ToUnicode(unsigned char byte);

// The byte for a character; false when the character has no byte (it is then
// written as "?").
bool UnicodeToCp1252(char32_t ch, unsigned char &byte);

} // namespace quillon
