#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/Math.h"

namespace Host {

class GameObject;
class Transform;

/// A template file that does not parse, names an unknown component or field, or gives a field a
/// value of the wrong kind. The message names the file, the object path and the field.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An object tree described in JSON (a prefab): the definition, never a live object.
///
/// Object form (every key optional):
///   { "name": "Root", "tag": "Untagged", "layer": 0, "active": true,
///     "position": [x, y, z], "rotation": degrees, "scale": [x, y, z],
///     "transform": { "type": "RectTransform", ...fields },
///     "components": [ { "type": "Registered name", "enabled": true, ...fields } ],
///     "children": [ object, ... ],
///     "template": "Prefabs/Other"   (an instance of another template; this object's keys override
///                                    its root's name, placement and active flag, and
///                                    "fields": { "Type": { ...fields } } overrides its root's components) }
/// Reference fields hold a path relative to the template's root: "." the root, "A/B" a descendant.
class Template {
public:
    /// Parses and checks every component type and field name; throws TemplateError.
    static std::shared_ptr<const Template> Parse(std::string path, const std::string& text);

    const std::string& path() const { return path_; }
    const nlohmann::ordered_json& root() const { return root_; }

private:
    Template(std::string path, nlohmann::ordered_json root) : path_(std::move(path)), root_(std::move(root)) {}

    std::string path_;
    nlohmann::ordered_json root_;
};

/// Resources under the assets folder, by the resource paths the game uses ("Prefabs/Dialog/X",
/// "Configs/Y"): templates are "<path>.json"; texts are the file itself or "<path>.json"/".txt".
class Resources {
public:
    /// The template at `path`, parsed once and cached; null with one log line when it is missing
    /// or invalid (the error is logged, never thrown).
    static std::shared_ptr<const Template> LoadTemplate(const std::string& path);
    /// Like LoadTemplate but throws TemplateError (tests and tools that want the message).
    static std::shared_ptr<const Template> LoadTemplateOrThrow(const std::string& path);
    /// The text resource at `path`, or nothing when absent.
    static std::optional<std::string> LoadText(const std::string& path);
    /// Forgets cached templates (tests that write files).
    static void ClearCache();
    /// The file that a resource path maps to for `extension` (".json").
    static std::string FilePath(const std::string& path, const std::string& extension);
};

/// Builds the template's tree: fields bound, references resolved, then Awake and OnEnable in tree
/// order (for an active root). With a parent the root's placement is local to it. Throws
/// TemplateError and leaves nothing behind when any field fails. May be called from any lifecycle call.
GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
GameObject* Instantiate(const Template& t, Vector3 position, float rotation = 0, Transform* parent = nullptr);
/// Copies a live object with its subtree; references into the subtree point into the copy, others
/// stay. Components without a registered type are left out of the copy with a log line.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);

namespace Detail {
/// Builds the objects of a scene file: each entry of `objects` becomes a root object; references
/// resolve by paths whose first segment names a root object.
std::vector<GameObject*> InstantiateScene(const std::string& file, const nlohmann::ordered_json& objects);
/// Checks names only (component types and fields), for Template::Parse and scene files.
void Validate(const std::string& file, const nlohmann::ordered_json& object, const std::string& objectPath);
}  // namespace Detail

}  // namespace Host
