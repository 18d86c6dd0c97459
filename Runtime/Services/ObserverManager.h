#pragma once

#include <functional>
#include <map>
#include <type_traits>
#include <vector>

#include "Runtime/Services/IObserverManager.h"

namespace Plexo {

/// The plain observer registry. Ids start at 0 and are never reused.
///
/// DispatchEvent works on a snapshot (copies) of the observers held when it starts, in id order,
/// which is registration order: observers added or removed by a dispatcher call do not change that
/// dispatch (a removed one is still called, an added one is not). An exception from a dispatcher
/// call skips the rest of the snapshot and reaches the caller. Not locked: main thread only.
template <typename T>
class ObserverManager : public IObserverManager<T> {
    static_assert(!std::is_pointer_v<T>, "observers are held by value: use a value type or a shared_ptr");

public:
    ObserverManager() = default;

    int AddObserver(T observer) override {
        int id = counter_;
        counter_ = id + 1;
        observers_.emplace(id, std::move(observer));
        return id;
    }

    bool RemoveObserver(int id) override { return observers_.erase(id) > 0; }

    void DispatchEvent(const std::function<void(const T&)>& dispatcher) override {
        std::vector<T> snapshot;
        snapshot.reserve(observers_.size());
        for (const auto& [id, observer] : observers_) snapshot.push_back(observer);
        for (const T& observer : snapshot) dispatcher(observer);
    }

private:
    // The next id; only grows.
    int counter_ = 0;
    std::map<int, T> observers_;
};

}  // namespace Plexo
