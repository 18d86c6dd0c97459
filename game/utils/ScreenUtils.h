#pragma once

#include <string_view>

namespace Host::UI {
class Text;
}

/// Conversions between screen pixels, world units (the screen is 600 units high, whatever its
/// pixel height) and density-independent points (one pixel at 160 dpi).
class ScreenUtils {
public:
    static constexpr float kScreenHeightUnits = 600;

    static float ConvertPixelsToUnit(float pixels);
    static float ConvertUnitToPixels(float unit);
    /// `pixels` unchanged when the screen reports no density.
    static float ConvertPixelsToDp(float pixels);
    static float PhysicScreenWidth();
    static float PhysicSreenHeight();
    /// The width of `word` in the font and size of `text`: the sum of its characters' advances.
    static float GetSizeOfWord(const Host::UI::Text& text, std::string_view word);
};
