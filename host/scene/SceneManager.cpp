/*
 * Turns a scene's JSON file into live objects in the active scene. LoadSceneNow works in a fixed
 * order: read the text, parse it, check it, reset the active scene, build, then raise SceneLoaded.
 * LoadSceneAsync only postpones that same call to the next frame. A file that fails the checks
 * leaves the current scene alone, but a failure during the build comes after the old scene has
 * been reset.
 */
#include "host/scene/SceneManager.h"

#include <filesystem>

#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/core/Scene.h"
#include "host/json/Json.h"
#include "host/scene/Template.h"

namespace Host {
namespace {

std::string SceneFile(const std::string& name) { return Resources::FilePath("Scenes/" + name, ".json"); }

}  // namespace

Event<const std::string&>& SceneManager::SceneLoaded() {
    static Event<const std::string&> event;
    return event;
}

bool SceneManager::Exists(const std::string& name) { return std::filesystem::exists(SceneFile(name)); }

const std::string& SceneManager::ActiveSceneName() { return Runtime::Current().ActiveScene()->name(); }

bool SceneManager::LoadSceneNow(const std::string& name) {
    auto text = Resources::LoadText("Scenes/" + name + ".json");
    if (!text) {
        Log::Errorf("[SceneManager] no scene named '{}' ({})", name, SceneFile(name));
        return false;
    }
    // Declared outside the try because the same parsed document is checked first and built from
    // after the reset.
    nlohmann::ordered_json doc;
    std::string file = "Scenes/" + name + ".json";
    try {
        doc = Host::Json::Parse(*text);
        if (!doc.is_object()) throw TemplateError(file + ": a scene file must be a JSON object");
        // Check the whole file before the current scene is torn down.
        const auto& objects = doc.contains("objects") ? doc["objects"] : nlohmann::ordered_json::array();
        // A file without "objects" passes with an empty list and loads as an empty scene.
        if (!objects.is_array()) throw TemplateError(file + ": \"objects\" must be an array");
        for (size_t i = 0; i < objects.size(); ++i) Detail::Validate(file, objects[i], "#" + std::to_string(i));
    } catch (const Host::Json::ParseError& e) {
        Log::Errorf("[SceneManager] {}: not valid JSON: {}", file, e.what());
        return false;
    } catch (const TemplateError& e) {
        Log::Errorf("[SceneManager] {}", e.what());
        return false;
    }
    Runtime& rt = Runtime::Current();
    rt.ResetActiveScene(name);
    try {
        Detail::InstantiateScene(file, doc.contains("objects") ? doc["objects"] : nlohmann::ordered_json::array());
    } catch (const TemplateError& e) {
        // Values of the wrong kind only show while building; the scene stays empty.
        Log::Errorf("[SceneManager] {}", e.what());
        return false;
    }
    SceneLoaded().Invoke(name);
    return true;
}

void SceneManager::LoadSceneAsync(const std::string& name, std::function<void(bool)> done) {
    // Name and callback are captured by value because the caller's arguments may be gone by the
    // next frame. SceneLoaded listeners run inside LoadSceneNow, so they hear of the scene before
    // `done` does.
    Runtime::Current().RunNextFrame([name, done = std::move(done)] {
        bool ok = LoadSceneNow(name);
        if (done) done(ok);
    });
}

}  // namespace Host
