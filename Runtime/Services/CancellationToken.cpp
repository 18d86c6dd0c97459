/*
 * Shares one state between a source and its tokens, which register callbacks there until the first
 * cancellation empties the list.
 */
#include "Runtime/Services/CancellationToken.h"

#include <utility>

namespace Plexo {

int CancellationToken::Register(std::function<void()> callback) const {
    if (!state_ || !callback) return -1;
    if (state_->canceled) {
        callback();
        return -1;
    }
    int id = state_->nextId++;
    state_->callbacks.emplace(id, std::move(callback));
    return id;
}

void CancellationToken::Unregister(int id) const {
    if (state_) state_->callbacks.erase(id);
}

void CancellationTokenSource::Cancel() {
    if (state_->canceled) return;
    state_->canceled = true;
    std::shared_ptr<Internal::CancellationState> keep = state_;
    // The loop walks a local map, so a callback that calls Unregister cannot disturb it, and those
    // still due run anyway.
    auto callbacks = std::move(keep->callbacks);
    keep->callbacks.clear();
    for (auto& [id, callback] : callbacks) callback();
}

}  // namespace Plexo
