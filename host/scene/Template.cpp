/*
 * Turns JSON object descriptions into live object trees, and live trees back into JSON so that
 * they can be copied. Validate checks the names first; a Builder then creates the objects
 * recursively, binding component fields as it goes and leaving references until the tree exists.
 * Finish and InstantiateScene wrap this in a lifecycle suspension, so objects are activated only
 * after the whole build succeeded and are destroyed again if it throws. Parsed templates sit in
 * one process-wide cache keyed by resource path. Field values are read only while building, so a
 * description that passed Validate can still fail.
 */
#include "host/scene/Template.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/json/Json.h"
#include "host/scene/ComponentRegistry.h"

namespace Host {
namespace {

using JsonValue = nlohmann::ordered_json;

// Validate rejects any object key outside this set, so a new key must be added here as well as
// read in Build or BuildNested.
const std::set<std::string, std::less<>> kObjectKeys = {"name",       "tag",      "layer",    "active",
                                                        "position",   "rotation", "scale",    "transform",
                                                        "components", "children", "template", "fields"};

/// The object's "name" when it is a string; `fallback` otherwise (Validate reports a bad one).
std::string NameOr(const JsonValue& o, const std::string& fallback) {
    if (o.is_object()) {
        auto it = o.find("name");
        if (it != o.end() && it->is_string()) return it->get<std::string>();
    }
    return fallback;
}

// Being [[noreturn]], this lets callers use a pointer right after `if (!p) Fail(...)` without a
// return of their own.
[[noreturn]] void Fail(const std::string& file, const std::string& objectPath, const std::string& what) {
    throw TemplateError(file + ": object '" + objectPath + "': " + what);
}

// Extends the path used in error messages: under "Root", a child named "Arm" gives "Root/Arm", and
// an unnamed third child gives "Root/#2", since the index counts from 0.
std::string ChildPath(const std::string& parentPath, const JsonValue& child, size_t index) {
    std::string name = child.is_object() && child.contains("name") && child["name"].is_string()
                           ? child["name"].get<std::string>()
                           : "#" + std::to_string(index);
    return parentPath + "/" + name;
}

// Walks down one path segment at a time and gives null as soon as a segment has no match.
// "#2/Hand" takes the child at index 2, then its child named "Hand". Empty segments and "." stay
// where they are, so "" and "." both return `from`. Since a leading '#' selects by index, a child
// whose own name starts with '#' cannot be reached by name.
GameObject* Descend(GameObject* from, std::string_view path) {
    GameObject* at = from;
    while (at && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (seg.empty() || seg == ".") continue;
        Transform* next = nullptr;
        if (seg[0] == '#') {
            next = at->transform()->GetChild(std::atoi(std::string(seg.substr(1)).c_str()));
        } else {
            // Names need not be unique: the first matching child wins, and one already being
            // destroyed is passed over so that a reference does not bind to it.
            for (Transform* c : at->transform()->children())
                if (!c->gameObject()->IsDestroying() && c->name() == seg) {
                    next = c;
                    break;
                }
        }
        at = next ? next->gameObject() : nullptr;
    }
    return at;
}

// Checks that the type is registered, stands in the right place and knows each field name, but
// does not look at field values; those are checked when ReadInto runs. `needTransform` says
// whether the entry came from "transform" or from a component list.
void ValidateComponent(const std::string& file, const std::string& objectPath, const JsonValue& comp, bool needTransform) {
    if (!comp.is_object()) Fail(file, objectPath, "a component entry must be an object");
    if (!comp.contains("type") || !comp["type"].is_string()) Fail(file, objectPath, "component entry without \"type\"");
    std::string type = comp["type"].get<std::string>();
    const ComponentTypeInfo* info = ComponentRegistry::Find(type);
    if (!info) Fail(file, objectPath, "unknown component type '" + type + "'");
    if (needTransform && !info->isTransform) Fail(file, objectPath, "'" + type + "' is not a transform type");
    if (!needTransform && info->isTransform)
        Fail(file, objectPath, "transform type '" + type + "' belongs under \"transform\"");
    for (auto it = comp.begin(); it != comp.end(); ++it) {
        // These two keys belong to the entry itself, not to the component's registered fields.
        if (it.key() == "type" || it.key() == "enabled") continue;
        if (!info->hasField(it.key())) Fail(file, objectPath, "component '" + type + "': unknown field '" + it.key() + "'");
    }
}

/// Builds one template instance; references resolve against its own root.
class Builder {
public:
    /// With `shared` the references go to that context (a scene's), resolved by its owner.
    explicit Builder(std::string file, BindContext* shared = nullptr)
        : file_(std::move(file)),
          own_([this](std::string_view path) { return Descend(root_, path); }),
          ctx_(shared ? *shared : own_) {}

    // Entry point for a tree that resolves its own references. They run only after the last object
    // is built, so a field may name an object that appears later in the file. Scene objects go
    // through Build instead, because their shared context has to wait for the other roots.
    GameObject* BuildRoot(const JsonValue& object, Transform* parent) {
        Build(object, parent, NameOr(object, "Root"));
        RunDeferred();
        return root_;
    }
    GameObject* root() const { return root_; }

private:
    void RunDeferred() {
        try {
            ctx_.RunDeferred();
        } catch (const FieldError& e) {
            // A deferred reference fails after the recursion has ended, so this message carries
            // the file but no object path.
            throw TemplateError(file_ + ": reference: " + e.what());
        }
    }

    // Hands the JSON to the registered reader and turns both kinds of failure, a FieldError and an
    // exception from the JSON library, into a TemplateError with file, object and component.
    // Callers up the chain therefore need to handle only TemplateError for bad values.
    void ReadInto(Component* c, const ComponentTypeInfo& info, const JsonValue& fields, const std::string& objectPath,
                  BindContext& ctx) {
        try {
            info.read(*c, fields, ctx);
        } catch (const FieldError& e) {
            Fail(file_, objectPath, "component '" + info.name + "': " + e.what());
        } catch (const nlohmann::json::exception& e) {
            Fail(file_, objectPath, "component '" + info.name + "': " + e.what());
        }
    }

    // Writes only the keys that are present. BuildNested depends on this: an instance that gives
    // just "position" keeps the rotation, scale, tag, layer and name that its template set.
    void ApplyPlacement(GameObject* go, const JsonValue& o, const std::string& path) {
        try {
            Transform* t = go->transform();
            BindContext none([](std::string_view) { return nullptr; });
            if (o.contains("position")) t->SetLocalPosition(Detail::ReadVector(o["position"], 2));
            if (o.contains("rotation")) {
                if (!o["rotation"].is_number()) Detail::Expected("a number", o["rotation"]);
                t->SetLocalRotation(o["rotation"].get<float>());
            }
            if (o.contains("scale")) {
                Vector3 s = Detail::ReadVector(o["scale"], 2);
                // A two-number scale leaves depth unscaled: [2, 3] becomes (2, 3, 1).
                if (o["scale"].is_array() && o["scale"].size() == 2) s.z = 1;
                t->SetLocalScale(s);
            }
            if (o.contains("tag")) {
                if (!o["tag"].is_string()) Detail::Expected("a string", o["tag"]);
                go->SetTag(o["tag"].get<std::string>());
            }
            if (o.contains("layer")) {
                if (!o["layer"].is_number_integer()) Detail::Expected("a whole number", o["layer"]);
                go->SetLayer(o["layer"].get<int>());
            }
            if (o.contains("name")) {
                if (!o["name"].is_string()) Detail::Expected("a string", o["name"]);
                go->SetName(o["name"].get<std::string>());
            }
        } catch (const FieldError& e) {
            Fail(file_, path, e.what());
        }
    }

    // Kept apart from ApplyPlacement so that the flag is set last, once components and children
    // are in place.
    void ApplyActive(GameObject* go, const JsonValue& o, const std::string& path) {
        if (!o.contains("active")) return;
        if (!o["active"].is_boolean()) Fail(file_, path, "\"active\": expected a boolean");
        go->SetActive(o["active"].get<bool>());
    }

    // Creates one object and everything below it, in the order placement, transform type,
    // components, children, active flag. An entry with "template" takes the BuildNested route
    // instead. Errors are thrown from any depth without cleaning up here; whoever owns the Builder
    // destroys the tree through root().
    GameObject* Build(const JsonValue& o, Transform* parent, const std::string& path) {
        if (!o.is_object()) Fail(file_, path, "an object entry must be a JSON object");
        if (o.contains("template")) return BuildNested(o, parent, path);

        GameObject* go = GameObject::Create(NameOr(o, "GameObject"), parent);
        // Recorded before anything else can throw, so that a half-built tree can still be found
        // and destroyed. Children find root_ already set and leave it alone.
        if (!root_) root_ = go;
        ApplyPlacement(go, o, path);

        if (o.contains("transform")) {
            const JsonValue& tj = o["transform"];
            ValidateComponent(file_, path, tj, true);
            const ComponentTypeInfo* info = ComponentRegistry::Find(tj["type"].get<std::string>());
            Transform* before = go->transform();
            // The placement is copied out before the new transform type is added and written back
            // through a fresh go->transform(), because adding may put another transform in place
            // of `before`. The fields are read afterwards, so values given under "transform" win
            // over the copied ones.
            Vector3 p = before->localPosition(), s = before->localScale();
            float r = before->localRotation();
            Component* t = info->add(*go);
            go->transform()->SetLocalPosition(p);
            go->transform()->SetLocalRotation(r);
            go->transform()->SetLocalScale(s);
            ReadInto(t, *info, tj, path, ctx_);
        }
        if (o.contains("components")) {
            if (!o["components"].is_array()) Fail(file_, path, "\"components\" must be an array");
            for (const JsonValue& comp : o["components"]) {
                // Scene and template files passed this check already, but Build does not rely on
                // it, since the lines below use "type" and the registry entry unchecked.
                ValidateComponent(file_, path, comp, false);
                const ComponentTypeInfo* info = ComponentRegistry::Find(comp["type"].get<std::string>());
                Component* c = info->add(*go);
                if (!c) Fail(file_, path, "component '" + info->name + "' cannot be made from a template");
                if (comp.contains("enabled")) {
                    if (!comp["enabled"].is_boolean()) Fail(file_, path, "\"enabled\": expected a boolean");
                    c->SetEnabled(comp["enabled"].get<bool>());
                }
                ReadInto(c, *info, comp, path, ctx_);
            }
        }
        if (o.contains("children")) {
            if (!o["children"].is_array()) Fail(file_, path, "\"children\" must be an array");
            size_t i = 0;
            for (const JsonValue& child : o["children"]) {
                Build(child, go->transform(), ChildPath(path, child, i));
                ++i;
            }
        }
        ApplyActive(go, o, path);
        return go;
    }

    // Builds another template in this object's place, then lays this object's own keys over the
    // result. The inner Builder resolves the nested template's references against that template's
    // root, while references in "fields" go through this Builder's context and so are paths in the
    // outer tree or scene.
    GameObject* BuildNested(const JsonValue& o, Transform* parent, const std::string& path) {
        if (!o["template"].is_string()) Fail(file_, path, "\"template\" must be a resource path");
        std::string nestedPath = o["template"].get<std::string>();
        // Counts the length of the chain, not the number of instances: each inner Builder starts
        // from this depth, and it drops again after a finished instance. Siblings therefore add
        // nothing, while a template that contains itself climbs 1, 2, 3 and fails on reaching 17.
        if (++depth_ > 16) Fail(file_, path, "templates nested too deep (a cycle?) at '" + nestedPath + "'");
        std::shared_ptr<const Template> nested;
        try {
            nested = Resources::LoadTemplateOrThrow(nestedPath);
        } catch (const TemplateError& e) {
            Fail(file_, path, std::string("nested template: ") + e.what());
        }
        Builder inner(nested->path());
        inner.depth_ = depth_;
        GameObject* go = nullptr;
        try {
            go = inner.BuildRoot(nested->root(), parent);
        } catch (...) {
            // Until BuildRoot returns, only the inner Builder knows this object. If it was to be
            // the outer root, no other cleanup would find it.
            if (inner.root()) DestroyImmediate(inner.root());
            throw;
        }
        // Applies when the outermost object is itself a template instance, which never passes
        // through the Create branch of Build.
        if (!root_) root_ = go;
        ApplyPlacement(go, o, path);
        if (o.contains("fields")) {
            if (!o["fields"].is_object()) Fail(file_, path, "\"fields\" must be an object of component types");
            for (auto it = o["fields"].begin(); it != o["fields"].end(); ++it) {
                const ComponentTypeInfo* info = ComponentRegistry::Find(it.key());
                if (!info) Fail(file_, path, "unknown component type '" + it.key() + "'");
                Component* target = nullptr;
                // Only components on the instance's root are searched, not those of its
                // descendants. Types are compared by registry entry, and if several components
                // match, the last one receives the fields.
                for (Component* c : go->Components())
                    if (ComponentRegistry::FindFor(*c) == info) target = c;
                if (!target) Fail(file_, path, "the template has no component '" + it.key() + "' to override");
                ReadInto(target, *info, it.value(), path, ctx_);
            }
        }
        ApplyActive(go, o, path);
        --depth_;
        return go;
    }

    std::string file_;
    GameObject* root_ = nullptr;
    // The resolver captures `this` and reads root_ at lookup time, so it works although root_ is
    // still null at construction. It also means a Builder must stay at one address and not be
    // copied or moved.
    BindContext own_;
    // Either own_ or the scene's context, which must outlive the Builder.
    BindContext& ctx_;
    int depth_ = 0;

    // Lets InstantiateScene call the private Build directly and so leave out RunDeferred.
    friend std::vector<GameObject*> Detail::InstantiateScene(const std::string&, const JsonValue&);
};

// `ok` tells a file that cannot be opened from an empty one, since both give an empty string.
// Binary mode keeps the bytes as they are on disk.
std::string ReadFile(const std::string& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::map<std::string, std::shared_ptr<const Template>>& Cache() {
    static std::map<std::string, std::shared_ptr<const Template>> cache;
    return cache;
}

// Runs a build with lifecycle calls held back, so that no component wakes in a half-bound tree. On
// failure the partial tree is destroyed while the suspension still holds, and only then is the
// lifecycle resumed and the error passed on.
GameObject* Finish(std::function<GameObject*(Builder&)> build, const std::string& file) {
    Runtime& rt = Runtime::Current();
    Builder builder(file);
    rt.SuspendLifecycle();
    GameObject* root = nullptr;
    try {
        root = build(builder);
    } catch (...) {
        if (builder.root()) rt.DestroyNow(builder.root());
        rt.ResumeLifecycle();
        throw;
    }
    rt.ResumeLifecycle();
    // Still suspended after our own resume means this call was made during another build, so the
    // new tree must not be activated yet.
    if (!rt.LifecycleSuspended()) rt.ActivateTree(root);
    return root;
}

// The inverse of Build: its output must use the keys and shapes that Validate and Build accept, so
// the two sides have to change together. Tag, layer, active and enabled are written only when they
// differ from the default, while placement is always written.
JsonValue WriteObject(const GameObject* go, const WriteContext& ctx) {
    JsonValue o = JsonValue::object();
    o["name"] = go->name();
    if (go->tag() != "Untagged") o["tag"] = go->tag();
    if (go->layer() != 0) o["layer"] = go->layer();
    if (!go->activeSelf()) o["active"] = false;
    Transform* t = go->transform();
    Vector3 p = t->localPosition(), s = t->localScale();
    o["position"] = {p.x, p.y, p.z};
    o["rotation"] = t->localRotation();
    o["scale"] = {s.x, s.y, s.z};
    // A plain Transform needs no "transform" entry because Build gets one with every created
    // object.
    if (const ComponentTypeInfo* ti = ComponentRegistry::FindFor(*t); ti && ti->name != "Transform") {
        JsonValue tj = ti->write(*t, ctx);
        tj["type"] = ti->name;
        o["transform"] = std::move(tj);
    }
    JsonValue comps = JsonValue::array();
    for (Component* c : go->Components()) {
        // The transform is also in the component list and was written above; Validate would reject
        // it under "components".
        if (c == t) continue;
        const ComponentTypeInfo* info = ComponentRegistry::FindFor(*c);
        if (!info) {
            Log::Warningf("[Instantiate] '{}' has a component of an unregistered type; the copy goes without it",
                          go->name());
            continue;
        }
        JsonValue cj = JsonValue::object();
        cj["type"] = info->name;
        if (!c->enabled()) cj["enabled"] = false;
        JsonValue fields = info->write(*c, ctx);
        for (auto it = fields.begin(); it != fields.end(); ++it) cj[it.key()] = it.value();
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) o["components"] = std::move(comps);
    JsonValue children = JsonValue::array();
    for (Transform* child : t->children())
        if (!child->gameObject()->IsDestroying()) children.push_back(WriteObject(child->gameObject(), ctx));
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

}  // namespace

namespace Detail {

// Walks the description without creating anything and throws on the first problem. Nested
// templates are not opened here, so a missing or broken one shows only when an instance is built.
void Validate(const std::string& file, const JsonValue& o, const std::string& path) {
    if (!o.is_object()) Fail(file, path, "an object entry must be a JSON object");
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!kObjectKeys.count(it.key())) Fail(file, path, "unknown key '" + it.key() + "'");
    if (o.contains("name") && !o["name"].is_string()) Fail(file, path, "\"name\": expected a string");
    if (o.contains("template")) {
        // An instance takes its structure from the other template, so keys that would add to that
        // structure are refused rather than silently ignored.
        if (o.contains("components") || o.contains("children") || o.contains("transform"))
            Fail(file, path, "a template instance takes only name, placement, active and \"fields\"");
        if (o.contains("fields") && o["fields"].is_object())
            for (auto it = o["fields"].begin(); it != o["fields"].end(); ++it) {
                // Override entries carry their type as the key. A copy gets it as "type", which
                // lets ValidateComponent check it like a normal entry and leaves the document
                // unchanged.
                JsonValue probe = it.value();
                if (!probe.is_object()) Fail(file, path, "\"fields\": '" + it.key() + "' must be an object");
                probe["type"] = it.key();
                ValidateComponent(file, path, probe, false);
            }
        return;
    }
    if (o.contains("fields")) Fail(file, path, "\"fields\" is only for template instances");
    if (o.contains("transform")) ValidateComponent(file, path, o["transform"], true);
    if (o.contains("components")) {
        if (!o["components"].is_array()) Fail(file, path, "\"components\" must be an array");
        for (const JsonValue& c : o["components"]) ValidateComponent(file, path, c, false);
    }
    if (o.contains("children")) {
        if (!o["children"].is_array()) Fail(file, path, "\"children\" must be an array");
        size_t i = 0;
        for (const JsonValue& c : o["children"]) {
            Validate(file, c, ChildPath(path, c, i));
            ++i;
        }
    }
}

// Builds the roots one after another but treats the scene as a unit: if one object or reference
// fails, the roots built so far are destroyed too.
std::vector<GameObject*> InstantiateScene(const std::string& file, const JsonValue& objects) {
    if (!objects.is_array()) throw TemplateError(file + ": \"objects\" must be an array");
    // ChildPath with an empty parent gives "/Player" or "/#2"; substr(1) drops the slash.
    for (size_t i = 0; i < objects.size(); ++i) Validate(file, objects[i], ChildPath("", objects[i], i).substr(1));

    Runtime& rt = Runtime::Current();
    std::vector<GameObject*> roots;
    // One context for the whole scene: a reference's first segment names a root object.
    BindContext sceneCtx([&roots](std::string_view path) -> GameObject* {
        // The first segment is matched against root names and the rest goes to Descend:
        // "Player/Arm" finds the root "Player", then its child "Arm". With equal root names the
        // earlier object in the file wins.
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        for (GameObject* r : roots)
            if (r->name() == head)
                return slash == std::string_view::npos ? r : Descend(r, path.substr(slash + 1));
        return nullptr;
    });
    rt.SuspendLifecycle();
    try {
        for (size_t i = 0; i < objects.size(); ++i) {
            // Scene objects resolve against the scene, not their own root.
            Builder b(file, &sceneCtx);
            const JsonValue& o = objects[i];
            try {
                b.Build(o, nullptr, NameOr(o, "GameObject"));
            } catch (...) {
                // The failed object's partial tree joins the list so that the outer catch destroys
                // it with the others. It may be null if nothing was created, hence the check
                // there.
                if (b.root()) roots.push_back(b.root());
                throw;
            }
            roots.push_back(b.root());
        }
        try {
            // Runs after the last root is listed, so the first object may refer to the last.
            sceneCtx.RunDeferred();
        } catch (const FieldError& e) {
            throw TemplateError(file + ": reference: " + e.what());
        }
    } catch (...) {
        for (GameObject* r : roots)
            if (r) rt.DestroyNow(r);
        rt.ResumeLifecycle();
        throw;
    }
    rt.ResumeLifecycle();
    // Activation waits until all roots exist and are bound, so an object that wakes early can
    // already reach the others.
    for (GameObject* r : roots) rt.ActivateTree(r);
    return roots;
}

}  // namespace Detail

// Validation must come before the moves, which empty `path` and `root`. The constructor is
// private, which is why plain new is used and not make_shared.
std::shared_ptr<const Template> Template::Parse(std::string path, const std::string& text) {
    JsonValue root;
    try {
        root = Host::Json::Parse(text);
    } catch (const Host::Json::ParseError& e) {
        throw TemplateError(path + ": not valid JSON: " + e.what());
    }
    Detail::Validate(path, root, NameOr(root, "Root"));
    return std::shared_ptr<const Template>(new Template(std::move(path), std::move(root)));
}

std::string Resources::FilePath(const std::string& path, const std::string& extension) {
    // The extension is appended, not substituted, so a dot in a resource name survives: "Map.v2"
    // becomes "Map.v2.json".
    return (Paths::AssetsDir() / (path + extension)).string();
}

std::shared_ptr<const Template> Resources::LoadTemplateOrThrow(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string file = FilePath(path, ".json");
    bool ok = false;
    std::string text = ReadFile(file, ok);
    if (!ok) throw TemplateError(path + ".json: no such template");
    auto t = Template::Parse(path + ".json", text);
    // Reached only after a successful parse, so a missing or invalid file is tried again on the
    // next request.
    cache.emplace(path, t);
    return t;
}

std::shared_ptr<const Template> Resources::LoadTemplate(const std::string& path) {
    try {
        return LoadTemplateOrThrow(path);
    } catch (const TemplateError& e) {
        Log::Errorf("[Resources] {}", e.what());
        return nullptr;
    }
}

// Tries the path as given, then with ".json", then ".txt", and the first file that opens wins. An
// empty file counts as found.
std::optional<std::string> Resources::LoadText(const std::string& path) {
    for (const char* ext : {"", ".json", ".txt"}) {
        bool ok = false;
        std::string text = ReadFile(FilePath(path, ext), ok);
        if (ok) return text;
    }
    return std::nullopt;
}

// Templates still held by a caller stay alive through their shared_ptr; later loads read the file
// again.
void Resources::ClearCache() { Cache().clear(); }

GameObject* Instantiate(const Template& t, Transform* parent) {
    return Finish([&](Builder& b) { return b.BuildRoot(t.root(), parent); }, t.path());
}

GameObject* Instantiate(const Template& t, Vector3 position, float rotation, Transform* parent) {
    return Finish(
        [&](Builder& b) {
            // The given position and rotation replace the template's own. Setting them inside the
            // callback puts them in place before Finish activates the tree.
            GameObject* go = b.BuildRoot(t.root(), parent);
            go->transform()->SetPosition(position);
            go->transform()->SetRotation(rotation);
            return go;
        },
        t.path());
}

// Copies by writing the live tree to JSON and building from that, so only what the registered
// types write is carried over. A null original gives null.
GameObject* Instantiate(GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    WriteContext wctx(original);
    JsonValue copy = WriteObject(original, wctx);
    std::string file = "copy of '" + original->name() + "'";
    Detail::Validate(file, copy, original->name());
    return Finish([&](Builder& b) { return b.BuildRoot(copy, parent); }, file);
}

}  // namespace Host
