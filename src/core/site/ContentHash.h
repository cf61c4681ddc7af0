// A 64-bit hash of bytes (XXH3), for telling whether a file's content or the
// inputs of a page changed since the site was last made. Not for security: a
// site's own folder is trusted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillon {

// Bytes fed in parts hash as the same bytes fed at once.
class ContentHash {
  public:
    ContentHash();
    ~ContentHash();
    ContentHash(const ContentHash &) = delete;
    ContentHash &operator=(const ContentHash &) = delete;

    void Add(std::string_view bytes);
    // A text with its length before it, so that ("ab", "c") and ("a", "bc")
    // differ.
    void AddField(std::string_view text);
    void AddNumber(std::uint64_t number);
    std::uint64_t Value() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

std::uint64_t HashOf(std::string_view bytes);

// Sixteen lower-case hex digits, and back (false for anything else).
std::string HashText(std::uint64_t hash);
bool ParseHash(std::string_view text, std::uint64_t &hash);

} // namespace quillon
