#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/components/EntityComponent.h"
#include "engine/utils/Prefetch.h"

namespace Engine::Components {

/// The per-step work of an entity's components. Components register callbacks in their creation
/// or begin callback; the hub runs begin on registration, end on removal, and the update activity
/// runs the update list once per fixed step. Every list runs from the newest callback to the
/// oldest. Callbacks may add or remove callbacks while a list runs: additions run from the next
/// run on, removals take effect at once.
class Updater : public EntityComponent {
public:
    /// Name of the hub's list of these components.
    static const char* CacheName() { return "Updater"; }
    using Callback = std::function<void()>;
    using UpdateCallback = std::function<void(float)>;

    Updater& OnBegin(Callback callback) { return Append(begin_, std::move(callback)); }
    Updater& OnEnd(Callback callback) { return Append(end_, std::move(callback)); }
    Updater& OnPause(Callback callback) { return Append(pause_, std::move(callback)); }
    Updater& OnResume(Callback callback) { return Append(resume_, std::move(callback)); }
    /// `key` identifies the callback for RemoveUpdateCallBack (usually the registering component).
    Updater& OnUpdate(UpdateCallback callback, const void* key = nullptr);
    /// `owner->*Method(delta)` each step while `owner` lives; `owner` is the key. The cheap form for
    /// components: a plain call, nothing boxed.
    template <auto Method, typename T>
    Updater& OnUpdate(T* owner) {
        if (!owner) return *this;
        return AddUpdate(&CallMethod<T, Method>, static_cast<Host::Object*>(owner), owner->Id(), owner, nullptr,
                         static_cast<uint32_t>(sizeof(T)));
    }
    /// Removes the first update callback registered with `key`.
    void RemoveUpdateCallBack(const void* key);

    void Begin() { Run(begin_); }
    void End() { Run(end_); }
    void Pause() { Run(pause_); }
    void Resume() { Run(resume_); }
    /// Runs the update list with the step length.
    void ProcessUpdate(float delta);
    /// Runs the update list with the engine's frame time (tools only).
    void ProcessEditorUpdate();

    size_t UpdateCallbackCount() const;

    /// Asks the caches for the components the callbacks run on (the update pass calls it a few
    /// units ahead: each unit's step mostly waits on memory otherwise).
    void Prefetch() const {
        const UpdateEntry* e = update_.data();
        const size_t n = update_.size();
        for (size_t i = 0; i < n; ++i) {
            Utils::PrefetchBytes(e[i].target, e[i].bytes);
        }
    }
    /// Asks the caches for the list itself (further ahead than Prefetch).
    void PrefetchList() const {
        Utils::PrefetchBytes(update_.data(), update_.size() * sizeof(UpdateEntry));
    }

private:
    using UpdateFn = void (*)(void* target, float delta);
    // One update callback: `fn(target, delta)`, skipped once `id` (when set) no longer names
    // `target`; a std::function callback is boxed and is its own target. Removed entries have no fn.
    struct UpdateEntry {
        UpdateFn fn;
        void* target;
        Host::ObjectId id;
        const void* key;
        std::unique_ptr<UpdateCallback> boxed;
        uint32_t bytes;  // of the target, for Prefetch (0: boxed)
    };

    template <typename T, auto Method>
    static void CallMethod(void* target, float delta) {
        (static_cast<T*>(static_cast<Host::Object*>(target))->*Method)(delta);
    }
    static void CallBoxed(void* target, float delta) { (*static_cast<UpdateCallback*>(target))(delta); }
    Updater& AddUpdate(UpdateFn fn, void* target, Host::ObjectId id, const void* key,
                       std::unique_ptr<UpdateCallback> boxed = nullptr, uint32_t bytes = 0);

    Updater& Append(std::vector<Callback>& list, Callback callback);
    void Run(std::vector<Callback>& list);
    void Compact();

    // Callback lists, oldest first.
    std::vector<Callback> begin_, end_, pause_, resume_;
    std::vector<UpdateEntry> update_;
    std::vector<UpdateEntry> pending_;
    // Set while the update list runs, so removals are deferred.
    int updating_ = 0;
    bool needsCompact_ = false;
};

}  // namespace Engine::Components
