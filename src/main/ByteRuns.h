// Copying runs of ordinary bytes sixteen at a time. A line routine copies
// bytes it has nothing to do with as they are; these copy such a run and stop
// at the first byte that needs a look, or at the end. Where the processor has
// no 16-byte compares the same is done a byte at a time.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quillon::runs {

#ifdef __SSE2__
using Bytes = __m128i;

inline Bytes Load(const char *s) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
}
inline void Store(char *p, Bytes b) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), b);
}
inline Bytes Is(Bytes b, char c) {
    return _mm_cmpeq_epi8(b, _mm_set1_epi8(c));
}
// ASCII letters, either case.
inline Bytes IsLetter(Bytes b) {
    const Bytes upper = _mm_or_si128(b, _mm_set1_epi8(0x20)); // 'A'..'Z' to 'a'..'z'
    // Signed compares: bytes above 127 are negative and never letters.
    return _mm_and_si128(_mm_cmpgt_epi8(upper, _mm_set1_epi8('a' - 1)),
                         _mm_cmplt_epi8(upper, _mm_set1_epi8('z' + 1)));
}
inline unsigned Mask(Bytes b) {
    return static_cast<unsigned>(_mm_movemask_epi8(b));
}
#endif

// Where the first c stands in s[0, n), or n. For the short texts of a task
// line this beats a call to memchr, which is built for long ones.
inline std::size_t Find(const char *s, std::size_t n, char c) {
    std::size_t i = 0;
#ifdef __SSE2__
    if (n >= 16) {
        const Bytes wanted = _mm_set1_epi8(c);
        for (; i + 16 <= n; i += 16) {
            const unsigned mask = Mask(_mm_cmpeq_epi8(Load(s + i), wanted));
            if (mask != 0)
                return i + static_cast<std::size_t>(std::countr_zero(mask));
        }
        if (i < n) {
            // The last sixteen bytes, of which the first were looked at.
            const unsigned mask = Mask(_mm_cmpeq_epi8(Load(s + n - 16), wanted)) >> (16 - (n - i));
            if (mask != 0)
                return i + static_cast<std::size_t>(std::countr_zero(mask));
        }
        return n;
    }
#endif
    for (; i < n; ++i)
        if (s[i] == c)
            return i;
    return n;
}

// Finds the bytes Cs, sixteen at a time.
template <char... Cs> struct AnyOf {
#ifdef __SSE2__
    Bytes operator()(Bytes b) const {
        Bytes found = _mm_setzero_si128();
        ((found = _mm_or_si128(found, Is(b, Cs))), ...);
        return found;
    }
#endif
};

// Finds the ASCII letters and the bytes Cs.
template <char... Cs> struct LettersOr {
#ifdef __SSE2__
    Bytes operator()(Bytes b) const {
        return _mm_or_si128(IsLetter(b), AnyOf<Cs...>()(b));
    }
#endif
};

// Copies m < 16 bytes with a few moves, each of them within both texts.
inline void CopyShort(char *p, const char *s, std::size_t m) {
    if (m >= 8) {
        std::uint64_t head, tail;
        std::memcpy(&head, s, 8);
        std::memcpy(&tail, s + m - 8, 8);
        std::memcpy(p, &head, 8);
        std::memcpy(p + m - 8, &tail, 8);
    } else if (m >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, s, 4);
        std::memcpy(&tail, s + m - 4, 4);
        std::memcpy(p, &head, 4);
        std::memcpy(p + m - 4, &tail, 4);
    } else {
        for (std::size_t k = 0; k < m; ++k)
            p[k] = s[k];
    }
}

// Copies s[i, n) to p up to the first byte that `special` marks (a 256-byte
// table) and that `specials` (16 bytes at once) finds too; returns where it
// stopped. The caller must have room for 16 bytes beyond every byte copied.
template <typename Specials>
inline std::size_t CopyRun(char *&p, const char *s, std::size_t i, std::size_t n,
                           const std::array<unsigned char, 256> &special,
                           [[maybe_unused]] Specials specials) {
#ifdef __SSE2__
    while (i + 16 <= n) {
        const Bytes b = Load(s + i);
        Store(p, b);
        const unsigned mask = Mask(specials(b));
        if (mask != 0) {
            const auto k = static_cast<std::size_t>(std::countr_zero(mask));
            p += k;
            return i + k;
        }
        p += 16;
        i += 16;
    }
    if (i < n && n >= 16) {
        // The last sixteen bytes, of which the first were looked at: the
        // run's end is found at once, and the run copied in two moves.
        const unsigned mask = Mask(specials(Load(s + n - 16))) >> (16 - (n - i));
        const std::size_t m = mask != 0 ? static_cast<std::size_t>(std::countr_zero(mask)) : n - i;
        CopyShort(p, s + i, m);
        p += m;
        return i + m;
    }
#endif
    while (i < n && !special[static_cast<unsigned char>(s[i])])
        *p++ = s[i++];
    return i;
}

} // namespace quillon::runs
