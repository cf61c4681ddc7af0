#include "desktop/platform/WindowFonts.h"

#include <QStringList>

namespace quillon {

namespace {

QFont NamedFont(const char *family, int pixels, QFont::StyleHint hint) {
    QFont font(QString::fromLatin1(family));
    // Only the named face: no other family is tried before the style hint's
    // last resort, which a missing font package leaves.
    font.setFamilies(QStringList{QString::fromLatin1(family)});
    font.setPixelSize(pixels);
    font.setStyleHint(hint);
    // Hinted up and down only, as the layouts were measured: full hinting,
    // which a user's font settings may ask for, rounds every glyph's width
    // and makes a caption a pixel wider than its place.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

} // namespace

QFont SansFont(int pixels, FontStyle style) {
    QFont font = NamedFont(kSansFamily, pixels, QFont::SansSerif);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    return font;
}

QFont MonoFont(int pixels) {
    QFont font = NamedFont(kMonoFamily, pixels, QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

} // namespace quillon
