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

// A UTF-8 text (a name) in the encoding of a page, which is Windows-1252: a
// character that has a byte there becomes that byte, any other a numeric
// character reference ("&#1079;"; one for a character outside the BMP). A
// text that is not valid UTF-8 is taken for single bytes already and comes
// back as it is, as does ASCII. "&" is left alone: escape the text first.
std::string InPageEncoding(std::string_view text);

} // namespace quillon
