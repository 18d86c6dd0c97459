#pragma once

#include <cstdint>
#include <vector>

#include "host/core/Object.h"
#include "engine/components/DamageDealer.h"
#include "engine/components/DamageReceiver.h"
#include "engine/manager/IFightManager.h"

namespace Engine::Manager {

/// The pairs of one fight stage (prepare or fight): for each target, the dealers engaged with it in
/// order of engagement. Holds weak handles, so a pair whose side was destroyed reads as dead and is
/// released at the next ProcessFighting. Dealers' stop-fight callbacks run inside ProcessFighting
/// and may add or remove pairs of this manager. Once a battle runs, a pass allocates nothing: the
/// index is by object-table slot, the pass's work lists are kept between passes, and dealer lists
/// for as many targets as a battle's passes hold units are made up front.
class DefaultFightManager : public IFightManager {
public:
    explicit DefaultFightManager(Components::SoldierState state);

    void AddNewMatch(Components::DamageReceiver* receiver, Components::DamageDealer* dealer) override;
    void RemoveMatch(Components::DamageReceiver* receiver, Components::DamageDealer* dealer) override;
    int GetNumOfDealer(Components::DamageReceiver* receiver) const override;
    void ProcessFighting() override;

    Components::SoldierState FightState() const { return fightState_; }
    void SetFightState(Components::SoldierState state) { fightState_ = state; }
    /// Receivers with an entry (emptied entries stay until the next ProcessFighting).
    size_t ReceiverCount() const { return entries_.size(); }

private:
    struct Entry {
        Host::Ref<Components::DamageReceiver> receiver;
        std::vector<Host::Ref<Components::DamageDealer>> dealers;
    };
    Entry* Find(Host::ObjectId id);
    const Entry* Find(Host::ObjectId id) const;
    void Reindex();

    // Entries in order of first engagement, with the position of each receiver's entry by the
    // receiver's object-table slot (-1 for none; the entry's handle confirms the generation).
    std::vector<Entry> entries_;
    std::vector<int32_t> bySlot_;
    Components::SoldierState fightState_;
    // The pass's work lists, kept for the next pass.
    struct Visit {
        Host::ObjectId id;
        uint32_t at;  // the entry's index at the walk
    };
    std::vector<Visit> visited_;
    std::vector<Host::Ref<Components::DamageDealer>> dealers_;
    // Dealer lists of released entries, emptied, for the next new entries.
    std::vector<std::vector<Host::Ref<Components::DamageDealer>>> spare_;
};

}  // namespace Engine::Manager
