/*
 * Converts lengths using the current pixel height or density of the screen, read anew on each
 * call, and measures text by decoding UTF-8 and adding up glyph advances.
 */
#include "game/utils/ScreenUtils.h"

#include "host/render/Font.h"
#include "host/render/Screen.h"
#include "host/ui/Text.h"

// On a screen 1200 pixels high, 300 pixels are 600 / 1200 * 300 = 150 units.
float ScreenUtils::ConvertPixelsToUnit(float pixels) { return kScreenHeightUnits / PhysicSreenHeight() * pixels; }

float ScreenUtils::ConvertUnitToPixels(float unit) { return PhysicSreenHeight() / kScreenHeightUnits * unit; }

float ScreenUtils::ConvertPixelsToDp(float pixels) {
    float dpi = Host::Render::Screen::dpi();
    return dpi > 0 ? pixels / (dpi / 160.0f) : pixels;
}

float ScreenUtils::PhysicScreenWidth() { return Host::Render::Screen::width(); }

float ScreenUtils::PhysicSreenHeight() { return Host::Render::Screen::height(); }

namespace {

// The next code point of UTF-8 text; a broken sequence gives U+FFFD and moves on one byte.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte's high bits give the number of bytes that follow; a stray continuation byte
    // matches none and gets -1.
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the lead byte's payload bits: for E2 82 AC extra is 2, the mask is 0x0F, and the loop
    // takes cp from 2 to 0x82 to 0x20AC.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += extra + 1;
    return cp;
}

}  // namespace

float ScreenUtils::GetSizeOfWord(const Host::UI::Text& text, std::string_view word) {
    float total = 0;
    for (size_t i = 0; i < word.size();)
        total += Host::Render::Fonts::GlyphAdvance(NextCodePoint(word, i), static_cast<float>(text.fontSize()),
                                                  text.fontStyle());
    return total;
}
