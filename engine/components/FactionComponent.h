#pragma once

#include <cstdint>
#include <string>

#include "host/core/Object.h"
#include "host/scene/Fields.h"
#include "engine/components/EntityComponent.h"

namespace Engine::Components {

class DamageReceiver;
class Health;

/// The side an entity fights for; Ally is always the local player's.
enum class FactionType : int32_t { Unknown = 0, Ally = 1, Enemy = 2 };
/// What kind of target an entity is for target choice.
enum class ReceiverType : int32_t { NotReceiver = 0, Soldier = 1, Statue = 2, Other = 3 };
/// Whether the side puts the object on its side's physics layer of units or of projectiles.
enum class SideLayer : int32_t { None = 0, Unit = 1, Shot = 2 };

/// Side, target kind and area flags of an entity, with fast links to its Health and DamageReceiver
/// (not owned; weak, so a removed sibling reads null). Cached by the hub.
class FactionComponent : public EntityComponent {
public:
    /// Name of the hub's list of these components.
    static const char* CacheName() { return "FactionComponent"; }
    static void Reflect(Host::Fields<FactionComponent>& fields);

    FactionComponent() { ++changes_; }
    ~FactionComponent() override { ++changes_; }
    /// Grows whenever a component is made or freed or one changes side or target kind: what is
    /// read from these components (indexes of the hub's list, a unit's side) stays valid while
    /// it is unchanged (and, for the indexes, the list too).
    static uint64_t Changes() { return changes_; }

    FactionType Faction() const { return faction_; }
    /// Sets the side; a unit or projectile moves to that side's physics layer with it.
    void SetFaction(FactionType faction);
    Components::SideLayer SideLayer() const { return sideLayer_; }
    ReceiverType Receiver() const { return receiver_; }
    void SetReceiver(ReceiverType receiver) {
        receiver_ = receiver;
        ++changes_;
    }
    Components::DamageReceiver* DamageReceiver() const;
    void SetDamageReceiver(Components::DamageReceiver* receiver);
    Components::Health* Health() const;
    void SetHealth(Components::Health* health);
    bool InEnemyArea() const { return inEnemyArea_; }
    void SetInEnemyArea(bool value) { inEnemyArea_ = value; }
    bool InRearArea() const { return inRearArea_; }
    void SetInRearArea(bool value) { inRearArea_ = value; }
    bool IsBehindTheBase() const { return isBehindTheBase_; }
    void SetIsBehindTheBase(bool value) { isBehindTheBase_ = value; }

    bool IsEnemy() const { return faction_ == FactionType::Enemy; }

    // Skins (through the sibling SpineAnimation; nothing without one).
    /// The side-and-empire skin at upgrade level 0, for non-player units other than statues.
    void SetSkin();
    /// The skin for a total upgrade level.
    void SetSkinWithSkill(int skill);
    /// "{prefix}{skill}" with the side's prefix.
    void SetSkinManual(int skill);
    /// "statue{n}" with n cycling 1..5 over the levels.
    void SetSkinWithLevel(int level);
    /// Applies a skin name as it is.
    void SetSkin(const std::string& skin);
    /// The own-empire prefix from the player's selected empire.
    std::string GetSkinName() const;
    /// The enemy-empire prefix from the battle's enemy empire.
    std::string GetEnemySkinName() const;
    /// The name SetSkinWithSkill applies (exposed for tests and tools).
    std::string SkinWithSkill(int skill) const;

private:
    static uint64_t changes_;
    // Side and target kind.
    FactionType faction_ = FactionType::Unknown;
    ReceiverType receiver_ = ReceiverType::NotReceiver;
    Components::SideLayer sideLayer_ = Components::SideLayer::None;
    // Links to siblings.
    Host::Ref<Host::Object> damageReceiver_;
    Host::Ref<Host::Object> health_;
    // Area flags.
    bool inEnemyArea_ = false;
    bool inRearArea_ = false;
    bool isBehindTheBase_ = false;
};

}  // namespace Engine::Components

template <>
struct Host::EnumNames<Engine::Components::FactionType> {
    using E = Engine::Components::FactionType;
    static constexpr std::pair<E, const char*> values[] = {{E::Unknown, "Unknown"}, {E::Ally, "Ally"}, {E::Enemy, "Enemy"}};
};
template <>
struct Host::EnumNames<Engine::Components::SideLayer> {
    using E = Engine::Components::SideLayer;
    static constexpr std::pair<E, const char*> values[] = {{E::None, "None"}, {E::Unit, "Unit"}, {E::Shot, "Shot"}};
};
template <>
struct Host::EnumNames<Engine::Components::ReceiverType> {
    using E = Engine::Components::ReceiverType;
    static constexpr std::pair<E, const char*> values[] = {
        {E::NotReceiver, "NotReceiver"}, {E::Soldier, "Soldier"}, {E::Statue, "Statue"}, {E::Other, "Other"}};
};
