// libFuzzer target for text measuring, layout and drawing with the installed fonts (the main font
// and its fallbacks for scripts it lacks).
//
// Build with the "fuzz" preset, which builds every *_fuzz.cpp with clang and -fsanitize=fuzzer:
//   cmake --preset fuzz && cmake --build --preset fuzz --target text_layout_fuzz
//   mkdir -p build/fuzz/corpus/text_layout
//   ./build/fuzz/tests/fuzz/text_layout_fuzz -max_total_time=60 build/fuzz/corpus/text_layout \
//       tests/fuzz/corpus/text_layout
//
// The first bytes pick the size (odd ones too: zero, negative, not a number, huge), style,
// alignment, wrapping, box and transform; the rest is the text, valid UTF-8 or not, cut into spans
// with an inline icon between them. Layout must stay inside numbers that make sense for the box,
// and drawing must touch no memory it does not own.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Log.h"
#include "host/render/BuiltinSprites.h"
#include "host/render/Font.h"
#include "host/render/SdlRenderer.h"
#include "host/render/TextLayout.h"

using namespace Host;
using namespace Host::Render;

namespace {

float SizeFrom(uint8_t b) {
    switch (b) {
        case 0:
            return 0;
        case 1:
            return -12;
        case 2:
            return std::numeric_limits<float>::quiet_NaN();
        case 3:
            return std::numeric_limits<float>::infinity();
        case 4:
            return 5000;
        case 5:
            return 0.3f;
        default:
            return 4 + static_cast<float>(b - 6) * 0.5f;  // 4 to 128.5 px by halves
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    static OffscreenRenderer renderer(640, 360);
    static auto icon = MakeBuiltinSprite(BuiltinSpriteNames().front());
    if (size < 6) return 0;

    TextSettings s;
    s.fontSize = SizeFrom(data[0]);
    s.style = data[1] & 1 ? FontStyle::Bold : FontStyle::Normal;
    s.wrap = data[1] & 2;
    s.lineSpacing = 0.5f + static_cast<float>(data[1] >> 4) * 0.1f;
    s.alignment = static_cast<TextAnchor>(data[2] % 9);
    Vector2 box{static_cast<float>(data[3]) * 4, static_cast<float>(data[4]) * 2};
    const uint8_t shape = data[5];
    std::string_view text(reinterpret_cast<const char*>(data + 6), size - 6);

    // Spans cut at the byte 0x01, an icon between each two.
    std::vector<TextSpan> spans;
    for (size_t at = 0;;) {
        size_t cut = text.find('\x01', at);
        spans.push_back(
            {std::string(text.substr(at, cut == std::string_view::npos ? cut : cut - at)), nullptr});
        if (cut == std::string_view::npos) break;
        spans.push_back({{}, icon});
        at = cut + 1;
    }

    TextLayout layout = LayoutText(spans, s, box);
    if (std::isfinite(s.fontSize) && s.fontSize > 0) {
        if (layout.lineCount < 1 || !std::isfinite(layout.width) || !std::isfinite(layout.height))
            std::abort();
        for (auto& run : layout.runs)
            if (!std::isfinite(run.x) || !std::isfinite(run.y) || run.width < -0.01f) std::abort();
    }
    (void)Fonts::Measure(text, s.fontSize, s.style);

    renderer.BeginFrame(Color::Black());
    // Screen space, scaled, or turned (the path that stretches the line's texture).
    if (shape & 1)
        renderer.PushTransform(
            Affine2::Scale(0.25f + static_cast<float>(shape >> 4), 0.25f + static_cast<float>(shape >> 4)));
    if (shape & 2) renderer.PushTransform(Affine2::Rotate(static_cast<float>(shape) * 7));
    renderer.DrawTextLayout(layout, {20, 20, box.x, box.y}, Color{1, 1, 1, 1});
    renderer.DrawText(text.substr(0, 256), {320, 180}, s.fontSize, Color::White(),
                      static_cast<TextAnchor>(shape % 9), s.style);
    renderer.EndFrame();
    return 0;
}
