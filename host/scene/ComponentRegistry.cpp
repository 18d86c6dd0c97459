/*
 * Keeps the process-wide table that maps component type names to their descriptions, plus a second
 * index from C++ type to name. Add fills both maps; FindFor goes from a component's dynamic type
 * to its name and then through Find.
 */
#include "host/scene/ComponentRegistry.h"

#include <map>
#include <unordered_map>

#include "host/core/Log.h"

namespace Host {
namespace {

struct Registry {
    std::map<std::string, ComponentTypeInfo, std::less<>> byName;
    std::unordered_map<std::type_index, std::string> nameOf;
};

Registry& TheRegistry() {
    // Created on first use, so registrations running in other files' static initialisers work in
    // whatever order they come.
    static Registry* r = new Registry();
    return *r;
}

}  // namespace

std::string ComponentTypeNameOf(const Component& c) {
    const ComponentTypeInfo* info = ComponentRegistry::FindFor(c);
    return info ? info->name : std::string();
}

void ComponentRegistry::Add(ComponentTypeInfo info) {
    Registry& r = TheRegistry();
    if (r.byName.count(info.name)) {
        Log::Errorf("[ComponentRegistry] '{}' registered twice; the first one stays", info.name);
        return;
    }
    // A type registered again under another name keeps its first name here, so FindFor reports
    // that one.
    r.nameOf.emplace(info.type, info.name);
    std::string name = info.name;
    r.byName.emplace(std::move(name), std::move(info));
}

const ComponentTypeInfo* ComponentRegistry::Find(std::string_view name) {
    Registry& r = TheRegistry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : &it->second;
}

const ComponentTypeInfo* ComponentRegistry::FindFor(const Component& c) {
    Registry& r = TheRegistry();
    // Matches the exact dynamic type; an unregistered subclass of a registered type gives null.
    auto it = r.nameOf.find(std::type_index(typeid(c)));
    return it == r.nameOf.end() ? nullptr : Find(it->second);
}

// The transform is a registered type so templates can give its fields by name.
HOST_REGISTER_COMPONENT(Transform, "Transform");

}  // namespace Host
