/*
 * Loads and saves the user record as JSON text in the preferences, keeping a copy in memory that
 * readers use. Initialize() has to run before User() reflects what is stored; SetUser() replaces
 * both copies.
 */
#include "game/ModuleRecord.h"

#include "game/manager/StoredRecord.h"
#include "host/core/Log.h"
#include "host/prefs/Preferences.h"

namespace Ironvale {

void ModuleRecord::Initialize() {
    const std::string text = Host::Preferences::GetString(Key, "");
    Host::Log::Infof("{}: {}", Key, Host::Json::Excerpt(text));
    // Dropped before the early return, so empty or unreadable text leaves no record instead of a
    // stale one.
    m_User.reset();
    if (text.empty()) return;
    Manager::StoredRecord::Read(
        "Module Record", Key, text,
        [&](const Host::Json::OrderedJson& json) { m_User = Host::Json::Bind<UserMetadata>(json, Key); },
        Manager::StoredRecord::InPreferences());
    // "{}" is a record with its defaults here, not a first run.
    if (!m_User && text == "{}") m_User = UserMetadata{};
}

void ModuleRecord::SetUser(const UserMetadata& user) {
    m_User = user;
    const std::string json = Manager::StoredRecord::Write(user);
    Host::Log::Infof("UserMetadata: {}", Host::Json::Excerpt(json));
    Host::Preferences::SetString(Key, json);
}

}  // namespace Ironvale
