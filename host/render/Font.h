#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/Texture.h"

namespace Host::Render {

enum class FontStyle { Normal, Bold };

/// Vertical measures of a font at one size, in pixels.
struct FontMetrics {
    float ascent = 0;
    float descent = 0;  // positive, below the baseline
    float lineHeight = 0;
};

/// The game's fonts: DejaVu Sans (regular and bold) from the system's font folder, with fallback
/// fonts for scripts it lacks when any are installed. Sizes are in pixels. Measuring works without
/// a window; a missing font file is logged once and texts then measure 0 and draw nothing.
/// Main thread only.
class Fonts {
public:
    /// Larger sizes are measured in proportion and drawn from a line rasterised at this size.
    static constexpr int kMaxPixelSize = 512;

    /// True when the main font could be opened.
    static bool Available();
    /// Width of a single line of UTF-8 text (no line breaks) at `size` pixels.
    static float Measure(std::string_view text, float size, FontStyle style = FontStyle::Normal);
    /// Horizontal advance of one character.
    static float GlyphAdvance(char32_t ch, float size, FontStyle style = FontStyle::Normal);
    static FontMetrics Metrics(float size, FontStyle style = FontStyle::Normal);
    /// The line drawn white with alpha coverage (colour comes from the vertex colour), cached by
    /// text, size and style. Null for empty text or when no font is available. The main font's top
    /// is row `*top` of the image: a fallback font's glyphs may stand taller. A line wider than
    /// the widest texture is cut between characters.
    static std::shared_ptr<const Texture> Rasterize(std::string_view text, int pixelSize, FontStyle style,
                                                    int* top = nullptr);

    /// Replaces the font files (first the main font, then fallbacks); for tests and packaging.
    static void SetFontFiles(std::vector<std::string> regular, std::vector<std::string> bold);
    /// The font files of a style, main font first.
    static std::vector<std::string> FontFiles(FontStyle style);
    /// Closes every font and drops the caches.
    static void Shutdown();
};

}  // namespace Host::Render
