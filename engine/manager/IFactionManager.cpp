#include "engine/manager/IFactionManager.h"

#include <utility>

namespace Engine::Manager {
namespace {

std::vector<std::vector<Components::DamageReceiver*>>& SpareLists() {
    static auto* spare = new std::vector<std::vector<Components::DamageReceiver*>>();  // outlives exit order
    return *spare;
}

}  // namespace

ReceiverList::ReceiverList() {
    auto& spare = SpareLists();
    if (spare.empty()) {
        items_.reserve(64);  // a crowded blow's worth at once, rather than growing through it
        return;
    }
    items_ = std::move(spare.back());
    spare.pop_back();
}

ReceiverList::~ReceiverList() {
    items_.clear();
    if (items_.capacity() > 0) SpareLists().push_back(std::move(items_));
}

}  // namespace Engine::Manager
