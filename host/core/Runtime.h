#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/Object.h"

namespace Host {

class Component;
class GameObject;
class Scene;

/// Source of real time for the frame loop; the headless driver sets it by hand.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    /// Seconds since the clock started.
    virtual double Now() const = 0;
};

/// The clock tests and headless runs advance by hand.
class SettableClock : public FrameClock {
public:
    double Now() const override { return now_; }
    void Set(double seconds) { now_ = seconds; }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0;
};

/// The host runtime: owns every scene object and runs the frame loop. Exactly one exists at a time
/// (a test makes its own); creating it resets the engine's time, tasks, routines and tweens, and
/// destroying it destroys every object (OnDisable, OnDestroy) and resets them again.
///
/// Frame order of RunFrame:
///   1. time advances (Time::BeginFrame)       5. LateUpdate
///   2. Input hooks, pending scene load        6. Render hooks
///   3. Start of components queued to start    7. delayed Destroy() calls that are due
///   4. Update, then tasks, routines, tweens   8. destruction pass (OnDisable, OnDestroy, free), EndOfFrame hooks
class Runtime {
public:
    enum class Phase { Input, Tasks, Render, EndOfFrame };

    explicit Runtime(FrameClock* clock = nullptr);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool Exists();

    /// Runs one frame of `unscaledDelta` seconds.
    void RunFrame(float unscaledDelta);

    Scene* ActiveScene() const { return active_.get(); }
    Scene* PersistentScene() const { return persistent_.get(); }
    /// Replaces the active scene with a new empty one named `name`: every object of the old active
    /// scene is destroyed now (OnDisable, OnDestroy); persistent objects stay.
    Scene* ResetActiveScene(const std::string& name);

    /// Calls `hook` every frame in `phase`, until the owner (when given) is gone or RemoveHook.
    int AddHook(Phase phase, std::function<void()> hook, Ref<Object> owner = {});
    void RemoveHook(int id);

    /// Runs `action` at the next frame's step 2 (before Start and Update). Used by scene loading.
    void RunNextFrame(std::function<void()> action);

    /// Every live component of type T, in creation order; inactive ones only when asked.
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachComponent([&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        }, includeInactive);
        return out;
    }
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachComponent([&](Component* c) {
            if (!found) found = dynamic_cast<T*>(c);
        }, includeInactive);
        return found;
    }
    /// First active game object with this name, or null.
    GameObject* Find(const std::string& name) const;

    FrameClock* Clock() const { return clock_; }
    size_t PendingDestroyCount() const { return destroyQueue_.size(); }

    // Called by GameObject and Component; not for user code.
    void OnComponentAttached(Component* c);
    void ActivateTree(GameObject* root);
    void Activate(Component* c);
    void Deactivate(Component* c);
    void QueueStart(Component* c);
    void QueueDestroy(Object* object, float delay);
    void DestroyNow(Object* object);
    void MoveToPersistent(GameObject* object);
    /// Moves `object` and its subtree into `scene` (re-parenting across scenes).
    void MoveToScene(GameObject* object, Scene* scene);
    bool LifecycleSuspended() const { return lifecycleSuspended_ > 0; }
    void SuspendLifecycle() { ++lifecycleSuspended_; }
    void ResumeLifecycle() { --lifecycleSuspended_; }
    /// Runs a lifecycle call, writing an exception to the log instead of ending the frame.
    static void SafeCall(Component* c, const char* what, void (Component::*call)());

private:
    struct Hook {
        int id;
        Phase phase;
        std::function<void()> fn;
        Ref<Object> owner;
        bool owned;
    };
    struct DelayedDestroy {
        Ref<Object> object;
        double dueTime;
    };

    void RunHooks(Phase phase);
    void RunUpdates(bool late);
    void RunStarts();
    void DestructionPass();
    void DestroyGameObjectTree(GameObject* go, bool detach);
    void DestroyComponent(Component* c);
    void ForEachComponent(const std::function<void(Component*)>& fn, bool includeInactive) const;
    void DestroyScene(Scene* scene);
    void ResetEngineState();
    // Tasks, routines and tweens (EngineSystems.cpp).
    static void PumpEngineSystems();
    static void ResetEngineSystems();

    FrameClock* clock_;
    std::unique_ptr<SettableClock> ownClock_;

    // Scenes.
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;

    // Per-frame work; entries are checked through Refs because anything may die meanwhile.
    // The components still visited by Update, and by LateUpdate, in creation order: one whose class
    // keeps the empty base call leaves the list after that call, so most are visited once.
    std::vector<Ref<Component>> updaters_;
    std::vector<Ref<Component>> lateUpdaters_;
    bool sweepUpdaters_ = false;  // an entry was freed or dropped since the lists were last swept
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> startRound_;  // the starts being run (RunStarts only)
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Ref<Object>> destroyRound_;   // the destructions being run (DestructionPass only)
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::function<void()>> nextFrame_;
    std::vector<Hook> hooks_;
    int nextHookId_ = 0;
    int lifecycleSuspended_ = 0;
};

/// Steps a Runtime without a window: a settable clock, frames of a fixed or given length.
class HeadlessDriver {
public:
    explicit HeadlessDriver(float frameSeconds = 1.0f / 30.0f);

    Runtime& runtime() { return runtime_; }
    SettableClock& clock() { return clock_; }

    /// One frame of `seconds` (the driver's frame length when negative).
    void Step(float seconds = -1);
    void RunFrames(int frames, float seconds = -1);
    /// Steps until `done` is true, at most `maxFrames`; returns whether it became true.
    bool RunUntil(const std::function<bool()>& done, int maxFrames, float seconds = -1);

private:
    float frameSeconds_;
    SettableClock clock_;
    Runtime runtime_;
};

}  // namespace Host
