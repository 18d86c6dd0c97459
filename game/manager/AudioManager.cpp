/*
 * Turns the meaning of a sound into clip names, a volume and, for effects that depend on a unit, a
 * variant number. FamilyOf uses the enum value as a row number in a fixed table, while VariantOf
 * picks a position within such a row's clip list. Rows, digit strings and switch results therefore
 * have to change together. Nothing here loads or plays a clip.
 */
#include "game/manager/AudioManager.h"

#include <array>

namespace Ironvale::Manager {
namespace {

using Engine::Entities::EntityType;

AudioFamily One(const char* name, float volume) { return AudioFamily{{name}, volume}; }

// Adds one clip per character of `digits`, so the variant is the position in the string, not the
// digit: with "SFX_attack_" and "23456789", variant 0 is "SFX_attack_2" and variant 7 is
// "SFX_attack_9".
AudioFamily Numbered(const char* prefix, const char* digits, float volume) {
    AudioFamily f;
    f.volume = volume;
    for (const char* d = digits; *d; ++d) f.clips.push_back(std::string(prefix) + *d);
    return f;
}

const std::array<AudioFamily, 29>& Families() {
    // Rows follow the numeric values of Audio, so inserting or moving one shifts the sounds of the
    // rows behind it. Row 0 has no clips and doubles as the fallback of FamilyOf.
    static const std::array<AudioFamily, 29> families = {
        AudioFamily{},
        One("Music_main_menu", 0.6f),
        Numbered("sfx_music_mainmenu_", "123", 0.6f),
        One("Music_mode_dual", 0.6f),
        One("Music_mode_defense", 0.6f),
        One("Music_attack", 0.6f),
        One("Music_reforce", 0.6f),
        One("UISFX_Tap", 1),
        One("UISFX_Tap_Error", 1),
        Numbered("SFX_Buy_", "123456", 1),
        One("SFX_Buy_Item", 1),
        One("SFX_Upgrade", 1),
        One("SFX_Evolve", 1),
        Numbered("SFX_Defense_", "1234", 1),
        Numbered("SFX_DropGold_", "123", 1),
        Numbered("SFX_Miner_", "123", 1),
        Numbered("SFX_attack_", "23456789", 1),
        One("SFX_Sword_Charge", 1),
        One("SFX_Summon_Minion", 1),
        Numbered("SFX_Hit_By_Arrow_", "12", 1),
        Numbered("SFX_Giant_Hit_Tower_", "123", 1),
        One("SFX_Fireball_Explotion", 1),
        Numbered("SFX_Break_Tower_", "1234", 1),
        One("SFX_Destroy_Statue", 1),
        One("SFX_laser_loop", 1),
        One("UISFX_popup_1", 1),
        One("UISFX_popup_2", 1),
        One("soundCoinFly", 1),
        One("sfx_medieval_market_ambient", 1),
    };
    return families;
}

// Results 0 to 5 match the six "SFX_Buy_" clips: Archer gives 2, which is "SFX_Buy_3".
int BuyVariant(EntityType t) {
    switch (t) {
        case EntityType::Miner: return 0;
        case EntityType::Sword: return 1;
        case EntityType::Archer: return 2;
        case EntityType::Spear: return 3;
        case EntityType::Wizard: return 4;
        case EntityType::Giant:
        case EntityType::Healer:
        case EntityType::Catapult:
        case EntityType::Minotaur:
        case EntityType::Troll:
        case EntityType::Werewolf: return 5;
        default: return -1;
    }
}

int AttackVariant(EntityType t) {
    switch (t) {
        case EntityType::Sword: return 0;
        case EntityType::Archer: return 1;
        case EntityType::Spear: return 2;
        case EntityType::Wizard: return 3;
        case EntityType::Giant: return 4;
        case EntityType::ArcherTower: return 5;
        case EntityType::Healer: return 6;
        case EntityType::Boss: return 4;
        case EntityType::Minion: return 0;
        case EntityType::SpearLegend: return 2;
        case EntityType::Catapult: return 7;
        case EntityType::Minotaur:
        case EntityType::Troll:
        case EntityType::Werewolf: return 4;
        default: return -1;
    }
}

}  // namespace

const AudioFamily& FamilyOf(Audio audio) {
    // A negative value would wrap to a huge index here and so also end at the empty row.
    auto index = static_cast<size_t>(audio);
    const auto& families = Families();
    return index < families.size() ? families[index] : families[0];
}

int VariantOf(Audio audio, EntityType entityType) {
    switch (audio) {
        case Audio::Buy: return BuyVariant(entityType);
        case Audio::Attack: return AttackVariant(entityType);
        case Audio::HitByArrow: return entityType == EntityType::Statue ? 1 : 0;
        default: return 100;
    }
}

}  // namespace Ironvale::Manager
