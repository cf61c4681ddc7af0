/*
 * Converts between the bytes of the core and Qt's UTF-16 text, and between path bytes and Qt's
 * names. Single bytes become characters through a table built once, and characters become bytes by
 * a cast where both codes agree and by a lookup elsewhere. Task text ends at its first NUL in both
 * directions. TextLines walks a text without building a list, and TextToLines collects what that
 * walk gives. Blocks of eight characters are handled with SSE2 where it is available; the plain
 * loops after them finish the rest and give the same result alone.
 */
#include "desktop/platform/QtText.h"

#include "core/text/Cp1252.h"
#include "core/text/TextFile.h"

#include <QByteArray>
#include <QFile>
#include <QUrl>

#include <array>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <string>

namespace quillon {

namespace {

// Every byte's character, looked up once.
const std::array<char16_t, 256> &ByteToChar() {
    // A local static is filled on the first call, once even when several threads arrive together.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (unsigned b = 0; b < 256; ++b)
            t[b] = static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(b)));
        return t;
    }();
    return table;
}

// The byte of a character; the common letters take the short way.
inline char CharToByte(char16_t ch) {
    // In these two ranges Windows-1252 and Unicode have the same codes. 0x80 to 0x9F is left out
    // because the two differ there: byte 0x80 is the euro sign, U+20AC.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<char>(ch);
    unsigned char byte;
    UnicodeToCp1252(ch, byte);
    return static_cast<char>(byte);
}

inline QChar *PutCp1252(QChar *out, std::string_view bytes) {
    const auto &table = ByteToChar();
    for (const char b : bytes)
        *out++ = QChar(table[static_cast<unsigned char>(b)]);
    return out;
}

} // namespace

QString FromCp1252(std::string_view bytes) {
    QString text;
    // The text gets its full length first, since PutCp1252 writes through a bare pointer and
    // checks no bounds.
    text.resize(static_cast<qsizetype>(bytes.size()));
    PutCp1252(text.data(), bytes);
    return text;
}

std::string ToCp1252(const QString &text) {
    // One byte for each UTF-16 unit, so a character outside the basic plane, stored as two units,
    // takes two bytes.
    std::string bytes(static_cast<std::size_t>(text.size()), '\0');
    const char16_t *in = reinterpret_cast<const char16_t *>(text.constData());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = CharToByte(in[i]);
    return bytes;
}

QString TaskBytesToText(std::string_view bytes) {
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);
    // One character a byte at most, and the last line's break.
    QString text;
    // "a" needs two characters, "a" and the added break. CR LF shrinks to one, so the buffer may
    // end up too long and is cut at the end.
    text.resize(static_cast<qsizetype>(bytes.size()) + 1);
    const auto &table = ByteToChar();
    char16_t *const start = reinterpret_cast<char16_t *>(text.data());
    char16_t *out = start;
    const char *in = bytes.data();
    const char *const end = in + bytes.size();
    while (in != end) {
        const auto b = static_cast<unsigned char>(*in++);
        // A CR writes the break and swallows an LF right after it: "a\r\nb" becomes "a\nb\n". A
        // lone LF goes through the table below.
        if (b == '\r') {
            *out++ = u'\n';
            if (in != end && *in == '\n')
                ++in;
        } else {
            *out++ = table[b];
        }
    }
    // Empty input stays empty; the first test also keeps out[-1] from reading before the buffer.
    if (out != start && out[-1] != u'\n')
        *out++ = u'\n';
    text.truncate(out - start);
    return text;
}

namespace {

bool IsBreak(char16_t ch) {
    return ch == u'\n' || ch == u'\r' || ch == 0x2029 || ch == 0x2028;
}

} // namespace

TextLines::TextLines(QString text) : text_(std::move(text)) {
    const qsizetype nul = QStringView(text_).indexOf(QChar(u'\0'));
    size_ = static_cast<std::size_t>(nul < 0 ? text_.size() : nul);
}

// "a\r\n\r\nb" gives "a", "" and "b". A break at the very end adds no empty line after it.
bool TextLines::Next(std::string &line) {
    if (at_ >= size_)
        return false;
    const char16_t *const in = reinterpret_cast<const char16_t *>(text_.constData());
    line.clear();
    std::size_t end = at_;
#ifdef __SSE2__
    // Eight characters at a time while each is below 0x80 and no CR or LF:
    // their bytes are their low halves.
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    char bytes[8];
    while (end + 8 <= size_) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + end));
        // A lane becomes all ones where its character is CR, LF or 0x80 and above; the XOR inverts
        // the "high bits are zero" test. The separators 0x2028 and 0x2029 are above 0x80 and so
        // stop the block as well.
        const __m128i stop = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(chars, cr), _mm_cmpeq_epi16(chars, lf)),
            _mm_xor_si128(_mm_cmpeq_epi16(_mm_and_si128(chars, high), _mm_setzero_si128()),
                          _mm_set1_epi16(-1)));
        // The whole block is left to the loop below, which finds the exact place of the break and
        // converts characters that need the lookup.
        if (_mm_movemask_epi8(stop) != 0)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(bytes), _mm_packus_epi16(chars, chars));
        line.append(bytes, 8);
        end += 8;
    }
#endif
    for (; end < size_ && !IsBreak(in[end]); ++end)
        line += CharToByte(in[end]);
    // A CR and what stands for an LF after it are one break, as in bytes.
    if (end < size_ && in[end] == u'\r' && end + 1 < size_ && IsBreak(in[end + 1]) &&
        in[end + 1] != u'\r')
        ++end;
    // Steps over the break. After a last line without one this is size_ + 1, which the test at the
    // top still takes as the end.
    at_ = end + 1;
    return true;
}

std::vector<std::string> TextToLines(const QString &text) {
    std::vector<std::string> lines;
    TextLines walk(text);
    std::string line;
    while (walk.Next(line))
        lines.push_back(line);
    return lines;
}

std::size_t CountOf(QStringView text, char16_t ch) {
    const char16_t *const in = text.utf16();
    const std::size_t size = static_cast<std::size_t>(text.size());
    std::size_t count = 0;
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(ch));
    while (i + 8 <= size) {
        // A match is -1 in its lane: subtracting counts it. A lane holds
        // up to 0x7FFF before the lanes are summed.
        __m128i lanes = _mm_setzero_si128();
        // One round covers at most 0x7FFF blocks, 262136 characters, so no 16-bit lane can wrap
        // before it is added to count.
        for (int k = 0; k < 0x7FFF && i + 8 <= size; ++k, i += 8) {
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
            lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(chars, wanted));
        }
        alignas(16) std::uint16_t sums[8];
        _mm_store_si128(reinterpret_cast<__m128i *>(sums), lanes);
        for (const std::uint16_t sum : sums)
            count += sum;
    }
#endif
    for (; i < size; ++i)
        count += in[i] == ch;
    return count;
}

std::string PathFromQt(const QString &path) {
    return QFile::encodeName(path).toStdString();
}

QString PathToQt(const std::string &path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string PathFromUrl(const QUrl &url) {
    if (!url.isLocalFile())
        return {};
    // A name on another host ("//host/folder/name") is what its text says.
    if (!url.host().isEmpty())
        return PathFromQt(url.toLocalFile());
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and decoding the percent
    // signs gives raw bytes: "%E9" becomes the single byte 0xE9.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

} // namespace quillon
