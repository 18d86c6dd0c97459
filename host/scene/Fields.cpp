/*
 * Converts JSON values to and from the field types that need more than a plain cast: vectors,
 * colours and object references. Readers throw FieldError on a bad value. References are read in
 * two steps: ReadObjectRef queues the lookup on the BindContext, and RunDeferred performs it once
 * the tree exists. Writing goes the other way, with WriteObjectRef asking WriteContext for a path
 * relative to the root.
 */
#include "host/scene/Fields.h"

#include <cstdlib>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/scene/Template.h"

namespace Host {

std::shared_ptr<const Template> TemplateRef::Get() const {
    if (path_.empty()) return nullptr;
    return Resources::LoadTemplate(path_);
}

void BindContext::RunDeferred() {
    // Deferred work may queue more (a nested template's references); run until none is left.
    for (size_t i = 0; i < deferred_.size(); ++i) {
        // Moved out before the call because the work may append to deferred_, and a reallocation
        // would otherwise move the function while it runs. The index loop survives that growth
        // too.
        auto work = std::move(deferred_[i]);
        work();
    }
    deferred_.clear();
}

// Climbs from the target to the root collecting segments, then joins them in reverse: B under A
// under the root is gathered as B, A and returned as "A/B". The root's own name is left out.
std::string WriteContext::PathOf(const GameObject* target) const {
    if (!target || !root_) return "";
    if (target == root_) return ".";
    std::vector<std::string> segments;
    for (const Transform* t = target->transform(); t; t = t->parent()) {
        if (t->gameObject() == root_) {
            std::string path;
            for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
                if (!path.empty()) path += '/';
                path += *it;
            }
            return path;
        }
        const Transform* parent = t->parent();
        if (!parent) break;
        // A name shared with a sibling would be ambiguous: use the child index instead.
        int same = 0;
        for (Transform* s : parent->children()) same += (s->name() == t->name());
        // A name containing '/' would be split on reading and one starting with '#' taken for an
        // index, so these also use the index: the third child becomes "#2".
        segments.push_back(same == 1 && t->name().find('/') == std::string::npos && t->name()[0] != '#'
                               ? t->name()
                               : "#" + std::to_string(t->GetSiblingIndex()));
    }
    return "";
}

namespace Detail {

std::string KindName(const nlohmann::ordered_json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a boolean";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    return "an object";
}

void Expected(const char* what, const nlohmann::ordered_json& j) {
    throw FieldError(std::string("expected ") + what + ", got " + KindName(j));
}

// Members that are not given, such as z in [1, 2] or y in {"x": 1}, keep the value a default
// Vector3 has.
Vector3 ReadVector(const nlohmann::ordered_json& j, int minComponents) {
    Vector3 v;
    if (j.is_array()) {
        if (j.size() < static_cast<size_t>(minComponents) || j.size() > 3) Expected("[x, y] or [x, y, z]", j);
        for (auto& e : j)
            if (!e.is_number()) Expected("[x, y] or [x, y, z]", j);
        v.x = j[0].get<float>();
        v.y = j[1].get<float>();
        if (j.size() == 3) v.z = j[2].get<float>();
        return v;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!it.value().is_number()) Expected("numbers x, y, z", j);
            float f = it.value().get<float>();
            if (it.key() == "x") v.x = f;
            else if (it.key() == "y") v.y = f;
            else if (it.key() == "z") v.z = f;
            else throw FieldError("unknown vector member '" + it.key() + "'");
        }
        return v;
    }
    Expected("a vector", j);
}

Color ReadColor(const nlohmann::ordered_json& j) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() == 7 || s.size() == 9) {
            if (s[0] == '#') {
                char* end = nullptr;
                unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
                // Rejects text where parsing stopped before the end, such as a non-hex digit.
                if (*end == '\0') {
                    // Six digits get an opaque alpha appended: #FF8000 becomes 0xFF8000FF, giving
                    // r 1, g 128/255, b 0, a 1.
                    if (s.size() == 7) v = (v << 8) | 0xff;
                    return Color(((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f,
                                 (v & 0xff) / 255.0f);
                }
            }
        }
        throw FieldError("bad colour '" + s + "' (use #RRGGBB or #RRGGBBAA)");
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (auto& e : j)
            if (!e.is_number()) Expected("[r, g, b, a]", j);
        // Array components are used as given, without division by 255; a missing alpha is 1.
        return Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1);
    }
    Expected("a colour", j);
}

void ReadObjectRef(const nlohmann::ordered_json& j, BindContext& ctx, std::function<void(GameObject*)> assign) {
    // assign is not called here, so the caller must already have put the reference in its null
    // state.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (j.is_object() && j.contains("$id")) {
        const auto& id = j["$id"];
        if (!id.is_array() || id.size() != 2) Expected("{\"$id\": [index, generation]}", j);
        ObjectId oid{id[0].get<uint32_t>(), id[1].get<uint32_t>()};
        ctx.Defer([assign, oid] { assign(dynamic_cast<GameObject*>(ObjectTable::Lookup(oid))); });
        return;
    }
    if (!j.is_string()) Expected("an object path", j);
    std::string path = j.get<std::string>();
    // Holds ctx by reference, so the context must still be alive when its queue runs.
    ctx.Defer([&ctx, assign, path] { assign(ctx.Resolve(path)); });
}

nlohmann::ordered_json WriteObjectRef(const GameObject* target, const WriteContext& ctx) {
    if (!target) return nullptr;
    std::string path = ctx.PathOf(target);
    if (!path.empty()) return path;
    // Outside the root's subtree no path exists, so the live object's id is written instead.
    nlohmann::ordered_json j;
    j["$id"] = {target->Id().index, target->Id().generation};
    return j;
}

// A component reference is written as its owning object; the reader finds the component again by
// type.
GameObject* OwnerOf(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) return go;
    if (auto* c = dynamic_cast<Component*>(object)) return c->gameObject();
    return nullptr;
}

}  // namespace Detail
}  // namespace Host
