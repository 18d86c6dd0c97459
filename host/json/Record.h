#pragma once

// Binding of immutable records (balance data, stored records) to and from JSON.
//
// A record lists its constructor parameters, in order, in a static JsonFields() table. Each entry
// names the JSON key (the parameter name in snake case) and either the member or const getter
// that gives the value back (needed by ToJson) or, for records that are only read, just the type:
//
//     class EntityCreator {
//     public:
//         EntityCreator(EntityType type, int health, float moveSpeed, std::vector<int> damage);
//         EntityType Type() const;
//         int Health() const;
//         float MoveSpeed() const;
//         const std::vector<int>& Damage() const;
//
//         static auto JsonFields() {
//             using namespace Host::Json;
//             return Fields(Field("type", &EntityCreator::Type), Field("health", &EntityCreator::Health),
//                           Field("move_speed", &EntityCreator::MoveSpeed),
//                           Field("damage", &EntityCreator::Damage));
//         }
//     };
//
//     auto table = Host::Json::Bind<std::map<std::string, EntityCreator>>(json, "entity_creator");
//     Host::Json::OrderedJson back = Host::Json::ToJson(table.at("sword"));
//
// Plain aggregates work the same way with data members: Field("move_speed", &Stats::moveSpeed).
// `Arg<float>("move_speed")` lists a parameter that has no getter (such records have no ToJson).
//
// Reading rules:
// - Keys match the names without regard to ASCII letter case; when several keys match one name,
//   the last one in the text wins. Keys that match no name are ignored.
// - A missing member, or null, gives the type's default: 0, false, "", an empty list or map,
//   nullopt, or a record built from its own defaults.
// - Integers take whole numbers in range (3.0 is 3); float and double take any number; bool takes
//   true/false; string takes strings; an enum takes its integer or, when the enum declares names,
//   a name (any letter case). Names are declared next to the enum, found by argument lookup:
//       constexpr auto JsonEnumNames(EntityType) {
//           return std::array{std::pair{std::string_view("Unknown"), EntityType::Unknown}, ...};
//       }
// - Supported types: bool, integers, float, double, std::string, enums, records, and
//   std::vector / std::optional / std::map keyed by std::string or by a named enum of these.
// - Anything else is a BindError naming the JSON path:
//   "entity_creator.sword.health: expected number, got string".
//
// Writing (ToJson) gives members in table order under the table's names; enums are written as
// integers (as map keys, as names); nullopt as null; floats as their shortest decimal form.

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/json/Json.h"

namespace Host::Json {

/// A member of the wrong kind or out of range. what() is "<path>: <problem>".
class BindError : public std::runtime_error {
public:
    BindError(std::string path, std::string problem);
    const std::string& Path() const { return path_; }
    const std::string& Problem() const { return problem_; }

private:
    std::string path_;
    std::string problem_;
};

/// One entry of a JsonFields() table: the JSON name, the value type, and how to read it back.
template <typename Owner, typename V, typename Accessor>
struct FieldDef {
    using Value = V;
    static constexpr bool kReadable = !std::is_same_v<Accessor, std::nullptr_t>;
    std::string_view name;
    Accessor accessor;
};

/// Entry for a data member.
template <typename Owner, typename M>
requires(!std::is_function_v<M>) constexpr auto Field(std::string_view name, M Owner::*member) {
    return FieldDef<Owner, M, M Owner::*>{name, member};
}
/// Entry for a const getter.
template <typename Owner, typename R>
constexpr auto Field(std::string_view name, R (Owner::*getter)() const) {
    return FieldDef<Owner, std::remove_cvref_t<R>, R (Owner::*)() const>{name, getter};
}
template <typename Owner, typename R>
constexpr auto Field(std::string_view name, R (Owner::*getter)() const noexcept) {
    return FieldDef<Owner, std::remove_cvref_t<R>, R (Owner::*)() const noexcept>{name, getter};
}
/// Entry for a constructor parameter with no way back (the record then has no ToJson).
template <typename V>
constexpr auto Arg(std::string_view name) {
    return FieldDef<void, V, std::nullptr_t>{name, nullptr};
}
/// The table itself.
template <typename... F>
constexpr auto Fields(F... fields) {
    return std::tuple<F...>{fields...};
}

/// A type with a JsonFields() table.
template <typename T>
concept Record = requires {
    T::JsonFields();
};

namespace Internal {

// Where in the document a value sits; turned into text only when an error is reported.
struct PathNode {
    const PathNode* parent = nullptr;
    std::string_view key;
    size_t index = 0;
    bool isIndex = false;
};

[[noreturn]] void Fail(const PathNode* at, std::string problem);
[[noreturn]] void FailKind(const PathNode* at, std::string_view expected, const OrderedJson& got);
[[noreturn]] void FailRange(const PathNode* at, const OrderedJson& got, long double low, long double high);
[[noreturn]] void FailName(const PathNode* at, std::string_view name);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
/// Float as the double of its shortest decimal form, so 0.1f is written 0.1.
double ShortestDouble(float value);

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsMap : std::false_type {};
template <typename K, typename V, typename C, typename A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    JsonEnumNames(e);
};

template <typename T>
inline constexpr bool kAlwaysFalse = false;

template <typename T>
T Default();
template <typename T>
T Read(const OrderedJson& json, const PathNode* at);
template <typename T>
OrderedJson Write(const T& value);

template <typename T>
const auto& FieldsOf() {
    static const auto fields = T::JsonFields();
    return fields;
}

template <typename T>
constexpr size_t kFieldCount = std::tuple_size_v<std::remove_cvref_t<decltype(T::JsonFields())>>;

template <typename T>
const std::array<std::string_view, kFieldCount<T>>& NamesOf() {
    static const auto names = std::apply(
        [](const auto&... field) { return std::array<std::string_view, sizeof...(field)>{field.name...}; },
        FieldsOf<T>());
    return names;
}

template <typename T, size_t... I>
T Construct(const std::array<const OrderedJson*, sizeof...(I)>& slots,
            const std::array<std::string_view, sizeof...(I)>& keys, const PathNode* at,
            std::index_sequence<I...>) {
    using Table = std::remove_cvref_t<decltype(FieldsOf<T>())>;
    auto one = [&]<size_t K>() {
        using V = typename std::tuple_element_t<K, Table>::Value;
        if (!slots[K]) return Default<V>();
        const PathNode node{at, keys[K]};
        return Read<V>(*slots[K], &node);
    };
    // Braces run the reads in table order, so the first bad member is the one reported.
    std::tuple<typename std::tuple_element_t<I, Table>::Value...> values{one.template operator()<I>()...};
    if constexpr (std::is_constructible_v<T, typename std::tuple_element_t<I, Table>::Value...>) {
        return T(std::get<I>(std::move(values))...);
    } else {
        static_assert(std::is_aggregate_v<T>,
                      "JsonFields() must list the constructor parameters (or the members) in order");
        return T{std::get<I>(std::move(values))...};
    }
}

template <typename T>
T ReadRecord(const OrderedJson& json, const PathNode* at) {
    constexpr size_t N = kFieldCount<T>;
    if (!json.is_object()) FailKind(at, "object", json);
    const auto& names = NamesOf<T>();
    std::array<const OrderedJson*, N> slots{};
    std::array<std::string_view, N> keys{};
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        for (size_t i = 0; i < N; ++i) {
            if (EqualsIgnoreCase(key, names[i])) {
                slots[i] = &it.value();
                keys[i] = key;
                break;
            }
        }
    }
    return Construct<T>(slots, keys, at, std::make_index_sequence<N>{});
}

template <typename T, size_t... I>
T DefaultRecord(std::index_sequence<I...>) {
    const std::array<const OrderedJson*, sizeof...(I)> none{};
    const std::array<std::string_view, sizeof...(I)> keys{};
    return Construct<T>(none, keys, nullptr, std::index_sequence<I...>{});
}

template <typename T>
T Default() {
    if constexpr (Record<T>)
        return DefaultRecord<T>(std::make_index_sequence<kFieldCount<T>>{});
    else
        return T{};
}

template <typename T>
T ReadInteger(const OrderedJson& json, const PathNode* at) {
    constexpr auto low = std::numeric_limits<T>::min();
    constexpr auto high = std::numeric_limits<T>::max();
    if (json.is_number_unsigned()) {
        const uint64_t value = json.get<uint64_t>();
        if (value > uint64_t(high)) FailRange(at, json, low, high);
        return T(value);
    }
    if (json.is_number_integer()) {
        const int64_t value = json.get<int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (value < int64_t(low) || value > int64_t(high)) FailRange(at, json, low, high);
        } else {
            if (value < 0 || uint64_t(value) > uint64_t(high)) FailRange(at, json, low, high);
        }
        return T(value);
    }
    if (json.is_number_float()) {
        const double value = json.get<double>();
        if (!std::isfinite(value) || std::trunc(value) != value)
            Fail(at, "expected a whole number, got " + Dump(json));
        // The bounds as long double are exact for every integer type up to 64 bits.
        if ((long double)value < (long double)low || (long double)value > (long double)high)
            FailRange(at, json, low, high);
        return T(value);
    }
    FailKind(at, "number", json);
}

template <typename E>
E ReadEnum(const OrderedJson& json, const PathNode* at) {
    using U = std::underlying_type_t<E>;
    if (json.is_number()) return E(ReadInteger<U>(json, at));
    if constexpr (NamedEnum<E>) {
        if (!json.is_string()) FailKind(at, "number or name", json);
        const std::string& name = json.get_ref<const std::string&>();
        for (const auto& [text, value] : JsonEnumNames(E{}))
            if (EqualsIgnoreCase(name, text)) return value;
        FailName(at, name);
    } else {
        FailKind(at, "number", json);
    }
}

template <typename E>
E ReadEnumKey(std::string_view key, const PathNode* at) {
    for (const auto& [text, value] : JsonEnumNames(E{}))
        if (EqualsIgnoreCase(key, text)) return value;
    FailName(at, key);
}

template <typename T>
T Read(const OrderedJson& json, const PathNode* at) {
    if (json.is_null()) return Default<T>();
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) FailKind(at, "boolean", json);
        return json.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger<T>(json, at);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!json.is_number()) FailKind(at, "number", json);
        const double value = json.get<double>();
        if constexpr (std::is_same_v<T, float>) {
            if (std::fabs(value) > double(std::numeric_limits<float>::max()))
                Fail(at, "value " + Dump(json) + " is outside the range of float");
        }
        return T(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) FailKind(at, "string", json);
        return json.get_ref<const std::string&>();
    } else if constexpr (std::is_enum_v<T>) {
        return ReadEnum<T>(json, at);
    } else if constexpr (IsOptional<T>::value) {
        return T(Read<typename T::value_type>(json, at));
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) FailKind(at, "array", json);
        T result;
        result.reserve(json.size());
        size_t index = 0;
        for (const auto& element : json) {
            const PathNode node{at, {}, index++, true};
            result.push_back(Read<typename T::value_type>(element, &node));
        }
        return result;
    } else if constexpr (IsMap<T>::value) {
        using K = typename T::key_type;
        static_assert(std::is_same_v<K, std::string> || NamedEnum<K>,
                      "maps are keyed by std::string or by an enum with JsonEnumNames");
        if (!json.is_object()) FailKind(at, "object", json);
        T result;
        for (auto it = json.begin(); it != json.end(); ++it) {
            const PathNode node{at, it.key()};
            if constexpr (std::is_same_v<K, std::string>)
                result.insert_or_assign(it.key(), Read<typename T::mapped_type>(it.value(), &node));
            else
                result.insert_or_assign(ReadEnumKey<K>(it.key(), &node),
                                        Read<typename T::mapped_type>(it.value(), &node));
        }
        return result;
    } else if constexpr (Record<T>) {
        return ReadRecord<T>(json, at);
    } else {
        static_assert(kAlwaysFalse<T>, "this type cannot be bound from JSON");
    }
}

template <typename E>
std::string_view EnumName(E value) {
    for (const auto& [text, named] : JsonEnumNames(E{}))
        if (named == value) return text;
    return {};
}

template <typename T>
OrderedJson Write(const T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_same_v<T, double> ||
                  std::is_same_v<T, std::string>) {
        return OrderedJson(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return OrderedJson(ShortestDouble(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return OrderedJson(double(value));
    } else if constexpr (std::is_enum_v<T>) {
        return OrderedJson(int64_t(std::underlying_type_t<T>(value)));
    } else if constexpr (IsOptional<T>::value) {
        return value ? Write(*value) : OrderedJson(nullptr);
    } else if constexpr (IsVector<T>::value) {
        OrderedJson result = OrderedJson::array();
        for (const auto& element : value) result.push_back(Write<typename T::value_type>(element));
        return result;
    } else if constexpr (IsMap<T>::value) {
        OrderedJson result = OrderedJson::object();
        for (const auto& [key, element] : value) {
            if constexpr (std::is_same_v<typename T::key_type, std::string>)
                result[key] = Write(element);
            else
                result[std::string(EnumName(key))] = Write(element);
        }
        return result;
    } else if constexpr (Record<T>) {
        OrderedJson result = OrderedJson::object();
        std::apply(
            [&](const auto&... field) {
                static_assert((std::remove_cvref_t<decltype(field)>::kReadable && ...),
                              "ToJson needs a member or getter for every entry (not Arg)");
                (result.emplace(std::string(field.name), Write(std::invoke(field.accessor, value))), ...);
            },
            FieldsOf<T>());
        return result;
    } else {
        static_assert(kAlwaysFalse<T>, "this type cannot be written as JSON");
    }
}

}  // namespace Internal

/// Builds a T from `json` (see the top of this header). `root` names the document in error paths.
/// Throws BindError.
template <typename T>
T Bind(const OrderedJson& json, std::string_view root = {}) {
    const Internal::PathNode node{nullptr, root};
    return Internal::Read<T>(json, root.empty() ? nullptr : &node);
}

/// The JSON form of `value`, which Bind<T> reads back to an equal value.
template <typename T>
OrderedJson ToJson(const T& value) {
    return Internal::Write<T>(value);
}

}  // namespace Host::Json
