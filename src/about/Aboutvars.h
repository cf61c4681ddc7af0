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

// The maker's home page, opened from the Help menu and named in the credits.
inline constexpr const char *kMakerHomePage = "https://www.quillon.example/";

} // namespace quillon
