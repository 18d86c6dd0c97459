#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "game/manager/IService.h"

namespace Ironvale::Services {

/// Cloud messaging as the game sees it. Registered as "MessagingManager". Main thread only.
class MessagingManager : public Manager::IService {
public:
    static constexpr std::string_view ServiceName = "MessagingManager";
    using TokenCallback = std::function<void(const std::string& token)>;

    /// `callback` receives each new push token.
    virtual void SetOnTokenReceivedCallback(TokenCallback callback) = 0;
    virtual void Start() = 0;
};

/// The messaging service the game runs with: nothing is received, so no token reaches anyone.
class NullMessagingManager final : public MessagingManager {
public:
    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    void SetOnTokenReceivedCallback(TokenCallback) override {}
    void Start() override {}
};

}  // namespace Ironvale::Services
