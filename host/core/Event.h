#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "host/core/Object.h"

namespace Host {

/// A C#-style event: handlers added with Subscribe (or +=) and called in subscription order by Invoke.
/// Invoke works on a snapshot, so handlers may subscribe or unsubscribe during it; a handler removed
/// during an Invoke is not called later in that Invoke. A handler bound to an owner is dropped once the
/// owner is gone. Main thread only.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Subscribe(Handler handler) { return Add(std::move(handler), Ref<Object>(), false); }
    /// The handler lives as long as `owner`.
    int Subscribe(Ref<Object> owner, Handler handler) { return Add(std::move(handler), owner, true); }
    void Unsubscribe(int id) { handlers_.erase(id); }
    void Clear() { handlers_.clear(); }

    Event& operator+=(Handler handler) {
        Subscribe(std::move(handler));
        return *this;
    }

    void Invoke(Args... args) {
        // Ids only grow, so the snapshot is the ids below the next one at entry, walked in order and
        // looked up again after each call; nothing is copied or allocated.
        const int end = nextId_;
        for (auto it = handlers_.begin(); it != handlers_.end() && it->first < end;) {
            int id = it->first;
            if (it->second.owned && !it->second.owner) {
                it = handlers_.erase(it);
                continue;
            }
            // Shared, so a handler that unsubscribes itself keeps running.
            std::shared_ptr<Handler> h = it->second.handler;
            (*h)(args...);
            it = handlers_.upper_bound(id);
        }
    }

    bool Empty() const { return handlers_.empty(); }
    size_t Count() const { return handlers_.size(); }

private:
    struct Entry {
        std::shared_ptr<Handler> handler;
        Ref<Object> owner;
        bool owned;
    };

    int Add(Handler handler, Ref<Object> owner, bool owned) {
        int id = nextId_++;
        handlers_.emplace(id, Entry{std::make_shared<Handler>(std::move(handler)), owner, owned});
        return id;
    }

    std::map<int, Entry> handlers_;
    int nextId_ = 0;
};

}  // namespace Host
