/*
 * Passes each read and write of the storage contract straight to Host::Preferences under the
 * caller's key. It keeps no cache, key prefix or state of its own, so two instances, or code that
 * uses the preferences directly, work on the same values.
 */
#include "game/manager/LocalDataStorage.h"

#include "host/prefs/Preferences.h"

namespace Ironvale::Manager {

int32_t LocalDataStorage::GetInt(std::string_view key, int32_t defaultValue) const {
    return Host::Preferences::GetInt(key, defaultValue);
}

float LocalDataStorage::GetFloat(std::string_view key, float defaultValue) const {
    return Host::Preferences::GetFloat(key, defaultValue);
}

std::string LocalDataStorage::GetString(std::string_view key, std::string_view defaultValue) const {
    return Host::Preferences::GetString(key, defaultValue);
}

void LocalDataStorage::SetInt(std::string_view key, int32_t value) { Host::Preferences::SetInt(key, value); }

void LocalDataStorage::SetFloat(std::string_view key, float value) { Host::Preferences::SetFloat(key, value); }

void LocalDataStorage::SetString(std::string_view key, std::string_view value) {
    Host::Preferences::SetString(key, value);
}

}  // namespace Ironvale::Manager
