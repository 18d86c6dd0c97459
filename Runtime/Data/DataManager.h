#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Runtime/Services/IService.h"
#include "host/json/Json.h"
#include "host/json/Record.h"

namespace Plexo {

/// The framework's storage: typed values as JSON text under string keys.
class IDataManager : public virtual IService {
public:
    static constexpr std::string_view ServiceName = "PlexoIDataManager";

    /// The value stored under `key`, or `defaultValue` when nothing (or the empty text) is stored.
    /// Throws Host::Json::ParseError or BindError when the stored text does not read as a T.
    template <typename T>
    T Get(std::string_view key, T defaultValue) {
        std::optional<Host::Json::OrderedJson> json = GetJson(key);
        if (!json) return defaultValue;
        return Host::Json::Bind<T>(*json, key);
    }
    /// Stores the JSON text of `value` under `key`, replacing what was there.
    template <typename T>
    void Set(std::string_view key, const T& value) {
        SetJson(key, Host::Json::ToJson(value));
    }

    /// The stored JSON, or nothing when the key holds nothing; throws ParseError for text that is
    /// no JSON.
    virtual std::optional<Host::Json::OrderedJson> GetJson(std::string_view key) = 0;
    virtual void SetJson(std::string_view key, const Host::Json::OrderedJson& value) = 0;
};

namespace Internal {

/// Turns stored text into JSON and back.
class IJsonConverter {
public:
    virtual ~IJsonConverter() = default;
    virtual bool Initialize() = 0;
    virtual Host::Json::OrderedJson Deserialize(std::string_view text) = 0;
    virtual std::string Serialize(const Host::Json::OrderedJson& value) = 0;
};

/// The JSON reader and writer every part of the game uses (member order kept, compact text).
class JsonConverter final : public IJsonConverter {
public:
    bool Initialize() override { return true; }
    Host::Json::OrderedJson Deserialize(std::string_view text) override { return Host::Json::Parse(text); }
    std::string Serialize(const Host::Json::OrderedJson& value) override { return Host::Json::Dump(value); }
};

}  // namespace Internal

/// The framework's data manager over the engine's key-value preferences (Host::Preferences): one
/// preferences string per key holding the value's JSON text. Each Set is durable when it returns.
/// Initialize before the first Get or Set. Main thread only.
class DefaultDataManager : public IDataManager {
public:
    /// Chooses the converter; completes at once with true.
    Host::Task<bool> Initialize() override;
    void Destroy() override {}

    std::optional<Host::Json::OrderedJson> GetJson(std::string_view key) override;
    void SetJson(std::string_view key, const Host::Json::OrderedJson& value) override;

private:
    std::unique_ptr<Internal::IJsonConverter> _impl;
};

}  // namespace Plexo
