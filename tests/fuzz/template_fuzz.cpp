// libFuzzer target for templates (prefabs) and scene files, with the game's components registered.
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target template_fuzz
//   ./build/fuzz/tests/fuzz/template_fuzz -max_len=262144 <scratch folder> tests/fuzz/corpus/template
//
// Any text must parse as a template or fail with TemplateError. A template builds its tree (the
// root kept inactive, so no game component starts) or fails with TemplateError leaving nothing
// behind, and a built tree copies. The same text as a scene file is checked before anything is
// built: it loads, or it fails with a log line and the current scene stays.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/manager/StoredRecord.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/core/Scene.h"
#include "host/json/Json.h"
#include "host/scene/SceneManager.h"
#include "host/scene/Template.h"

namespace {

using Host::Json::OrderedJson;

struct Setup {
    Setup() {
        Host::Log::SetConsoleEnabled(false);
        dir = std::filesystem::temp_directory_path() / ("ironvale-template-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "Scenes");
        Host::Paths::SetAssetsDir(dir);
        // Uses the game library, whose components register themselves when it loads.
        (void)Ironvale::Manager::StoredRecord::BackupKey("none");
    }
    std::filesystem::path dir;
    Host::HeadlessDriver driver;
};

size_t ObjectCount() {
    return Host::Runtime::Current().ActiveScene()->ObjectCount();
}

// The objects of the text, each kept inactive: their components are built and bound, never started.
void Deactivate(OrderedJson& object) {
    if (object.is_object()) object["active"] = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto json = Host::Json::TryParse(text);

    // As a template.
    std::shared_ptr<const Host::Template> parsed;
    try {
        parsed = Host::Template::Parse("Prefabs/Fuzz", text);
    } catch (const Host::TemplateError&) {
    }
    if (parsed && json) {
        Deactivate(*json);
        const auto inactive = Host::Template::Parse("Prefabs/Fuzz", Host::Json::Dump(*json));
        const size_t before = ObjectCount();
        Host::GameObject* root = nullptr;
        try {
            root = Host::Instantiate(*inactive);
        } catch (const Host::TemplateError&) {
            if (ObjectCount() != before) std::abort();  // a failed build leaves nothing behind
        }
        if (root) {
            Host::GameObject* copy = Host::Instantiate(root);
            if (!copy) std::abort();
            Host::DestroyImmediate(copy);
            Host::DestroyImmediate(root);
        }
    }

    // As a scene file, its root objects kept inactive.
    if (json && json->is_object())
        if (auto objects = json->find("objects"); objects != json->end() && objects->is_array())
            for (auto& object : *objects) Deactivate(object);
    std::ofstream(setup.dir / "Scenes/Fuzz.json", std::ios::binary | std::ios::trunc)
        << (json ? Host::Json::Dump(*json) : text);
    const std::string scene = Host::SceneManager::ActiveSceneName();
    if (!Host::SceneManager::LoadSceneNow("Fuzz") && Host::SceneManager::ActiveSceneName() != scene) {
        // A file that fails its check leaves the scene; one that fails while building empties it.
        if (ObjectCount() != 0) std::abort();
    }
    return 0;
}
