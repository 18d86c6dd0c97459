#pragma once

#include <memory>
#include <string_view>

#include "game/manager/BoosterStoreManager.h"
#include "game/manager/DataManager.h"
#include "host/json/Record.h"

namespace Ironvale::Manager {

/// Booster counts in the record "booster_manager" = {"BoosterList": {"<BoosterType name>": n}}.
/// The load writes nothing; a stored record that cannot be read starts empty, its text kept under
/// "booster_manager.unreadable". A count never goes below 0: taking one that is not owned does
/// nothing, and a negative stored count reads as 0.
class DefaultBoosterStoreManager final : public BoosterStoreManager {
public:
    static constexpr std::string_view Key = "booster_manager";

    explicit DefaultBoosterStoreManager(std::shared_ptr<DataManager> dataManager);

    Host::Task<bool> Initialize() override;
    int32_t GetBoosterValue(Engine::Entities::BoosterType boosterType) const override;
    void AddBooster(Engine::Entities::BoosterType boosterType) override;
    void TakeBooster(Engine::Entities::BoosterType boosterType) override;
    const BoosterCounts& GetBoosters() const override { return data.BoosterList; }

    /// The stored record.
    struct Data {
        BoosterCounts BoosterList;

        static auto JsonFields() { return Host::Json::Fields(Host::Json::Field("BoosterList", &Data::BoosterList)); }
    };

private:
    Host::Task<bool> Load();
    void Save();

    Data data;
    std::shared_ptr<DataManager> dataManager;
    Host::Task<bool> initializationTask;
};

}  // namespace Ironvale::Manager
