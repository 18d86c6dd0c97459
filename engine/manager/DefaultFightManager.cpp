#include "engine/manager/DefaultFightManager.h"

#include <algorithm>

namespace Engine::Manager {

using Components::DamageDealer;
using Components::DamageReceiver;

DefaultFightManager::Entry* DefaultFightManager::Find(Host::ObjectId id) {
    auto it = index_.find(Key(id));
    return it == index_.end() ? nullptr : &entries_[it->second];
}
const DefaultFightManager::Entry* DefaultFightManager::Find(Host::ObjectId id) const {
    auto it = index_.find(Key(id));
    return it == index_.end() ? nullptr : &entries_[it->second];
}

void DefaultFightManager::Reindex() {
    index_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) index_[Key(entries_[i].receiver.Id())] = i;
}

void DefaultFightManager::AddNewMatch(DamageReceiver* receiver, DamageDealer* dealer) {
    if (!receiver || !dealer) return;
    Entry* entry = Find(receiver->Id());
    if (!entry) {
        index_[Key(receiver->Id())] = entries_.size();
        entries_.push_back({receiver, {dealer}});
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
    std::vector<Host::Ref<DamageReceiver>> receivers;
    receivers.reserve(entries_.size());
    for (auto& e : entries_) receivers.push_back(e.receiver);
    std::vector<Host::ObjectId> visited;
    visited.reserve(receivers.size());

    for (size_t r = receivers.size(); r-- > 0;) {
        Host::ObjectId id = receivers[r].Id();
        Entry* entry = Find(id);
        if (!entry) continue;
        visited.push_back(id);
        DamageReceiver* receiver = receivers[r].Get();
        bool released = !receiver || !receiver->IsAlive() || receiver->IsBehindTheBase();
        // The dealers' callbacks may change this list: walk a copy, look the entry up again after each.
        auto dealers = entry->dealers;
        for (size_t d = dealers.size(); d-- > 0;) {
            DamageDealer* dealer = dealers[d].Get();
            bool alive = dealer && dealer->IsAlive();
            bool drop = released || !alive ||
                        !dealer->IsStillInRange(receiver, dealer->GetRangeByState(fightState_));
            if (!drop) continue;
            if (alive) dealer->RemoveReceiver(receiver);
            if (Entry* now = Find(id)) {
                auto it = std::find(now->dealers.begin(), now->dealers.end(), dealers[d]);
                if (it != now->dealers.end()) now->dealers.erase(it);
            }
        }
    }
    bool erased = false;
    for (Host::ObjectId id : visited) {
        Entry* entry = Find(id);
        if (entry && entry->dealers.empty()) {
            entry->receiver.Reset();
            erased = true;
        }
    }
    if (erased) {
        std::erase_if(entries_, [](const Entry& e) { return e.receiver.Id().IsNull(); });
        Reindex();
    }
}

}  // namespace Engine::Manager
