#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/Math.h"
#include "host/core/GameObject.h"

namespace Host {

class GameObject;
class Template;

/// A field value of the wrong kind, or a reference that does not resolve. The template loader
/// adds the file, object and component to the message.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Names for an enumeration's values, so templates can spell them. Specialise with
///   template <> struct Host::EnumNames<MyEnum> { static constexpr std::pair<MyEnum, const char*> values[] = {...}; };
/// Without a specialisation an enum field reads and writes integers.
template <typename E>
struct EnumNames;

template <typename E, typename = void>
struct HasEnumNames : std::false_type {};
template <typename E>
struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::values)>> : std::true_type {};
/// Or the JSON binder's table (an ADL-found `JsonEnumNames(E)`, host/json/Record.h), so an enum shared
/// by templates and records names its values once.
template <typename E>
concept HasJsonEnumNames = requires(E e) { JsonEnumNames(e); };

/// A template resource path held in a field (a prefab reference). Loads on first use.
class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }
    bool empty() const { return path_.empty(); }
    /// The loaded template, or null (logged once) when the path names none.
    std::shared_ptr<const Template> Get() const;

private:
    std::string path_;
};

/// Where reference fields are resolved while a tree is built: a path relative to the tree's root
/// ("." is the root, "A/B" a descendant, "#2" the third child), resolved after the whole tree exists.
class BindContext {
public:
    using Resolver = std::function<GameObject*(std::string_view path)>;

    explicit BindContext(Resolver resolver) : resolver_(std::move(resolver)) {}
    /// Queues work that needs the whole tree (reference fields).
    void Defer(std::function<void()> work) { deferred_.push_back(std::move(work)); }
    GameObject* Resolve(std::string_view path) const { return resolver_(path); }
    void RunDeferred();

private:
    Resolver resolver_;
    std::vector<std::function<void()>> deferred_;
};

/// Writes references relative to the root of the tree being copied.
class WriteContext {
public:
    explicit WriteContext(const GameObject* root) : root_(root) {}
    /// The relative path of `target` when it lies inside the root's subtree; "" when it does not.
    std::string PathOf(const GameObject* target) const;

private:
    const GameObject* root_;
};

/// Reading and writing one field type. Specialised below for the kinds templates use.
template <typename T, typename = void>
struct FieldTraits;

template <typename T>
class Fields;

/// Plain structs nested in components declare `static void Reflect(Host::Fields<T>&)`.
template <typename T>
concept Reflectable = requires(Fields<T>& f) { T::Reflect(f); };

namespace Detail {
std::string KindName(const nlohmann::ordered_json& j);
[[noreturn]] void Expected(const char* what, const nlohmann::ordered_json& j);
Vector3 ReadVector(const nlohmann::ordered_json& j, int minComponents);
Color ReadColor(const nlohmann::ordered_json& j);
}  // namespace Detail

/// The declared fields of a type: name, reader and writer per field, in declaration order.
template <typename T>
class Fields {
public:
    struct Entry {
        std::string name;
        std::function<void(T&, const nlohmann::ordered_json&, BindContext&)> read;
        std::function<nlohmann::ordered_json(const T&, const WriteContext&)> write;
    };

    /// Declares a field bound to a data member.
    template <typename M>
    Fields& Field(std::string name, M T::*member) {
        fields_.push_back(
            {std::move(name),
             [member](T& obj, const nlohmann::ordered_json& j, BindContext& ctx) {
                 FieldTraits<M>::Read(j, obj.*member, ctx);
             },
             [member](const T& obj, const WriteContext& ctx) { return FieldTraits<M>::Write(obj.*member, ctx); }});
        return *this;
    }
    /// Declares a field read and written through functions (for setters with side effects).
    template <typename V>
    Fields& Property(std::string name, std::function<V(const T&)> get, std::function<void(T&, V)> set) {
        fields_.push_back({std::move(name),
                           [set](T& obj, const nlohmann::ordered_json& j, BindContext& ctx) {
                               // References inside the value resolve later, into this shared copy;
                               // the setter runs after them (deferred work runs in order).
                               auto v = std::make_shared<V>();
                               FieldTraits<V>::Read(j, *v, ctx);
                               T* target = &obj;
                               ctx.Defer([set, target, v] { set(*target, std::move(*v)); });
                           },
                           [get](const T& obj, const WriteContext& ctx) { return FieldTraits<V>::Write(get(obj), ctx); }});
        return *this;
    }

    const Entry* Find(std::string_view name) const {
        for (auto& f : fields_)
            if (f.name == name) return &f;
        return nullptr;
    }
    const std::vector<Entry>& All() const { return fields_; }

    /// Reads every member of `j` into `obj`; an unknown member fails with its name.
    void ReadAll(T& obj, const nlohmann::ordered_json& j, BindContext& ctx,
                 std::initializer_list<std::string_view> skip = {}) const {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool skipped = false;
            for (auto s : skip) skipped |= (it.key() == s);
            if (skipped) continue;
            const Entry* f = Find(it.key());
            if (!f) throw FieldError("unknown field '" + it.key() + "'");
            try {
                f->read(obj, it.value(), ctx);
            } catch (const FieldError& e) {
                throw FieldError("field '" + it.key() + "': " + e.what());
            }
        }
    }
    nlohmann::ordered_json WriteAll(const T& obj, const WriteContext& ctx) const {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        for (auto& f : fields_) j[f.name] = f.write(obj, ctx);
        return j;
    }

    /// The reflected fields of a Reflectable struct, built once.
    static const Fields& Of() requires Reflectable<T> {
        static const Fields fields = [] {
            Fields f;
            T::Reflect(f);
            return f;
        }();
        return fields;
    }

private:
    std::vector<Entry> fields_;
};

// ---- field kinds ----

template <>
struct FieldTraits<bool> {
    static void Read(const nlohmann::ordered_json& j, bool& v, BindContext&) {
        if (!j.is_boolean()) Detail::Expected("a boolean", j);
        v = j.get<bool>();
    }
    static nlohmann::ordered_json Write(bool v, const WriteContext&) { return v; }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const nlohmann::ordered_json& j, T& v, BindContext&) {
        if (!j.is_number()) Detail::Expected("a number", j);
        if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) Detail::Expected("a whole number", j);
        }
        v = j.get<T>();
    }
    static nlohmann::ordered_json Write(T v, const WriteContext&) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static void Read(const nlohmann::ordered_json& j, std::string& v, BindContext&) {
        if (!j.is_string()) Detail::Expected("a string", j);
        v = j.get<std::string>();
    }
    static nlohmann::ordered_json Write(const std::string& v, const WriteContext&) { return v; }
};

template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const nlohmann::ordered_json& j, E& v, BindContext&) {
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<int64_t>());
            return;
        }
        if constexpr (HasEnumNames<E>::value) {
            if (j.is_string()) {
                auto s = j.get<std::string>();
                for (auto& [value, name] : EnumNames<E>::values)
                    if (s == name) {
                        v = value;
                        return;
                    }
                throw FieldError("unknown value '" + s + "'");
            }
        } else if constexpr (HasJsonEnumNames<E>) {
            if (j.is_string()) {
                auto s = j.get<std::string>();
                for (const auto& [name, value] : JsonEnumNames(E{}))
                    if (s == name) {
                        v = value;
                        return;
                    }
                throw FieldError("unknown value '" + s + "'");
            }
        }
        Detail::Expected("an enumeration value", j);
    }
    static nlohmann::ordered_json Write(E v, const WriteContext&) {
        if constexpr (HasEnumNames<E>::value) {
            for (auto& [value, name] : EnumNames<E>::values)
                if (value == v) return name;
        } else if constexpr (HasJsonEnumNames<E>) {
            for (const auto& [name, value] : JsonEnumNames(E{}))
                if (value == v) return std::string(name);
        }
        return static_cast<int64_t>(v);
    }
};

template <>
struct FieldTraits<Vector2> {
    static void Read(const nlohmann::ordered_json& j, Vector2& v, BindContext&) { v = Detail::ReadVector(j, 2).xy(); }
    static nlohmann::ordered_json Write(Vector2 v, const WriteContext&) { return {v.x, v.y}; }
};

template <>
struct FieldTraits<Vector3> {
    static void Read(const nlohmann::ordered_json& j, Vector3& v, BindContext&) { v = Detail::ReadVector(j, 2); }
    static nlohmann::ordered_json Write(Vector3 v, const WriteContext&) { return {v.x, v.y, v.z}; }
};

template <>
struct FieldTraits<Color> {
    static void Read(const nlohmann::ordered_json& j, Color& v, BindContext&) { v = Detail::ReadColor(j); }
    static nlohmann::ordered_json Write(Color c, const WriteContext&) { return {c.r, c.g, c.b, c.a}; }
};

template <>
struct FieldTraits<Rect> {
    static void Read(const nlohmann::ordered_json& j, Rect& v, BindContext&) {
        if (!j.is_array() || j.size() != 4) Detail::Expected("[x, y, width, height]", j);
        for (auto& e : j)
            if (!e.is_number()) Detail::Expected("[x, y, width, height]", j);
        v = Rect{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    }
    static nlohmann::ordered_json Write(Rect r, const WriteContext&) { return {r.x, r.y, r.width, r.height}; }
};

template <>
struct FieldTraits<TemplateRef> {
    static void Read(const nlohmann::ordered_json& j, TemplateRef& v, BindContext&) {
        if (j.is_null()) {
            v = TemplateRef();
            return;
        }
        if (!j.is_string()) Detail::Expected("a template path", j);
        v = TemplateRef(j.get<std::string>());
    }
    static nlohmann::ordered_json Write(const TemplateRef& v, const WriteContext&) { return v.path(); }
};

namespace Detail {
/// Reads a reference: null or "" is null; a path string is resolved after the tree is built;
/// {"$id": [index, generation]} names a live object (only written when copying live objects).
void ReadObjectRef(const nlohmann::ordered_json& j, BindContext& ctx, std::function<void(GameObject*)> assign);
nlohmann::ordered_json WriteObjectRef(const GameObject* target, const WriteContext& ctx);
GameObject* OwnerOf(Object* object);
}  // namespace Detail

template <typename T>
struct FieldTraits<Ref<T>> {
    static void Read(const nlohmann::ordered_json& j, Ref<T>& v, BindContext& ctx) {
        v.Reset();
        Ref<T>* slot = &v;
        Detail::ReadObjectRef(j, ctx, [slot, path = j.is_string() ? j.get<std::string>() : std::string()](GameObject* go) {
            if (!go) {
                if (!path.empty()) throw FieldError("no object at '" + path + "'");
                return;
            }
            T* target = nullptr;
            if constexpr (std::is_same_v<T, GameObject>)
                target = go;
            else
                target = go->template GetComponent<T>();
            if (!target) throw FieldError("object at '" + path + "' has no such component");
            *slot = Ref<T>(target);
        });
    }
    static nlohmann::ordered_json Write(const Ref<T>& v, const WriteContext& ctx) {
        T* t = v.Get();
        return Detail::WriteObjectRef(t ? Detail::OwnerOf(t) : nullptr, ctx);
    }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
    static void Read(const nlohmann::ordered_json& j, std::vector<T>& v, BindContext& ctx) {
        if (!j.is_array()) Detail::Expected("an array", j);
        // Reference elements are filled in later through their addresses, so size first.
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldTraits<T>::Read(j[i], v[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    }
    static nlohmann::ordered_json Write(const std::vector<T>& v, const WriteContext& ctx) {
        nlohmann::ordered_json j = nlohmann::ordered_json::array();
        for (auto& e : v) j.push_back(FieldTraits<T>::Write(e, ctx));
        return j;
    }
};

template <Reflectable T>
struct FieldTraits<T> {
    static void Read(const nlohmann::ordered_json& j, T& v, BindContext& ctx) {
        if (!j.is_object()) Detail::Expected("an object", j);
        Fields<T>::Of().ReadAll(v, j, ctx);
    }
    static nlohmann::ordered_json Write(const T& v, const WriteContext& ctx) { return Fields<T>::Of().WriteAll(v, ctx); }
};

}  // namespace Host
