/*
 * Checks which skin name a unit gets from its side, type, empire and skill or level. The
 * FactionComponent tests set a skin through the component and read it back from the SpineAnimation
 * on the same object, while the SkinNameUtils tests ask for the special skin name directly, where
 * nullopt means there is none. Empire comes from two sources: flags on the unit, and the current
 * record held by IRecord. That record is shared global state, so it is installed for one case at a
 * time and cleared before the next.
 */
#include "engine/components/FactionComponent.h"

#include <gtest/gtest.h>

#include "engine/BattleTestKit.h"
#include "engine/components/SpineAnimation.h"
#include "engine/manager/IRecord.h"
#include "engine/utils/SkinNameUtils.h"

using namespace BattleTest;
using Engine::Components::SpineAnimation;

namespace {

// Passes on the address of the record, so the record has to outlive the scope. The destructor sets
// null rather than the earlier record, so these scopes must not be nested.
struct RecordScope {
    explicit RecordScope(const RecordFlags& r) { Engine::Manager::IRecord::SetCurrent(&r); }
    ~RecordScope() { Engine::Manager::IRecord::SetCurrent(nullptr); }
};

}  // namespace

TEST(FactionComponent, SkinsBySideEmpireAndLevel) {
    struct Case {
        const char* name;
        FactionType side;
        EntityType type;
        bool unitRome;
        RecordFlags record;
        int skill;
        std::string skin;
    };
    RecordFlags none, roman, enemyViking, enemyRoman;
    roman.roman = true;
    enemyViking.enemyViking = true;
    enemyRoman.enemyRoman = true;
    // The last digit is the tier taken from the skill: 10 gives 0, 11 gives 1, 21 gives 2 and 45
    // gives 3. The record's empire changes only some types: with the same roman record an archer
    // at 21 becomes "lama2", but a giant stays on "Level0".
    std::vector<Case> cases = {
        {"roman giant keeps Level", FactionType::Ally, EntityType::Giant, false, roman, 0, "Level0"},
        {"roman swordsman is special", FactionType::Ally, EntityType::Sword, true, roman, 15, "lama1"},
        {"roman archer", FactionType::Ally, EntityType::Archer, false, roman, 21, "lama2"},
        {"enemy viking wizard stays Enemy", FactionType::Enemy, EntityType::Wizard, false, enemyViking, 25, "Enemy2"},
        {"enemy viking archer", FactionType::Enemy, EntityType::Archer, false, enemyViking, 25, "Enemy_viking2"},
        {"enemy with no empire", FactionType::Enemy, EntityType::Archer, false, none, 45, "Enemy3"},
        {"enemy roman spear", FactionType::Enemy, EntityType::Spear, false, enemyRoman, 11, "Enemy_lama1"},
        {"tier 0 at skill 10", FactionType::Ally, EntityType::Archer, false, none, 10, "Level0"},
        {"tier 1 at skill 11", FactionType::Ally, EntityType::Archer, false, none, 11, "Level1"},
        {"mercenary", FactionType::Ally, EntityType::Troll, false, none, 30, "default"},
        {"statue", FactionType::Ally, EntityType::Statue, false, roman, 12, "Level1"},
    };
    for (const Case& c : cases) {
        World w;
        // Declared after the world, so the record is cleared before the world is torn down. It
        // points into the cases vector, which stays unchanged during the loop.
        RecordScope scope(c.record);
        auto* unit = w.Make(c.side, c.type);
        unit->IsRome = c.unitRome;
        // Has to be there before the skin is set, because the component writes its result into
        // this animation.
        auto* animation = unit->gameObject()->AddComponent<SpineAnimation>();
        unit->GetComponent<Engine::Components::FactionComponent>()->SetSkinWithSkill(c.skill);
        EXPECT_EQ(animation->Skin(), c.skin) << c.name;
    }
}

TEST(FactionComponent, StatueLevelsCycleAndManualSkins) {
    World w;
    auto* statue = w.Make(FactionType::Enemy, EntityType::Statue);
    auto* animation = statue->gameObject()->AddComponent<SpineAnimation>();
    auto* faction = statue->GetComponent<Engine::Components::FactionComponent>();
    // Levels run through five statue skins numbered from 1: level 5 is still "statue5" and level 6
    // starts again at "statue1".
    faction->SetSkinWithLevel(6);
    EXPECT_EQ(animation->Skin(), "statue1");
    faction->SetSkinWithLevel(5);
    EXPECT_EQ(animation->Skin(), "statue5");
    // The number goes into the name as it is, with no tier worked out from it, and this applies
    // even to a statue.
    faction->SetSkinManual(3);
    EXPECT_EQ(animation->Skin(), "Enemy3");
    faction->SetSkin();  // statues are left alone
    EXPECT_EQ(animation->Skin(), "Enemy3");
    // No animation: nothing happens, nothing breaks.
    auto* bare = w.Make(FactionType::Enemy, EntityType::Archer);
    // There is no expectation to check; the test passes if the call returns.
    bare->GetComponent<Engine::Components::FactionComponent>()->SetSkinWithSkill(5);
}

TEST(SkinNameUtils, SpecialSkinsTable) {
    World w;
    auto* unit = w.Make(FactionType::Enemy, EntityType::Minion);
    unit->IsViking = true;
    EXPECT_EQ(Engine::Utils::SkinNameUtils::GetSpecialSkinName(FactionType::Enemy, *unit, 0), "Enemy_ice");
    unit->SetType(EntityType::ArcherTower);
    // The unit was made as an enemy, but the name follows the side passed in: as an ally, a viking
    // tower at skill 31 gets "ice3".
    EXPECT_EQ(Engine::Utils::SkinNameUtils::GetSpecialSkinName(FactionType::Ally, *unit, 31), "ice3");
    unit->SetType(EntityType::Sword);
    unit->IsViking = false;
    unit->IsJapan = true;
    EXPECT_EQ(Engine::Utils::SkinNameUtils::GetSpecialSkinName(FactionType::Enemy, *unit, 5), std::nullopt);
    unit->SetType(EntityType::Archer);
    EXPECT_EQ(Engine::Utils::SkinNameUtils::GetSpecialSkinName(FactionType::Ally, *unit, 5), std::nullopt);
}

TEST(SkinNameUtils, SpecialSkinsByTypeEmpireSideAndTier) {
    // Unscoped, so the rows stay short and the value prints as a number in the failure message.
    enum Empire { None, Egypt, Japan, Rome, Viking, Mongolia };
    struct Case {
        EntityType type;
        Empire empire;
        FactionType side;
        int skill;
        std::optional<std::string> skin;
    };
    const FactionType A = FactionType::Ally, E = FactionType::Enemy;
    // Skill 20 still gives tier 1, 21 gives 2 and 31 gives 3. The ends are held: 99 stays at tier
    // 3 and -30 at tier 0.
    const std::vector<Case> cases = {
        // Swordsmen: the unit's own empire, tiered; an enemy japan swordsman follows the general rule.
        {EntityType::Sword, Egypt, A, 1, "egypt0"},
        {EntityType::Sword, Egypt, E, 11, "Enemy_egypt1"},
        {EntityType::Sword, Japan, A, 21, "japan2"},
        {EntityType::Sword, Japan, E, 35, std::nullopt},
        {EntityType::Sword, Rome, A, 31, "lama3"},
        {EntityType::Sword, Rome, E, 10, "Enemy_lama0"},
        {EntityType::Sword, Viking, A, 20, "viking1"},
        {EntityType::Sword, Viking, E, 99, "Enemy_viking3"},
        {EntityType::Sword, Mongolia, A, 0, "mongolia0"},
        {EntityType::Sword, Mongolia, E, 12, "Enemy_mongolia1"},
        {EntityType::Sword, None, A, 25, "Level2"},
        {EntityType::Sword, None, E, -30, "Enemy0"},
        // Archer towers: every enemy alike; allies by empire, mongolia falls back to Level.
        {EntityType::ArcherTower, Egypt, E, 21, "Enemy2"},
        {EntityType::ArcherTower, Egypt, A, 21, "egypt2"},
        {EntityType::ArcherTower, Japan, A, 2, "japan0"},
        {EntityType::ArcherTower, Rome, A, 40, "lama3"},
        {EntityType::ArcherTower, Viking, A, 11, "ice1"},
        {EntityType::ArcherTower, Mongolia, A, 11, "Level1"},
        // Minions: no tier.
        {EntityType::Minion, Egypt, A, 30, "Egypt"},
        {EntityType::Minion, Egypt, E, 30, "Enemy_Egypt"},
        {EntityType::Minion, Japan, A, 30, "ninja"},
        {EntityType::Minion, Japan, E, 30, "Minion"},
        {EntityType::Minion, Rome, A, 30, "lama"},
        {EntityType::Minion, Rome, E, 30, "Enemy_lama"},
        {EntityType::Minion, Viking, A, 30, "Ice"},
        {EntityType::Minion, Viking, E, 30, "Enemy_ice"},
        {EntityType::Minion, Mongolia, A, 30, "Minion"},
        {EntityType::Minion, None, E, 30, "Enemy_minion"},
        // Bosses by side only.
        {EntityType::Boss, Viking, A, 15, "Level1"},
        {EntityType::Boss, None, E, 35, "Enemy3"},
        // Every other type has no special skin.
        {EntityType::Archer, Rome, A, 15, std::nullopt},
        {EntityType::Giant, None, E, 15, std::nullopt},
    };
    World w;
    auto* unit = w.Make(FactionType::Ally, EntityType::Sword);
    for (const Case& c : cases) {
        unit->SetType(c.type);
        // One unit serves all rows, so all five flags are written each time; a flag left from the
        // row before would give the unit two empires. For None all of them become false.
        unit->IsEgypt = c.empire == Egypt;
        unit->IsJapan = c.empire == Japan;
        unit->IsRome = c.empire == Rome;
        unit->IsViking = c.empire == Viking;
        unit->IsMongolia = c.empire == Mongolia;
        EXPECT_EQ(Engine::Utils::SkinNameUtils::GetSpecialSkinName(c.side, *unit, c.skill), c.skin)
            << static_cast<int>(c.type) << " empire " << c.empire << " side " << static_cast<int>(c.side)
            << " skill " << c.skill;
    }
}
