#pragma once

#include <cstdint>
#include <vector>

#include "engine/components/FactionComponent.h"
#include "engine/entities/Entity.h"
#include "engine/manager/IOnlineLevelView.h"
#include "host/core/Object.h"
#include "host/scene/Template.h"

namespace Host {
class GameObject;
}
namespace Engine::Components {
class Health;
class Mining;
class SpineAnimation;
}  // namespace Engine::Components
namespace Engine::Manager {
class IEntityPvp;
}

namespace Engine::Entities {

/// A gold miner. Its working cycle is the Mining behaviour; the entity wires its damage and death,
/// tells when it stands behind its base, is thrown, and shows the "+N" of a delivered bag. The
/// sibling components are held weakly; the floating texts are independent objects that destroy
/// themselves after their motion.
class Miner : public Entity {
    ENGINE_CLASS(Miner, Entity)

public:
    static void Reflect(Host::Fields<Miner>& fields);

    /// Leaves its mine, then ends its life as any entity does.
    bool KillMe() override;
    /// Only stores the slot; the behaviour walks there.
    void MoveToDefensePosition(Host::Vector3 position) override { DefensePosition = position; }
    /// Whether the miner stands past its own base point (the field is mirrored for player 2).
    bool IsBehindBase() const;
    /// With a BeatenComponent: thrown 2 or 3 units towards its own end of the field.
    void ThrowMe();
    /// The floating "+N" of a delivered bag above the miner; nothing for 0 or less.
    Host::GameObject* ShowGoldSpawn(int32_t golds);
    /// Hides and destroys a floating text.
    static void RemoveAddScoreText(Host::GameObject* text);

    bool IsPvP() const { return isPvp_; }
    /// The online component, looked up on first use (null offline).
    Manager::IEntityPvp* EntityPvp() const;
    bool IsAlly() const;
    /// Outside online battles, or the player's own miner.
    bool CanUpdate() const { return !isPvp_ || IsAlly(); }
    Components::Mining* Mining() const;

    /// The slot under the defend command; zero when made.
    Host::Vector3 DefensePosition;

    // Inspector commands: each plays its clip looped.
    void Working();
    void Thrown();
    void Die1();
    void GoOut();
    void GoBack();
    bool ForceDie() { return KillMe(); }
    void ForceThrow() { ThrowMe(); }

protected:
    void Awake() override;
    void Start() override;

private:
    void TakeDamage(float amount);
    void PlayLooped(int32_t action);
    Components::Health* GetHealth() const;
    Components::SpineAnimation* Animation() const;

    Host::TemplateRef addGoldText_;
    Host::Ref<Host::Object> health_, mining_, animation_, faction_;
    mutable Host::Ref<Host::Object> entityPvp_;
    bool isPvp_ = false;
    Manager::PlayerID playerId_ = Manager::PlayerID::PLAYER1;
};

/// A gold mine: the gold it holds, the miners that chose it in order of arrival, and the pile that
/// shrinks with the gold left. A negative maximum is bad data: it is logged once and read as an
/// empty mine.
class Mine : public Entity {
    ENGINE_CLASS(Mine, Entity)

public:
    static void Reflect(Host::Fields<Mine>& fields);

    bool IsFromAlly = false;

    /// Sets the maximum and refills the mine.
    void SetMaxGold(int32_t gold);
    int32_t MaxGold() const { return maxGold_; }
    void SetMaxMiner(int32_t count) { maxMiner_ = count; }
    int32_t MaxMiner() const { return maxMiner_; }
    int32_t GetCurrentGold() const { return currentGold_; }
    /// Takes gold (never below 0; a negative value takes nothing) and rescales the pile.
    void TakeGold(int32_t value);
    bool IsEmptyOfGold() const { return currentGold_ <= 0; }
    bool IsFullOfMiner() const { return MinerCount() >= maxMiner_; }
    void AddMiner(Miner* miner) { miners_.emplace_back(miner); }
    /// Forgets the first entry of the miner.
    void RemoveMiner(Miner* miner);
    /// Miners still alive as objects (a destroyed miner no longer counts).
    int32_t MinerCount() const;
    bool IsTheFirstMiner(const Entity* miner) const;
    bool IsHadChoiceBy(const Entity* miner) const;
    /// Whether a listed miner fights for a side other than `side`.
    bool IsHadChoiceByAnotherFaction(Components::FactionType side) const;
    bool IsMineFromAlly() const { return IsFromAlly; }
    /// The visible gold pile (set in the template; may be absent).
    Host::Transform* Gold() const { return gold_.Get(); }

protected:
    void Awake() override;

private:
    void Prune() const;
    void RescalePile();

    int32_t maxGold_ = 0;
    int32_t maxMiner_ = 0;
    Host::Ref<Host::Transform> gold_;
    int32_t currentGold_ = 0;
    // Weak: a miner's object may go away without leaving the mine.
    mutable std::vector<Host::Ref<Miner>> miners_;
};

}  // namespace Engine::Entities
