#pragma once

#include <string>
#include <string_view>

#include "game/manager/IService.h"

namespace Ironvale::Services {

/// Brings the analytics, crash-log and messaging SDK up once for the game's analytics and function
/// logging. Registered as "FirebaseManager". Main thread only.
class FirebaseManager : public Manager::IService {
public:
    static constexpr std::string_view ServiceName = "FirebaseManager";

    ~FirebaseManager() override;

    /// The first call runs the SDK's dependency check; every call returns that task. False when
    /// the check did not report the SDK available (one error line); the SDK's analytics and crash
    /// log are then not used for the rest of the run.
    Host::Task<bool> Initialize() override;
    bool Initialized() const { return initialized; }

    /// The text to the crash log, once initialised; dropped before.
    void LogCrashlytics(std::string_view message);

private:
    static Host::Task<bool> Run(FirebaseManager* self);

    bool initialized = false;
    bool started = false;
    Host::Task<bool> initializationTask;
    int tokenSubscription = -1;
    int messageSubscription = -1;
};

}  // namespace Ironvale::Services
