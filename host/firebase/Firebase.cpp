/*
 * Holds the one settings object that the SDK's parts consult, and answers for the app object from
 * it. The settings are read from the environment on first request, unless Configure has stored
 * others by then; presence, folder and dependency status all come from that stored object.
 * Configure replaces it as a whole and then makes RemoteConfig drop what it holds in memory, which
 * may have been loaded from another folder.
 */
#include "host/firebase/Firebase.h"

#include <cstdlib>
#include <optional>
#include <sstream>

#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/firebase/RemoteConfig.h"

namespace Host::Firebase {
namespace {

std::optional<Settings>& Current() {
    static std::optional<Settings> settings;
    return settings;
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

Settings Settings::FromEnvironment() {
    Settings s;
    // Only the exact text "off" counts; "OFF" or "0" leaves the SDK present.
    if (const char* all = std::getenv("IRONVALE_FIREBASE"); all && std::string_view(all) == "off") s.app = false;
    if (const char* parts = std::getenv("IRONVALE_FIREBASE_OFF")) {
        std::stringstream list(parts);
        std::string part;
        // Names are matched without trimming: "analytics, messaging" switches analytics off but
        // warns about ' messaging'. Empty pieces, as from a doubled comma, are skipped silently.
        while (std::getline(list, part, ',')) {
            if (part == "analytics") s.analytics = false;
            else if (part == "crashlytics") s.crashlytics = false;
            else if (part == "remote_config") s.remoteConfig = false;
            else if (part == "messaging") s.messaging = false;
            else if (!part.empty()) Log::Warningf("[firebase] IRONVALE_FIREBASE_OFF: unknown part '{}'", part);
        }
    }
    if (const char* seconds = std::getenv("IRONVALE_FIREBASE_FETCH_SECONDS")) {
        char* end = nullptr;
        const float value = std::strtof(seconds, &end);
        // The whole text has to be a number: "1.5" is taken, while "1.5s" stops at the 's' and an
        // empty text converts nothing, so both keep the default. NaN fails the comparison too.
        if (end != seconds && *end == '\0' && value >= 0)
            s.fetchSeconds = value;
        else
            Log::Warningf("[firebase] IRONVALE_FIREBASE_FETCH_SECONDS: '{}' is not a number of seconds", seconds);
    }
    return s;
}

void Configure(Settings settings) {
    Current() = std::move(settings);
    RemoteConfig::Reload();
}

const Settings& CurrentSettings() {
    if (!Current()) Current() = Settings::FromEnvironment();
    return *Current();
}

std::filesystem::path Folder() {
    const Settings& s = CurrentSettings();
    return s.folder.empty() ? Paths::DataDir() : s.folder;
}

bool App::IsPresent() { return CurrentSettings().app; }

Host::Task<DependencyStatus> App::CheckAndFixDependenciesAsync() {
    const Settings& s = CurrentSettings();
    return Host::Task<DependencyStatus>::FromResult(s.app ? s.dependencyStatus : DependencyStatus::UnavailableMissing);
}

}  // namespace Host::Firebase
