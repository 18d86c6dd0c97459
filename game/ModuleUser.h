#pragma once

#include <cstdint>

#include "game/UserMetadata.h"
#include "host/core/Event.h"

namespace Ironvale {

/// The user's metadata and a mirror of the wallet's coins. Reached as Module::User(); main thread
/// only.
class ModuleUser {
public:
    /// Raised with (previous mirrored amount, new amount) after each coin change.
    Host::Event<int32_t, int32_t>& EventCoinChanged() { return eventCoinChanged; }

    /// Creates and stores an empty user record when there is none.
    void Initialize();

    /// Module::Record().User(), an empty record when there is none.
    UserMetadata Metadata() const;
    void SetMetadata(const UserMetadata& metadata);

    int32_t UnlockedEmpireCount() const;
    /// Changes the count and stores the user record.
    void SetUnlockedEmpireCount(int32_t value);

    /// The wallet's coins.
    int32_t Coin() const;
    /// Called by the wallet after every coin change.
    void SetCoin(int32_t value);

private:
    Host::Event<int32_t, int32_t> eventCoinChanged;
    int32_t m_Coin = 0;
};

}  // namespace Ironvale
