// Scanning the bytes of a line: finding one byte sixteen at a time (where the
// processor can), and copying a run of bytes a line routine has nothing to do
// with up to the first that needs a look.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <string_view>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quillon::runs {

#ifdef __SSE2__
using Bytes = __m128i;

inline Bytes Load(const char *s) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
}
inline unsigned Mask(Bytes b) {
    return static_cast<unsigned>(_mm_movemask_epi8(b));
}
#endif

// Where the first a or b stands in s[0, n), or n. For the short texts of a
// task line this beats a call to memchr, which is built for long ones.
inline std::size_t FindEither(const char *s, std::size_t n, char a, char b) {
    std::size_t i = 0;
#ifdef __SSE2__
    if (n >= 16) {
        const Bytes wantedA = _mm_set1_epi8(a);
        const Bytes wantedB = _mm_set1_epi8(b);
        const auto found = [&](const char *at) {
            const Bytes bytes = Load(at);
            return Mask(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, wantedA), _mm_cmpeq_epi8(bytes, wantedB)));
        };
        for (; i + 16 <= n; i += 16) {
            const unsigned mask = found(s + i);
            if (mask != 0)
                return i + static_cast<std::size_t>(std::countr_zero(mask));
        }
        if (i < n) {
            // The last sixteen bytes, of which the first were looked at.
            const unsigned mask = found(s + n - 16) >> (16 - (n - i));
            if (mask != 0)
                return i + static_cast<std::size_t>(std::countr_zero(mask));
        }
        return n;
    }
#endif
    for (; i < n; ++i)
        if (s[i] == a || s[i] == b)
            return i;
    return n;
}

// Where the first c stands in s[0, n), or n.
inline std::size_t Find(const char *s, std::size_t n, char c) {
    return FindEither(s, n, c, c);
}

// Copies s[i, n) to p up to the first byte that `special` (a 256-byte
// table) marks; returns where it stopped. The runs of a task line are short,
// so a byte at a time beats sixteen: a wide compare costs more than it saves
// on a run of a few bytes.
inline std::size_t CopyRun(char *&p, const char *s, std::size_t i, std::size_t n,
                           const std::array<unsigned char, 256> &special) {
    while (i < n && !special[static_cast<unsigned char>(s[i])])
        *p++ = s[i++];
    return i;
}

// Calls f for each line of a block of whole lines, split as the reader
// splits them (CR, LF or CR LF end a line). An f that returns bool stops the
// walk by returning false.
template <typename F> void ForEachLine(std::string_view block, F f) {
    const char *const s = block.data();
    const std::size_t n = block.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t end = i + FindEither(s + i, n - i, '\r', '\n');
        if constexpr (std::is_same_v<std::invoke_result_t<F, std::string_view>, bool>) {
            if (!f(std::string_view(s + i, end - i)))
                return;
        } else {
            f(std::string_view(s + i, end - i));
        }
        if (end == n)
            return;
        i = end + 1;
        if (s[end] == '\r' && i < n && s[i] == '\n')
            ++i;
    }
}

// How many lines ForEachLine finds in a block: the line breaks, a CR LF
// pair counting once, and a last line without one. Sixteen bytes at a time
// where the processor can.
inline std::size_t CountLines(std::string_view block) {
    const char *const s = block.data();
    const std::size_t n = block.size();
    std::size_t breaks = 0;
    std::size_t i = 0;
#ifdef __SSE2__
    const Bytes cr = _mm_set1_epi8('\r');
    const Bytes lf = _mm_set1_epi8('\n');
    // A byte ends a line when it is an LF, or a CR that no LF follows (that
    // LF may stand in the next sixteen). Each such byte is all ones, so
    // subtracting it counts one in its lane; the lanes are summed before any
    // can pass 255.
    while (i + 17 <= n) {
        Bytes counts = _mm_setzero_si128();
        for (int round = 0; round < 255 && i + 17 <= n; ++round, i += 16) {
            const Bytes here = Load(s + i);
            const Bytes lfAfter = _mm_cmpeq_epi8(Load(s + i + 1), lf);
            const Bytes ends = _mm_or_si128(_mm_cmpeq_epi8(here, lf),
                                            _mm_andnot_si128(lfAfter, _mm_cmpeq_epi8(here, cr)));
            counts = _mm_sub_epi8(counts, ends);
        }
        const Bytes sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        breaks += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                  static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; i < n; ++i)
        if (s[i] == '\n' || (s[i] == '\r' && !(i + 1 < n && s[i + 1] == '\n')))
            ++breaks;
    const bool unbroken = n > 0 && s[n - 1] != '\n' && s[n - 1] != '\r';
    return breaks + (unbroken ? 1 : 0);
}

} // namespace quillon::runs
