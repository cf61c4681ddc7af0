// The about texts: what the about box shows. captionPrefix is also the
// prefix of every caption the main window sets. The application holds the
// one set; the main window changes it, the about box reads it.
#pragma once

#include <string>

namespace quillon {

struct AboutTexts {
    std::string captionPrefix;
    std::string company;
    std::string slogan;
    std::string version;
    std::string credits;
};

// The maker's home page, opened from the Help menu.
inline constexpr const char *kMakerHomePage = "https://www.quillon.example/";
// The same address as the credits line writes it: short enough that the
// line ends before the about box's picture.
inline constexpr const char *kMakerWebAddress = "quillon.example";

} // namespace quillon
