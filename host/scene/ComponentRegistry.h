#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "host/core/GameObject.h"
#include "host/scene/Fields.h"

namespace Host {

/// What the template loader knows of one component type: how to add it to an object and how to
/// read and write its fields.
struct ComponentTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool isTransform = false;
    /// Adds the component (or, for a Transform type, swaps the object's transform) and returns it.
    std::function<Component*(GameObject&)> add;
    std::function<bool(std::string_view field)> hasField;
    std::function<void(Component&, const nlohmann::ordered_json& fields, BindContext&)> read;
    std::function<nlohmann::ordered_json(const Component&, const WriteContext&)> write;
};

/// Maps type names used in template files to component types. Types register themselves with
/// HOST_REGISTER_COMPONENT in their source file; a type declares its fields in
///   static void Reflect(Host::Fields<Self>& fields);
/// Registration happens during static initialisation; lookups are main-thread only afterwards.
class ComponentRegistry {
public:
    template <typename T>
    static bool Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        ComponentTypeInfo info;
        info.name = std::move(name);
        info.type = typeid(T);
        info.isTransform = std::is_base_of_v<Transform, T>;
        info.add = [](GameObject& go) -> Component* {
            if constexpr (std::is_base_of_v<Transform, T>) {
                if constexpr (std::is_same_v<T, Transform>)
                    return go.transform();
                else
                    return dynamic_cast<T*>(go.transform()) ? go.transform() : go.SetTransformType<T>();
            } else if constexpr (std::is_default_constructible_v<T>) {
                return go.AddComponent<T>();
            } else {
                return nullptr;
            }
        };
        info.hasField = [](std::string_view field) { return FieldsOf<T>().Find(field) != nullptr; };
        info.read = [](Component& c, const nlohmann::ordered_json& j, BindContext& ctx) {
            FieldsOf<T>().ReadAll(static_cast<T&>(c), j, ctx, {"type", "enabled"});
        };
        info.write = [](const Component& c, const WriteContext& ctx) {
            return FieldsOf<T>().WriteAll(static_cast<const T&>(c), ctx);
        };
        Add(std::move(info));
        return true;
    }

    /// The type registered under `name`, or null.
    static const ComponentTypeInfo* Find(std::string_view name);
    /// The registered type of this component's dynamic type, or null.
    static const ComponentTypeInfo* FindFor(const Component& c);

    /// The declared fields of T (built once from T::Reflect; none when T declares none).
    template <typename T>
    static const Fields<T>& FieldsOf() {
        static const Fields<T> fields = [] {
            Fields<T> f;
            if constexpr (requires { T::Reflect(f); }) T::Reflect(f);
            return f;
        }();
        return fields;
    }

private:
    static void Add(ComponentTypeInfo info);
};

}  // namespace Host

#define HOST_CAT_IMPL(a, b) a##b
#define HOST_CAT(a, b) HOST_CAT_IMPL(a, b)
/// Registers a component type for templates under `Name`; place once in the type's source file.
#define HOST_REGISTER_COMPONENT(Type, Name) \
    [[maybe_unused]] static const bool HOST_CAT(hostComponentRegistered_, __COUNTER__) = \
        ::Host::ComponentRegistry::Register<Type>(Name)
