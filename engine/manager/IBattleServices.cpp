#include "engine/manager/IBattleServices.h"

namespace Engine::Manager {

namespace {

class NoServices : public IBattleServices {
public:
    int32_t BonusDamage() const override { return 0; }
    float GetEnemyPowerBooster() const override { return 1; }
    void PlaySound(Audio, Host::Transform*) override {}
    void PlaySound(Audio, Entities::EntityType, Host::Transform*) override {}
    int PlayLoopSound(Audio, Host::Transform*) override { return -1; }
    void StopLoopSound(int) override {}
    void OnStatueDestroy() override {}
    std::map<Entities::EntityType, std::vector<int32_t>> GetSkills() const override { return {}; }
};

NoServices kNone;
IBattleServices* current = nullptr;

}  // namespace

// Chosen anew on each call, so a reference kept across SetCurrent still names the earlier object.
IBattleServices& IBattleServices::Current() { return current ? *current : kNone; }
void IBattleServices::SetCurrent(IBattleServices* services) { current = services; }

}  // namespace Engine::Manager
