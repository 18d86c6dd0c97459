#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/core/Math.h"
#include "host/render/Font.h"
#include "host/render/Sprite.h"

namespace Host::Render {

/// Where a block of text sits in its box.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

/// A piece of text or an inline icon; exactly one of the two is set.
struct TextSpan {
    std::string text;
    std::shared_ptr<const Sprite> sprite;
};

struct TextSettings {
    float fontSize = 24;
    FontStyle style = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Breaks lines at spaces to fit the box width; "\n" always breaks.
    bool wrap = true;
    /// Line advance as a multiple of the font's line height.
    float lineSpacing = 1;
};

/// One positioned piece: x, y is its top-left corner relative to the box's top-left, y downwards.
struct TextRun {
    std::string text;
    std::shared_ptr<const Sprite> sprite;
    float x = 0, y = 0, width = 0, height = 0;
};

/// A block of text broken into lines and aligned in a box; what the renderer draws.
struct TextLayout {
    std::vector<TextRun> runs;
    float fontSize = 0;
    FontStyle style = FontStyle::Normal;
    /// Size of the text itself (widest line, all lines).
    float width = 0, height = 0;
    int lineCount = 0;
    /// True when the text is wider or taller than the box.
    bool overflows = false;
};

/// Breaks and aligns `spans` in a box of `boxSize` canvas units. Inline icons are one font size
/// high, keep their aspect and sit on the line like a word.
TextLayout LayoutText(const std::vector<TextSpan>& spans, const TextSettings& settings, Vector2 boxSize);

/// Plain text in one span.
inline TextLayout LayoutText(const std::string& text, const TextSettings& settings, Vector2 boxSize) {
    return LayoutText(std::vector<TextSpan>{TextSpan{text, nullptr}}, settings, boxSize);
}

}  // namespace Host::Render

template <>
struct Host::EnumNames<Host::Render::TextAnchor> {
    using A = Host::Render::TextAnchor;
    static constexpr std::pair<A, const char*> values[] = {
        {A::UpperLeft, "UpperLeft"},   {A::UpperCenter, "UpperCenter"},   {A::UpperRight, "UpperRight"},
        {A::MiddleLeft, "MiddleLeft"}, {A::MiddleCenter, "MiddleCenter"}, {A::MiddleRight, "MiddleRight"},
        {A::LowerLeft, "LowerLeft"},   {A::LowerCenter, "LowerCenter"},   {A::LowerRight, "LowerRight"}};
};

template <>
struct Host::EnumNames<Host::Render::FontStyle> {
    static constexpr std::pair<Host::Render::FontStyle, const char*> values[] = {
        {Host::Render::FontStyle::Normal, "Normal"}, {Host::Render::FontStyle::Bold, "Bold"}};
};
