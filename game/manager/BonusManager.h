#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/manager/DataManager.h"
#include "host/json/Record.h"

namespace Ironvale::Manager {

/// One empire's carry-over bonuses for the next battle.
struct BonusMetadata {
    int32_t BonusDamage = 0;
    int32_t BonusGiant = 0;
    int32_t BonusHealer = 0;
    int32_t BonusSwordman = 0;
    int32_t BonusSpearman = 0;
    int32_t BonusMiner = 0;

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("BonusDamage", &BonusMetadata::BonusDamage), Field("BonusGiant", &BonusMetadata::BonusGiant),
                      Field("BonusHealer", &BonusMetadata::BonusHealer),
                      Field("BonusSwordman", &BonusMetadata::BonusSwordman),
                      Field("BonusSpearman", &BonusMetadata::BonusSpearman),
                      Field("BonusMiner", &BonusMetadata::BonusMiner));
    }
};

/// Carry-over bonuses per empire: the map from empire identifier to BonusMetadata, stored under
/// "bonus_manager_v2". On a first run an older single record under "bonus_manager" becomes the
/// basic army's bonuses (read only, never deleted). The empire is Module::Empire().Value(); the
/// empty text and any unknown identifier mean "base". A set of a changed value saves the map; a
/// stored map that cannot be read starts empty, its text kept under "bonus_manager_v2.unreadable".
/// Main thread only.
class BonusManager final : public IService {
public:
    static constexpr std::string_view ServiceName = "BonusManager";
    static constexpr std::string_view BonusManagerV1 = "bonus_manager";
    static constexpr std::string_view BonusManagerV2 = "bonus_manager_v2";

    explicit BonusManager(std::shared_ptr<DataManager> dataManager);

    Host::Task<bool> Initialize() override;

    int32_t BonusDamage() { return Current().BonusDamage; }
    void SetBonusDamage(int32_t value) { Set(&BonusMetadata::BonusDamage, value); }
    int32_t BonusGiant() { return Current().BonusGiant; }
    void SetBonusGiant(int32_t value) { Set(&BonusMetadata::BonusGiant, value); }
    int32_t BonusHealer() { return Current().BonusHealer; }
    void SetBonusHealer(int32_t value) { Set(&BonusMetadata::BonusHealer, value); }
    int32_t BonusSwordman() { return Current().BonusSwordman; }
    void SetBonusSwordman(int32_t value) { Set(&BonusMetadata::BonusSwordman, value); }
    int32_t BonusSpearman() { return Current().BonusSpearman; }
    void SetBonusSpearman(int32_t value) { Set(&BonusMetadata::BonusSpearman, value); }
    int32_t BonusMiner() { return Current().BonusMiner; }
    void SetBonusMiner(int32_t value) { Set(&BonusMetadata::BonusMiner, value); }

private:
    Host::Task<bool> Load();
    /// The current empire's entry, added (in memory only) when missing.
    BonusMetadata& Current();
    void Set(int32_t BonusMetadata::*field, int32_t value);
    void Save();

    std::shared_ptr<DataManager> m_DataManager;
    std::map<std::string, BonusMetadata> m_Metdata;
    Host::Task<bool> initializationTask;
};

}  // namespace Ironvale::Manager
