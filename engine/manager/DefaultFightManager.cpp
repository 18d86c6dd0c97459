#include "engine/manager/DefaultFightManager.h"

#include <algorithm>

namespace Engine::Manager {

using Components::DamageDealer;
using Components::DamageReceiver;

DefaultFightManager::Entry* DefaultFightManager::Find(Host::ObjectId id) {
    return const_cast<Entry*>(static_cast<const DefaultFightManager*>(this)->Find(id));
}
const DefaultFightManager::Entry* DefaultFightManager::Find(Host::ObjectId id) const {
    if (id.IsNull() || id.index >= bySlot_.size()) return nullptr;
    int32_t at = bySlot_[id.index];
    if (at < 0) return nullptr;
    const Entry& e = entries_[static_cast<size_t>(at)];
    return e.receiver.Id() == id ? &e : nullptr;
}

void DefaultFightManager::Reindex() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Host::ObjectId id = entries_[i].receiver.Id();
        if (!id.IsNull() && id.index < bySlot_.size()) bySlot_[id.index] = static_cast<int32_t>(i);
    }
}

namespace {
// As many units as the battle's per-step passes are sized for, and the few dealers a target usually has.
constexpr size_t kTargets = 1000;
constexpr size_t kDealers = 8;
}  // namespace

DefaultFightManager::DefaultFightManager(Components::SoldierState state) : fightState_(state) {
    // Made up front: a target's first engagement mid-battle then takes a list instead of allocating one.
    entries_.reserve(kTargets);
    visited_.reserve(kTargets);
    dealers_.reserve(kDealers);
    spare_.resize(kTargets);
    for (auto& list : spare_) list.reserve(kDealers);
}

void DefaultFightManager::AddNewMatch(DamageReceiver* receiver, DamageDealer* dealer) {
    if (!receiver || !dealer) return;
    Entry* entry = Find(receiver->Id());
    if (!entry) {
        Host::ObjectId id = receiver->Id();
        // Sized to the whole table at once: it grows again only after the table did.
        if (id.index >= bySlot_.size())
            bySlot_.resize(std::max<size_t>(id.index + 1 + id.index / 2, Host::ObjectTable::SlotCount()), -1);
        bySlot_[id.index] = static_cast<int32_t>(entries_.size());
        // A released entry's list is taken again, so engagements allocate nothing once a battle runs.
        std::vector<Host::Ref<DamageDealer>> dealers;
        if (!spare_.empty()) {
            dealers = std::move(spare_.back());
            spare_.pop_back();
        } else {
            dealers.reserve(kDealers);
        }
        dealers.emplace_back(dealer);
        entries_.push_back({receiver, std::move(dealers)});
        return;
    }
    Host::Ref<DamageDealer> ref(dealer);
    if (std::find(entry->dealers.begin(), entry->dealers.end(), ref) == entry->dealers.end())
        entry->dealers.push_back(ref);
}

void DefaultFightManager::RemoveMatch(DamageReceiver* receiver, DamageDealer* dealer) {
    if (!receiver) return;
    Entry* entry = Find(receiver->Id());
    if (!entry) return;
    auto it = std::find(entry->dealers.begin(), entry->dealers.end(), Host::Ref<DamageDealer>(dealer));
    if (it != entry->dealers.end()) entry->dealers.erase(it);
}

int DefaultFightManager::GetNumOfDealer(DamageReceiver* receiver) const {
    if (!receiver) return 0;
    const Entry* entry = Find(receiver->Id());
    return entry ? static_cast<int>(entry->dealers.size()) : 0;
}

void DefaultFightManager::ProcessFighting() {
    std::vector<Visit>& visited = visited_;
    visited.clear();

    // The entries there are now; callbacks may append entries (visited from the next pass on) but
    // remove none before the end of the pass, so each stays at its index.
    for (size_t r = entries_.size(); r-- > 0;) {
        Entry* entry = &entries_[r];
        Host::ObjectId id = entry->receiver.Id();
        DamageReceiver* receiver = entry->receiver.Get();
        // A live receiver's slot is its own; a gone one's may have been taken by a newer entry,
        // which then owns the index and this one is passed over.
        if (!receiver && Find(id) != entry) continue;
        visited.push_back({id, static_cast<uint32_t>(r)});
        bool released = !receiver || !receiver->IsAlive() || receiver->IsBehindTheBase();
        // The dealers' callbacks may change this list. Nothing runs one until the first pair is
        // dropped, so the list is walked in place up to there; the rest is walked on a copy taken
        // then, looking the entry up again after each callback.
        std::vector<Host::Ref<DamageDealer>>* dealers = &entry->dealers;
        for (size_t d = dealers->size(); d-- > 0;) {
            DamageDealer* dealer = (*dealers)[d].Get();
            bool alive = dealer && dealer->IsAlive();
            bool drop = released || !alive ||
                        !dealer->IsStillInRange(receiver, dealer->GetRangeByState(fightState_));
            if (!drop) continue;
            if (dealers != &dealers_) {
                dealers_.assign(dealers->begin(), dealers->begin() + static_cast<std::ptrdiff_t>(d) + 1);
                dealers = &dealers_;
            }
            if (alive) dealer->RemoveReceiver(receiver);
            if (Entry* now = Find(id)) {
                auto it = std::find(now->dealers.begin(), now->dealers.end(), (*dealers)[d]);
                if (it != now->dealers.end()) now->dealers.erase(it);
            }
        }
    }
    bool erased = false;
    for (auto [id, at] : visited) {
        // A receiver still there keeps its slot, so its entry is the one it had at the walk.
        Entry* entry = entries_[at].receiver.Id() == id && entries_[at].receiver.Get() ? &entries_[at] : Find(id);
        if (entry && entry->dealers.empty()) {
            bySlot_[id.index] = -1;
            entry->receiver.Reset();
            spare_.push_back(std::move(entry->dealers));
            erased = true;
        }
    }
    if (erased) {
        std::erase_if(entries_, [](const Entry& e) { return e.receiver.Id().IsNull(); });
        Reindex();
    }
}

}  // namespace Engine::Manager
