/*
 * Wraps an XXH3 streaming state: construction resets it, the Add methods feed that one state in
 * call order, and Value digests what has been fed so far, while HashText and ParseHash turn a hash
 * into text and back.
 */
#include "core/site/ContentHash.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace quillon {

struct ContentHash::State {
    XXH3_state_t xxh;
};

ContentHash::ContentHash() : state_(std::make_unique<State>()) {
    XXH3_64bits_reset(&state_->xxh);
}

ContentHash::~ContentHash() = default;

void ContentHash::Add(std::string_view bytes) {
    XXH3_64bits_update(&state_->xxh, bytes.data(), bytes.size());
}

void ContentHash::AddNumber(std::uint64_t number) {
    // Lowest byte first by shifts, so the hash does not depend on the machine's byte order: 258
    // feeds 2, 1, then six zeros.
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
    Add(std::string_view(bytes, 8));
}

void ContentHash::AddField(std::string_view text) {
    AddNumber(text.size());
    Add(text);
}

std::uint64_t ContentHash::Value() const {
    return XXH3_64bits_digest(&state_->xxh);
}

std::uint64_t HashOf(std::string_view bytes) {
    return XXH3_64bits(bytes.data(), bytes.size());
}

std::string HashText(std::uint64_t hash) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        text[static_cast<std::size_t>(i)] = kHex[hash & 15];
    return text;
}

bool ParseHash(std::string_view text, std::uint64_t &hash) {
    if (text.size() != 16)
        return false;
    std::uint64_t value = 0;
    for (const char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else
            return false;
        value = (value << 4) | digit;
    }
    // Written only after all sixteen digits have passed, so a failed parse leaves the caller's
    // value as it was.
    hash = value;
    return true;
}

} // namespace quillon
