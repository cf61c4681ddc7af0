// The faces the windows' fixed layouts are measured against.
//
// Every place and width in the four windows was laid out for a classic
// 8-point dialog face, Arial and Courier New. They are asked for by name, as
// Liberation Sans (Arial's widths) and Liberation Mono (Courier New's), at
// pixel sizes, so neither the machine's font guess nor its screen resolution
// decides whether a caption fits its control. The package depends on the
// fonts; the build scripts install them.
#pragma once

#include <QFont>

namespace quillon {

inline constexpr const char *kSansFamily = "Liberation Sans";
inline constexpr const char *kMonoFamily = "Liberation Mono";

// The dialog face, 8 points on the screens the layouts were made for.
inline constexpr int kDialogFontPixels = 11;

struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

QFont SansFont(int pixels, FontStyle style = {});
QFont MonoFont(int pixels);
inline QFont DialogFont() {
    return SansFont(kDialogFontPixels);
}

} // namespace quillon
