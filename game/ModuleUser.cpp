/*
 * Gives access to the user metadata held by Module::Record() and announces coin changes. No
 * metadata is kept here, so Module::Record() must be initialized before Initialize() looks for a
 * record.
 */
#include "game/ModuleUser.h"

#include "game/Module.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/StoreManager.h"

namespace Ironvale {

void ModuleUser::Initialize() {
    if (!Module::Record().User()) SetMetadata(UserMetadata{});
}

UserMetadata ModuleUser::Metadata() const { return Module::Record().User().value_or(UserMetadata{}); }

void ModuleUser::SetMetadata(const UserMetadata& metadata) { Module::Record().SetUser(metadata); }

int32_t ModuleUser::UnlockedEmpireCount() const { return Metadata().UnlockedEmpireCount; }

void ModuleUser::SetUnlockedEmpireCount(int32_t value) {
    // Changes a copy and stores it whole, so the other fields of the record survive.
    UserMetadata metadata = Metadata();
    metadata.UnlockedEmpireCount = value;
    SetMetadata(metadata);
}

int32_t ModuleUser::Coin() const { return Manager::ServiceLocator::Resolve<Manager::StoreManager>()->Coins(); }

void ModuleUser::SetCoin(int32_t value) {
    // m_Coin serves only to report the previous amount; Coin() asks the wallet. It starts at 0, so
    // the first event reports 0 as previous.
    const int32_t previous = m_Coin;
    m_Coin = value;
    eventCoinChanged.Invoke(previous, value);
}

}  // namespace Ironvale
