#include "game/services/FirebaseManager.h"

#include "host/core/Log.h"
#include "host/firebase/Analytics.h"
#include "host/firebase/Firebase.h"
#include "host/firebase/Messaging.h"

namespace Ironvale::Services {

FirebaseManager::~FirebaseManager() {
    if (tokenSubscription >= 0) Host::Firebase::Messaging::Unsubscribe(tokenSubscription);
    if (messageSubscription >= 0) Host::Firebase::Messaging::Unsubscribe(messageSubscription);
}

Host::Task<bool> FirebaseManager::Initialize() {
    if (!started) {
        started = true;
        initializationTask = Run(this);
    }
    return initializationTask;
}

// The service lives for the process once start-up has made it; `self` outlives the task.
Host::Task<bool> FirebaseManager::Run(FirebaseManager* self) {
    const Host::Firebase::DependencyStatus status = co_await Host::Firebase::App::CheckAndFixDependenciesAsync();
    if (status != Host::Firebase::DependencyStatus::Available) {
        Host::Log::Errorf("Could not resolve all Firebase dependencies: {0}",
                          Host::Firebase::DependencyStatusName(status));
        co_return false;
    }
    self->initialized = true;
    // The registration token identifies the device to the push service: it is never written out.
    self->tokenSubscription = Host::Firebase::Messaging::SubscribeTokenReceived([](const std::string& token) {
        Host::Log::Infof("FirebaseCloudMessage: Received a new registration token ({} characters)", token.size());
    });
    self->messageSubscription = Host::Firebase::Messaging::SubscribeMessageReceived([](const std::string&) {});
    co_return true;
}

void FirebaseManager::LogCrashlytics(std::string_view message) {
    if (initialized) Host::Firebase::Crashlytics::Log(message);
}

}  // namespace Ironvale::Services
