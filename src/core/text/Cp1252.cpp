/*
 * Maps characters between Windows-1252 bytes and Unicode, and re-encodes UTF-8 text for a page in
 * that code page. One 32-entry table serves both directions: indexed by byte one way, searched by
 * value the other. The text conversion decodes its whole input first, so a malformed sequence near
 * the end still gives back the original bytes, not a half-converted mix.
 */
#include "core/text/Cp1252.h"

#include <array>
#include <optional>
#include <vector>

namespace quillon {

namespace {
// 0x80-0x9F; undefined positions keep their own value.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kHigh[byte - 0x80];
    return byte;
}

bool UnicodeToCp1252(char32_t ch, unsigned char &byte) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        byte = static_cast<unsigned char>(ch);
        return true;
    }
    // The index found gives the byte: U+20AC is at index 0 and becomes 0x80. U+0081 is found too,
    // at index 1, but U+0080 is not in the table and fails.
    for (unsigned i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == ch) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    byte = '?';
    return false;
}

namespace {
// The characters of a valid UTF-8 text (no overlong form, no surrogate,
// nothing past U+10FFFF); nothing when it is not one.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> characters;
    characters.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t ch = 0, least = 0;
        if (lead < 0x80) {
            length = 1;
            ch = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            ch = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            ch = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            ch = lead & 0x07;
            least = 0x10000;
        } else {
            return std::nullopt;
        }
        // Checked before the loop below reads text[i + k], so a sequence cut off by the end of the
        // text is refused, not read past.
        if (i + length > text.size())
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            ch = (ch << 6) | (next & 0x3F);
        }
        // The lower bound refuses overlong forms: E0 80 80 decodes to 0, under the 0x800 a
        // three-byte sequence must reach. F4 90 80 80 decodes to 0x110000 and fails the upper
        // bound.
        if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
            return std::nullopt;
        characters.push_back(ch);
        i += length;
    }
    return characters;
}
} // namespace

std::string InPageEncoding(std::string_view text) {
    const auto characters = DecodeUtf8(text);
    if (!characters)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (const char32_t ch : *characters) {
        unsigned char byte = 0;
        if (UnicodeToCp1252(ch, byte)) {
            out += static_cast<char>(byte);
        } else {
            out += "&#";
            out += std::to_string(static_cast<unsigned long>(ch));
            out += ';';
        }
    }
    return out;
}

} // namespace quillon
