/*
 * Builds temporary-file names from a stem and random characters, without checking whether the name
 * is taken.
 */
#include "system/Temporaries.h"

#include <random>

namespace quillon {

std::string TemporaryName(const std::string &stem, std::uint64_t processId) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per thread needs no lock.
    thread_local std::mt19937_64 random{std::random_device{}() ^ (processId << 32)};
    std::string name = stem;
    for (int i = 0; i < 6; ++i)
        name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

} // namespace quillon
