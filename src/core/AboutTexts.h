// The about variables: texts the about box shows. CaptionPrefix is also the
// prefix of every caption the main window sets.
#pragma once

#include <string>

namespace quillon {

extern std::string CaptionPrefix;
extern std::string AboutCompany;
extern std::string AboutSlogan;
extern std::string AboutVersion;
extern std::string AboutCredits;

// The maker's home page, opened from the Help menu.
inline constexpr const char *kMakerHomePage = "https://www.quillon.example/";
// The same address as the credits line writes it: short enough that the
// line ends before the about box's picture.
inline constexpr const char *kMakerWebAddress = "quillon.example";

} // namespace quillon
