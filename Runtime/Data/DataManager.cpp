/*
 * Keeps JSON as preference strings; Initialize has to come first, since it creates the converter
 * that turns text into JSON and back.
 */
#include "Runtime/Data/DataManager.h"

#include <stdexcept>

#include "host/prefs/Preferences.h"

namespace Plexo {

Host::Task<bool> DefaultDataManager::Initialize() {
    // A repeated call keeps the converter already in place.
    if (!_impl) {
        auto converter = std::make_unique<Internal::JsonConverter>();
        if (converter->Initialize()) _impl = std::move(converter);
    }
    return Host::Task<bool>::FromResult(_impl != nullptr);
}

std::optional<Host::Json::OrderedJson> DefaultDataManager::GetJson(std::string_view key) {
    const std::string text = Host::Preferences::GetString(key, "");
    // Nothing stored is answered before the converter is looked at, so an absent key throws
    // nothing.
    if (text.empty()) return std::nullopt;
    if (!_impl) throw std::logic_error("Plexo::DefaultDataManager used before Initialize");
    return _impl->Deserialize(text);
}

void DefaultDataManager::SetJson(std::string_view key, const Host::Json::OrderedJson& value) {
    if (!_impl) throw std::logic_error("Plexo::DefaultDataManager used before Initialize");
    Host::Preferences::SetString(key, _impl->Serialize(value));
}

}  // namespace Plexo
