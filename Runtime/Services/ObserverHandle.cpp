#include "Runtime/Services/ObserverHandle.h"

#include <iterator>

#include "host/core/Log.h"

namespace Plexo {

ObserverHandle::~ObserverHandle() {
    // Every removal gets its chance: one that throws must not leave the later observers behind.
    std::vector<std::unique_ptr<ScopeGuard>> guards = std::move(guards_);
    guards_.clear();
    for (auto& guard : guards) {
        try {
            guard->Dispose();
        } catch (...) {
            Host::Log::Exception(std::current_exception());
        }
    }
}

void ObserverHandle::Add(std::function<void()> rollback) {
    guards_.push_back(std::make_unique<ScopeGuard>(std::move(rollback)));
}

void ObserverHandle::Clear() {
    // Walk a list of our own: a rollback may add to the handle or clear it again.
    std::vector<std::unique_ptr<ScopeGuard>> guards = std::move(guards_);
    guards_.clear();
    for (auto& guard : guards) {
        try {
            guard->Dispose();
        } catch (...) {
            guards.insert(guards.end(), std::make_move_iterator(guards_.begin()),
                          std::make_move_iterator(guards_.end()));
            guards_ = std::move(guards);
            throw;
        }
    }
}

}  // namespace Plexo
