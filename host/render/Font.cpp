#include "host/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <tuple>
#include <unordered_map>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "host/core/Log.h"
#include "host/core/Utf8.h"

namespace Host::Render {
namespace {

// Rasterised lines kept: so many, and so many bytes of pixels.
constexpr size_t kRasterCacheSize = 768;
constexpr size_t kRasterCacheBytes = size_t{64} << 20;
// The widest line drawn, in pixels: the software rasteriser misreads wider textures (a fuzzed
// line of 8007 px crashed it), and no screen shows more.
constexpr int kMaxLineWidth = 4096;

struct Raster {
    std::shared_ptr<const Texture> texture;
    int top = 0;
};

struct FontState {
    bool initTried = false;
    bool ttfReady = false;
    std::vector<std::string> files[2] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
         "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
         "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
         "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
         "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
         "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"}};
    // Open fonts by (style, file index, pixel size); null entries mark files that failed.
    std::map<std::tuple<int, int, int>, TTF_Font*> open;
    std::map<std::string, bool> loggedMissing;

    // Rasterised lines, least recently used last.
    using Key = std::tuple<std::string, int, int>;
    std::list<std::pair<Key, Raster>> lru;
    std::map<Key, decltype(lru)::iterator> index;
    size_t bytes = 0;

    // Fonts hold files and library memory: closed when the process ends.
    ~FontState() {
        for (auto& [key, font] : open)
            if (font) TTF_CloseFont(font);
        if (ttfReady) TTF_Quit();
    }
};

FontState& State() {
    static FontState s;
    return s;
}

bool EnsureTtf() {
    auto& s = State();
    if (!s.initTried) {
        s.initTried = true;
        s.ttfReady = TTF_WasInit() || TTF_Init() == 0;
        if (!s.ttfReady) Log::Errorf("[Fonts] the font library did not start: {}", TTF_GetError());
    }
    return s.ttfReady;
}

int StyleIndex(FontStyle style) { return style == FontStyle::Bold ? 1 : 0; }

/// The font of file `fileIndex` of the style at `px`, or null when that file cannot be opened.
TTF_Font* OpenFont(int style, int fileIndex, int px) {
    if (!EnsureTtf()) return nullptr;
    auto& s = State();
    px = std::clamp(px, 1, Fonts::kMaxPixelSize);
    auto key = std::make_tuple(style, fileIndex, px);
    auto it = s.open.find(key);
    if (it != s.open.end()) return it->second;
    const std::string& file = s.files[style][fileIndex];
    TTF_Font* font = nullptr;
    if (std::filesystem::exists(file)) {
        font = TTF_OpenFont(file.c_str(), px);
        if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        // A fallback with no bold face of its own is emboldened, so bold labels stay bold in every script.
        if (font && style == 1 && fileIndex > 0 && file.find("Bold") == std::string::npos)
            TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    if (!font && fileIndex == 0 && !s.loggedMissing[file]) {
        s.loggedMissing[file] = true;
        Log::Errorf("[Fonts] cannot open the font '{}'; texts will not show", file);
    }
    s.open[key] = font;
    return font;
}

/// Runs of text that one font file covers, so characters a font lacks come from a fallback.
struct FontRun {
    int fileIndex;
    std::string text;
};

std::vector<FontRun> SplitByFont(std::string_view text, int style, int px) {
    std::vector<FontRun> runs;
    auto& files = State().files[style];
    size_t i = 0;
    while (i < text.size()) {
        size_t start = i;
        char32_t cp = Host::NextCodePoint(text, i);
        int chosen = 0;
        if (cp >= 0x80) {
            for (int f = 0; f < static_cast<int>(files.size()); ++f) {
                TTF_Font* font = OpenFont(style, f, px);
                if (font && TTF_GlyphIsProvided32(font, cp)) {
                    chosen = f;
                    break;
                }
            }
        }
        if (runs.empty() || runs.back().fileIndex != chosen) runs.push_back({chosen, {}});
        runs.back().text.append(text.substr(start, i - start));
    }
    return runs;
}

size_t ImageBytes(const Texture& t) { return static_cast<size_t>(t.width()) * t.height() * 4; }

int PixelSize(float size) {
    if (!(size >= 1)) return 1;  // also NaN
    if (size >= static_cast<float>(Fonts::kMaxPixelSize)) return Fonts::kMaxPixelSize;
    return static_cast<int>(std::lround(size));
}

/// The longest start of `text`, cut between code points, that `font` draws within `room` pixels.
std::string FitWidth(TTF_Font* font, const std::string& text, int room) {
    if (room <= 0) return {};
    auto fits = [&](const std::string& t) {
        int w = 0, h = 0;
        return TTF_SizeUTF8(font, t.c_str(), &w, &h) == 0 && w <= room;
    };
    if (fits(text)) return text;
    size_t lo = 0, hi = text.size();  // the start of length lo fits, that of length hi does not
    while (hi - lo > 1) {
        size_t mid = lo + (hi - lo) / 2, cut = mid;
        while (cut > lo && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        if (cut > lo) mid = cut;
        if (fits(text.substr(0, mid)))
            lo = mid;
        else
            hi = mid;
    }
    return text.substr(0, lo);
}

}  // namespace

bool Fonts::Available() { return OpenFont(0, 0, 16) != nullptr; }

float Fonts::Measure(std::string_view text, float size, FontStyle style) {
    if (text.empty()) return 0;
    int st = StyleIndex(style), px = PixelSize(size);
    float total = 0;
    for (auto& run : SplitByFont(text, st, px)) {
        TTF_Font* font = OpenFont(st, run.fileIndex, px);
        if (!font) font = OpenFont(st, 0, px);
        if (!font) return 0;
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, run.text.c_str(), &w, &h) == 0) total += static_cast<float>(w);
    }
    // Sizes between whole pixels scale the nearest whole size.
    return total * (size / static_cast<float>(px));
}

float Fonts::GlyphAdvance(char32_t ch, float size, FontStyle style) {
    int st = StyleIndex(style), px = PixelSize(size);
    auto& files = State().files[st];
    for (int f = 0; f < static_cast<int>(files.size()); ++f) {
        TTF_Font* font = OpenFont(st, f, px);
        if (!font || !TTF_GlyphIsProvided32(font, ch)) continue;
        int minx, maxx, miny, maxy, advance = 0;
        if (TTF_GlyphMetrics32(font, ch, &minx, &maxx, &miny, &maxy, &advance) == 0)
            return static_cast<float>(advance) * (size / static_cast<float>(px));
    }
    return 0;
}

FontMetrics Fonts::Metrics(float size, FontStyle style) {
    int px = PixelSize(size);
    TTF_Font* font = OpenFont(StyleIndex(style), 0, px);
    if (!font) return {};
    float k = size / static_cast<float>(px);
    return {TTF_FontAscent(font) * k, -TTF_FontDescent(font) * k, TTF_FontLineSkip(font) * k};
}

std::shared_ptr<const Texture> Fonts::Rasterize(std::string_view text, int pixelSize, FontStyle style,
                                                int* top) {
    if (top) *top = 0;
    if (text.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto& s = State();
    FontState::Key key{std::string(text), pixelSize, StyleIndex(style)};
    if (auto it = s.index.find(key); it != s.index.end()) {
        s.lru.splice(s.lru.begin(), s.lru, it->second);
        if (top) *top = it->second->second.top;
        return it->second->second.texture;
    }
    int st = StyleIndex(style);
    TTF_Font* main = OpenFont(st, 0, pixelSize);
    if (!main) return nullptr;
    int ascent = TTF_FontAscent(main);

    // Each run is drawn by its own font onto one line, aligned on the main font's baseline. A
    // fallback may stand taller than the main font, above its top or below its bottom: the image
    // grows to hold every piece, and `top` tells how far it reaches above.
    struct Piece {
        SDL_Surface* surface;
        int x, y;
    };
    std::vector<Piece> pieces;
    int penX = 0, minY = 0, maxY = TTF_FontHeight(main);
    for (auto& run : SplitByFont(text, st, pixelSize)) {
        TTF_Font* font = OpenFont(st, run.fileIndex, pixelSize);
        if (!font) font = main;
        std::string fitted = FitWidth(font, run.text, kMaxLineWidth - penX);
        if (fitted.empty()) break;
        SDL_Surface* surf = TTF_RenderUTF8_Blended(font, fitted.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surf) continue;
        int y = ascent - TTF_FontAscent(font);
        pieces.push_back({surf, penX, y});
        minY = std::min(minY, y);
        maxY = std::max(maxY, y + surf->h);
        penX += surf->w;
        if (fitted.size() < run.text.size()) break;
    }
    if (pieces.empty()) return nullptr;

    auto texture = std::make_shared<Texture>(std::min(penX, kMaxLineWidth), maxY - minY);
    const int tw = texture->width(), th = texture->height();
    uint8_t* dst = texture->MutablePixels();
    for (auto& p : pieces) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(p.surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(p.surface);
        if (!rgba) continue;
        SDL_LockSurface(rgba);
        // Only the part of the piece inside the image, on every edge.
        int px = p.x, py = p.y - minY;
        int x0 = std::max(0, -px), x1 = std::min(rgba->w, tw - px);
        int y0 = std::max(0, -py), y1 = std::min(rgba->h, th - py);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* src =
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
            uint8_t* row = dst + (static_cast<size_t>(py + y) * tw + px) * 4;
            for (int x = x0; x < x1; ++x) {
                // Keep white and take coverage as alpha; the vertex colour tints it.
                uint8_t a = src[x * 4 + 3];
                uint8_t* d = row + x * 4;
                d[0] = d[1] = d[2] = 255;
                d[3] = std::max(d[3], a);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }

    s.lru.emplace_front(key, Raster{texture, -minY});
    s.index[key] = s.lru.begin();
    s.bytes += ImageBytes(*texture);
    while (s.lru.size() > 1 && (s.lru.size() > kRasterCacheSize || s.bytes > kRasterCacheBytes)) {
        s.bytes -= ImageBytes(*s.lru.back().second.texture);
        s.index.erase(s.lru.back().first);
        s.lru.pop_back();
    }
    if (top) *top = -minY;
    return texture;
}

void Fonts::SetFontFiles(std::vector<std::string> regular, std::vector<std::string> bold) {
    Shutdown();
    auto& s = State();
    s.files[0] = std::move(regular);
    s.files[1] = std::move(bold);
    s.loggedMissing.clear();
}

std::vector<std::string> Fonts::FontFiles(FontStyle style) { return State().files[StyleIndex(style)]; }

void Fonts::Shutdown() {
    auto& s = State();
    for (auto& [key, font] : s.open)
        if (font) TTF_CloseFont(font);
    s.open.clear();
    s.lru.clear();
    s.index.clear();
    s.bytes = 0;
}

}  // namespace Host::Render
