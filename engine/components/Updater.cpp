#include "engine/components/Updater.h"

#include <algorithm>

#include "engine/utils/TimeUtils.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

Updater& Updater::Append(std::vector<Callback>& list, Callback callback) {
    if (callback) list.push_back(std::move(callback));
    return *this;
}

Updater& Updater::OnUpdate(UpdateCallback callback, const void* key) {
    if (!callback) return *this;
    auto boxed = std::make_unique<UpdateCallback>(std::move(callback));
    void* target = boxed.get();
    return AddUpdate(&CallBoxed, target, Host::ObjectId{}, key, std::move(boxed));
}

Updater& Updater::AddUpdate(UpdateFn fn, void* target, Host::ObjectId id, const void* key,
                            std::unique_ptr<UpdateCallback> boxed, uint32_t bytes) {
    // The list must not move while it runs: callbacks added meanwhile join after the run.
    (updating_ > 0 ? pending_ : update_).push_back({fn, target, id, key, std::move(boxed), std::min(bytes, 512u)});
    return *this;
}

void Updater::RemoveUpdateCallBack(const void* key) {
    for (auto* list : {&update_, &pending_}) {
        for (size_t i = 0; i < list->size(); ++i) {
            auto& e = (*list)[i];
            if (!e.fn || e.key != key) continue;
            if (updating_ > 0) {
                // The box may be the callback running now: it goes at the compaction.
                e.fn = nullptr;
                needsCompact_ = true;
            } else {
                list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
    }
}

void Updater::Run(std::vector<Callback>& list) {
    // Index walk over the count at entry: callbacks added meanwhile wait for the next run.
    for (size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) continue;
        Callback fn = list[i];
        fn();
    }
}

void Updater::ProcessUpdate(float delta) {
    ++updating_;
    for (size_t i = update_.size(); i-- > 0;) {
        const UpdateEntry& e = update_[i];
        UpdateFn fn = e.fn;
        if (!fn) continue;
        void* target = e.target;
        // A component's callback stops with the component, as a weak handle to it would.
        if (!e.id.IsNull() && Host::ObjectTable::Lookup(e.id) != static_cast<Host::Object*>(target)) continue;
        fn(target, delta);
    }
    if (--updating_ == 0) {
        for (auto& e : pending_) update_.push_back(std::move(e));
        pending_.clear();
        if (needsCompact_) Compact();
    }
}

void Updater::ProcessEditorUpdate() { ProcessUpdate(Utils::TimeUtils::GetDelta()); }

void Updater::Compact() {
    std::erase_if(update_, [](const UpdateEntry& e) { return !e.fn; });
    needsCompact_ = false;
}

size_t Updater::UpdateCallbackCount() const {
    auto live = [](auto& e) { return e.fn != nullptr; };
    return static_cast<size_t>(std::count_if(update_.begin(), update_.end(), live) +
                               std::count_if(pending_.begin(), pending_.end(), live));
}

HOST_REGISTER_COMPONENT(Updater, "Updater");

}  // namespace Engine::Components
