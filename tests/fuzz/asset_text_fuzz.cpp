// libFuzzer target for the JSON assets read at run time besides templates, skeletons and trees: a
// text catalogue (assets/Localization/<lang>.json), a sprite's slicing data (assets/<path>.json)
// and a shipped table (assets/Configs/<name>.json, minified, then read as the shop table).
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target asset_text_fuzz
//   ./build/fuzz/tests/fuzz/asset_text_fuzz -max_len=262144 <scratch folder> tests/fuzz/corpus/asset_text
//
// A catalogue that reads serves each of its texts as written; a sprite always loads, with borders
// and a scale that are finite, borders at least 0 and a scale above 0; a shipped table minifies to
// the same JSON or fails with its path named, and the shop table reads or raises its error.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "game/manager/DefaultStoreManager.h"
#include "game/manager/ServiceUtils.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/i18n/Catalogue.h"
#include "host/json/Json.h"
#include "host/render/Sprite.h"
#include "host/render/Texture.h"

namespace {

struct Setup {
    Setup() {
        Host::Log::SetConsoleEnabled(false);
        dir =
            std::filesystem::temp_directory_path() / ("ironvale-asset-text-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "Localization");
        std::filesystem::create_directories(dir / "Configs");
        Host::Paths::SetAssetsDir(dir);
        if (!Host::Render::Texture(4, 4).SavePng(dir / "Fuzz.png")) std::abort();
    }
    std::filesystem::path dir;
};

void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

bool Finite(float v) {
    return std::isfinite(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto json = Host::Json::TryParse(text);

    // A text catalogue.
    Write(setup.dir / "Localization/fz.json", text);
    Host::I18n::Catalogue::Reset();
    (void)Host::I18n::Catalogue::Get("play", "fz");
    if (json && json->is_object())
        for (auto it = json->begin(); it != json->end(); ++it)
            if (it.value().is_string() &&
                Host::I18n::Catalogue::Get(it.key(), "fz") != it.value().get<std::string>())
                std::abort();

    // A sprite's slicing data.
    Write(setup.dir / "Fuzz.json", text);
    Host::Render::Sprites::Clear();
    const auto sprite = Host::Render::Sprites::Load("Fuzz");
    if (!sprite) std::abort();
    for (float border : {sprite->borderLeft, sprite->borderBottom, sprite->borderRight, sprite->borderTop})
        if (!Finite(border) || border < 0) std::abort();
    if (!Finite(sprite->pixelsPerUnit) || sprite->pixelsPerUnit <= 0) std::abort();

    // A shipped table.
    Write(setup.dir / "Configs/Fuzz.json", text);
    std::string minified;
    try {
        minified = Ironvale::Manager::ServiceUtils::GetMinifyJsonFromFile("Configs/Fuzz");
    } catch (const std::runtime_error& error) {
        if (std::string(error.what()).find("Configs/Fuzz") == std::string::npos) std::abort();
        return 0;
    }
    if (!json || Host::Json::Parse(minified) != *json) std::abort();
    try {
        (void)Ironvale::Manager::DefaultStoreManager::IAPConfig::Parse(minified);
    } catch (const std::exception&) {
    }
    return 0;
}
