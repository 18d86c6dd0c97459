#pragma once

#include <stdexcept>
#include <string>
#include <vector>
#include <string_view>

#include <fmt/format.h>

#include "engine/manager/IConfigTexts.h"
#include "host/core/Log.h"
#include "host/json/Json.h"
#include "host/json/Record.h"
#include "host/scene/Template.h"

namespace Engine::Strategy {

/// A balance record that its own values forbid (an unknown type name, a negative price): `Field()`
/// is the member at fault, relative to the record, so the table that holds the record can name
/// the whole path.
class RecordError : public std::invalid_argument {
public:
    RecordError(std::string field, const std::string& problem)
        : std::invalid_argument(problem), field_(std::move(field)) {}
    const std::string& Field() const { return field_; }

private:
    std::string field_;
};

/// `path` + "." + `field`, or the one that is not empty.
inline std::string JoinPath(std::string_view path, std::string_view field) {
    if (path.empty()) return std::string(field);
    if (field.empty()) return std::string(path);
    return std::string(path) + (field.front() == '[' ? "" : ".") + std::string(field);
}

/// Binds `json` as T under `path`, turning a RecordError of the record's constructor into a
/// BindError with the full path.
template <typename T>
T BindRecord(const Host::Json::OrderedJson& json, const std::string& path) {
    try {
        return Host::Json::Bind<T>(json, path);
    } catch (const RecordError& error) {
        throw Host::Json::BindError(JoinPath(path, error.Field()), error.what());
    }
}

/// The records of array member `key` of `object` (matched without regard to letter case, the last
/// match winning; missing or null: none), each bound under its own path so that a RecordError of an
/// element names it ("boosters[2].type").
template <typename T>
std::vector<T> BindArrayMember(const Host::Json::OrderedJson& object, std::string_view key,
                               const std::string& path = {}) {
    const Host::Json::OrderedJson* member = nullptr;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (Host::Json::Internal::EqualsIgnoreCase(it.key(), key)) member = &it.value();
    std::vector<T> records;
    if (!member || member->is_null()) return records;
    const std::string at = JoinPath(path, key);
    if (!member->is_array())
        throw Host::Json::BindError(at, fmt::format("expected array, got {}", Host::Json::KindName(*member)));
    records.reserve(member->size());
    for (size_t i = 0; i < member->size(); ++i) records.push_back(BindRecord<T>((*member)[i], fmt::format("{}[{}]", at, i)));
    return records;
}

/// A checked table value: throws BindError naming `path` when `ok` is false.
inline void Require(bool ok, const std::string& path, std::string_view problem) {
    if (!ok) throw Host::Json::BindError(path, std::string(problem));
}

/// At most `limit` characters of `text`, for log lines that quote outside data.
inline std::string Clip(std::string_view text, size_t limit = 300) {
    if (text.size() <= limit) return std::string(text);
    return std::string(text.substr(0, limit)) + "...";
}

/// Reads one balance table: the text of `key` from remote configuration through `read` (which
/// parses with the shared reader, binds and checks, throwing on any fault). When that text does not
/// read, one log line names the key and the field at fault, and the table shipped with the game
/// (the text resource `shippedResource`) is read instead. A shipped table that does not read is a
/// fault of the build: its error propagates.
template <typename Reader>
auto LoadTable(Manager::IConfigTexts& config, std::string_view key, std::string_view shippedResource,
               Reader read) -> decltype(read(std::string_view())) {
    std::string text;
    try {
        text = config.GetString(key);
        return read(text);
    } catch (const std::exception& error) {
        Host::Log::Errorf("[Balance] \"{}\": {}; using the table shipped with the game", key, Clip(error.what()));
    }
    const std::optional<std::string> shipped = Host::Resources::LoadText(std::string(shippedResource));
    if (!shipped) throw std::runtime_error(fmt::format("The text resource \"{}\" is missing", shippedResource));
    return read(*shipped);
}

/// The whole text parsed as a JSON object (the shape of every balance table).
inline Host::Json::OrderedJson ParseObject(std::string_view text) {
    Host::Json::OrderedJson json = Host::Json::Parse(text);
    if (!json.is_object()) throw Host::Json::BindError("(root)", fmt::format("expected object, got {}", Host::Json::KindName(json)));
    return json;
}

}  // namespace Engine::Strategy
