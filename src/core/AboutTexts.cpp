/*
 * Defines five global strings, each empty until something assigns it.
 */
#include "core/AboutTexts.h"

namespace quillon {

std::string CaptionPrefix;
std::string AboutCompany;
std::string AboutSlogan;
std::string AboutVersion;
std::string AboutCredits;

} // namespace quillon
