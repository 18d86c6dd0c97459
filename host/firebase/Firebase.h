#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "host/task/Task.h"

namespace Host::Firebase {

// A local stand-in for the mobile analytics, crash-log, remote-configuration and messaging SDK:
//   Analytics    events appended as JSON lines to <folder>/analytics.jsonl
//   Crashlytics  log lines appended to <folder>/crashlytics.log
//   RemoteConfig values fetched from <folder>/remote_config.json (its state kept in
//                <folder>/remote_config_cache.json, as the SDK keeps its own)
//   Messaging    a fixed registration token
// <folder> is the data folder unless the settings name another. Each part, or the whole SDK,
// can be made absent; code that looks for it then finds nothing, as on a build without it.

/// Results of the dependency check, as the SDK names them.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus status);

struct Settings {
    /// The SDK as a whole; when false every part is absent too.
    bool app = true;
    bool analytics = true;
    bool crashlytics = true;
    bool remoteConfig = true;
    bool messaging = true;
    /// What the dependency check reports while the SDK is present.
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    /// The messaging registration token. Never logged.
    std::string messagingToken = "ironvale-desktop-messaging-token";
    /// How long a remote-configuration fetch takes (unscaled seconds) before it reads the file.
    float fetchSeconds = 0.2f;
    /// Where the files live; empty is Paths::DataDir().
    std::filesystem::path folder;

    /// The defaults, changed by the environment: IRONVALE_FIREBASE=off makes the SDK absent;
    /// IRONVALE_FIREBASE_OFF=analytics,crashlytics,remote_config,messaging makes the listed parts
    /// absent; IRONVALE_FIREBASE_FETCH_SECONDS sets fetchSeconds.
    static Settings FromEnvironment();
};

/// The stand-in's settings. Main thread; Configure before the SDK is used (tests configure
/// per test). Configure also drops the remote-configuration state held in memory, so the next
/// use reads it from its folder, as a new process would.
void Configure(Settings settings);
const Settings& CurrentSettings();
/// The folder of the stand-in's files.
std::filesystem::path Folder();

/// The SDK's app object.
class App {
public:
    /// False when the SDK is absent (code then finds no app class at all).
    static bool IsPresent();
    /// Checks and fixes the SDK's dependencies; completes at once with the configured status.
    static Host::Task<DependencyStatus> CheckAndFixDependenciesAsync();
};

}  // namespace Host::Firebase
