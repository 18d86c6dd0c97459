/*
 * Forwards the battle's calls to the shell's services and answers with a neutral value when a
 * service is null. Sounds, bonuses, the enemy factor and configuration texts each go to one held
 * service, while booster tracking and the empire flags go to static functions. GetSkills is the
 * one method that combines two sources. Apart from the held pointers and the statue callback
 * nothing is stored, so each answer reflects the services at the time of the call.
 */
#include "game/manager/ShellBattleServices.h"

#include "game/MercenaryUpgradeManager.h"
#include "game/Record.h"
#include "game/manager/AudioManager.h"
#include "game/manager/BonusManager.h"
#include "game/manager/GameDifficultManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/UpgradeManager.h"

namespace Ironvale::Manager {

// Any argument may be null, and the methods check before use. A battle can therefore run with only
// some of the services.
ShellBattleServices::ShellBattleServices(std::shared_ptr<AudioManager> audio, std::shared_ptr<BonusManager> bonus,
                                         std::shared_ptr<GameDifficultManager> difficulty,
                                         std::shared_ptr<UpgradeManager> upgrades,
                                         std::shared_ptr<Engine::Manager::IConfigTexts> config)
    : audio_(std::move(audio)), bonus_(std::move(bonus)), difficulty_(std::move(difficulty)),
      upgrades_(std::move(upgrades)), config_(std::move(config)) {}

// Zero stands for no bonus. The setters below drop the value without a bonus service, so a later
// read still gives 0.
int32_t ShellBattleServices::BonusDamage() const { return bonus_ ? bonus_->BonusDamage() : 0; }

int32_t ShellBattleServices::BonusSwordman() const { return bonus_ ? bonus_->BonusSwordman() : 0; }
void ShellBattleServices::SetBonusSwordman(int32_t value) {
    if (bonus_) bonus_->SetBonusSwordman(value);
}
int32_t ShellBattleServices::BonusHealer() const { return bonus_ ? bonus_->BonusHealer() : 0; }
void ShellBattleServices::SetBonusHealer(int32_t value) {
    if (bonus_) bonus_->SetBonusHealer(value);
}
int32_t ShellBattleServices::BonusGiant() const { return bonus_ ? bonus_->BonusGiant() : 0; }
void ShellBattleServices::SetBonusGiant(int32_t value) {
    if (bonus_) bonus_->SetBonusGiant(value);
}

// Needs none of the held services, so it forwards even when all of them are null.
void ShellBattleServices::TrackEventBooster(const std::string& category, const std::string& boosterName,
                                            const std::string& result, int32_t value) {
    PendingServices::TrackEventBooster(category, boosterName, result, value);
}

// The result is a factor, so the fallback is 1, which leaves enemy power as it is; 0 would wipe it
// out.
float ShellBattleServices::GetEnemyPowerBooster() const { return difficulty_ ? difficulty_->GetEnemyPowerBooster() : 1; }

void ShellBattleServices::PlaySound(Audio audio, Host::Transform* trans) {
    if (audio_) audio_->PlaySound(audio, trans);
}

void ShellBattleServices::PlaySound(Audio audio, Engine::Entities::EntityType entityType, Host::Transform* trans) {
    if (audio_) audio_->PlaySound(audio, entityType, trans);
}

// Gives the id that StopLoopSound takes. Without audio it is -1, which may still be passed there,
// since that method then does nothing.
int ShellBattleServices::PlayLoopSound(Audio audio, Host::Transform* trans) {
    return audio_ ? audio_->PlayLoopSound(audio, trans) : -1;
}

void ShellBattleServices::StopLoopSound(int id) {
    if (audio_) audio_->StopLoopSound(id);
}

// An empty std::function throws when called, so the callback is tested first; outside a running
// battle scene it may be unset.
void ShellBattleServices::OnStatueDestroy() {
    if (onStatueDestroy) onStatueDestroy();
}

// Each store contributes only the unit types of its own kind. If the regular store lists Troll
// with {1} and the mercenary store lists it with {3}, the result holds {3}.
std::map<Engine::Entities::EntityType, std::vector<int32_t>> ShellBattleServices::GetSkills() const {
    using Engine::Entities::EntityType;
    // This list decides which store a type is read from. A mercenary type missing here would be
    // taken from the regular store and ignored in the mercenary one.
    auto isMercenary = [](EntityType t) {
        return t == EntityType::Minotaur || t == EntityType::Troll || t == EntityType::Werewolf;
    };
    std::map<EntityType, std::vector<int32_t>> levels;
    if (upgrades_)
        for (const auto& [type, values] : upgrades_->GetSkills())
            if (!isMercenary(type)) levels[type] = values;
    // Read through the class's instance and not a held pointer. While there is none, mercenary
    // types are absent from the result instead of having empty levels.
    if (auto* mercenaries = MercenaryUpgradeManager::Instance())
        for (const auto& [type, values] : mercenaries->GetSkills())
            if (isMercenary(type)) levels[type] = values;
    return levels;
}

std::string ShellBattleServices::GetConfigString(std::string_view key) const {
    return config_ ? config_->GetString(key) : std::string();
}

// The flags are read from Record on each call and not copied, so a change there shows at once.
bool ShellRecordFlags::IsRoman() const { return Record::IsRoman(); }
bool ShellRecordFlags::IsViking() const { return Record::IsViking(); }
bool ShellRecordFlags::IsJapan() const { return Record::IsJapan(); }
bool ShellRecordFlags::IsEgypt() const { return Record::IsEgypt(); }
bool ShellRecordFlags::IsMongolia() const { return Record::IsMongolia(); }
bool ShellRecordFlags::IsEnemyRoman() const { return Record::IsEnemyRoman(); }
bool ShellRecordFlags::IsEnemyViking() const { return Record::IsEnemyViking(); }
bool ShellRecordFlags::IsEnemyJapan() const { return Record::IsEnemyJapan(); }
bool ShellRecordFlags::IsEnemyEgypt() const { return Record::IsEnemyEgypt(); }
bool ShellRecordFlags::IsEnemyMongolia() const { return Record::IsEnemyMongolia(); }
bool ShellRecordFlags::IsTrial() const { return Record::IsTrial(); }

}  // namespace Ironvale::Manager
