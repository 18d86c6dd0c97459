#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "host/core/Component.h"
#include "host/core/Object.h"

namespace Host {
class GameObject;
}

namespace Host::Behavior {

class BehaviorTree;
struct LeafRun;

/// A task node's data slot and debug text, per object. A small plain value lives in place, so a
/// task's first use of its slot allocates nothing; the std::any holds anything else.
struct LeafSlot {
    static constexpr size_t kInlineSize = 32;

    std::any data;
    std::string debugText;
    const std::type_info* inlineType = nullptr;  // the type in `inlineValue`, or null
    void (*inlineToAny)(std::any& to, const void* from) = nullptr;
    alignas(16) unsigned char inlineValue[kInlineSize];
};

/// What a node gives back from a tick.
enum class Status : uint8_t { Running, Success, Failure };

const char* StatusName(Status status);

/// A weak handle on one run of a task: completes it later, from any callback (an animation end, a
/// contact). It does nothing once that run is over (completed, aborted, or the tree gone), so a
/// component may keep handles of tasks that have moved on. The completion shows at the task's
/// next tick, whatever the task method would have answered.
class TaskHandle {
public:
    TaskHandle() = default;

    /// The run is still going.
    bool IsRunning() const;
    void Succeed() const { Complete(true); }
    void Fail() const { Complete(false); }
    void Complete(bool success) const;

private:
    friend class TaskContext;
    TaskHandle(Ref<Component> tree, uint32_t node, uint64_t run) : tree_(tree), node_(node), run_(run) {}

    Ref<Component> tree_;  // the BehaviorTree
    uint32_t node_ = 0;
    uint64_t run_ = 0;
};

/// Given to a task method on each tick: the task's first-tick flag, its data slot, its debug text
/// and a handle to finish it later. Valid during the call only; keep Handle(), not the context.
class TaskContext {
public:
    /// True on the first tick of this run of the task (it starts again after completing).
    bool IsFirstTick() const;
    /// A handle on this run, for completing it from another callback.
    TaskHandle Handle() const;
    /// Tells this run of the task from its earlier and later runs.
    uint64_t RunId() const;
    /// Completes the task now (the method's own answer is then overridden if it said Running).
    void Succeed() { Complete(true); }
    void Fail() { Complete(false); }
    void Complete(bool success);

    /// The task's own slot; it lasts as long as the tree instance, across runs.
    std::any& Data();
    /// The T in the slot, made value-initialised when the slot holds no T.
    template <typename T>
    T& Data() {
        if constexpr (kInPlace<T>) {
            if (slot_.inlineType && *slot_.inlineType == typeid(T)) return *std::launder(reinterpret_cast<T*>(slot_.inlineValue));
            if (slot_.data.has_value() && slot_.data.type() == typeid(T)) return *std::any_cast<T>(&slot_.data);
            slot_.data.reset();
            slot_.inlineType = &typeid(T);
            slot_.inlineToAny = [](std::any& to, const void* from) { to = *static_cast<const T*>(from); };
            return *::new (static_cast<void*>(slot_.inlineValue)) T{};
        } else {
            std::any& slot = Data();
            if (!slot.has_value() || slot.type() != typeid(T)) slot.emplace<T>();
            return *std::any_cast<T>(&slot);
        }
    }

    /// Text the tree shows for this task in RunningPath(); worth setting only while IsInspected().
    void SetDebugText(std::string_view text);
    /// Whether someone is looking at the tree (BehaviorTree::SetInspected).
    bool IsInspected() const;

    BehaviorTree& tree() const { return tree_; }
    GameObject* gameObject() const;

private:
    friend class BehaviorTree;
    // Values kept in the slot's own bytes: plain (copied and dropped without code) and small.
    template <typename T>
    static constexpr bool kInPlace = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T> &&
                                     sizeof(T) <= LeafSlot::kInlineSize && alignof(T) <= 16;

    TaskContext(BehaviorTree& tree, uint32_t node, LeafRun& leaf, LeafSlot& slot)
        : tree_(tree), node_(node), leaf_(leaf), slot_(slot) {}

    BehaviorTree& tree_;
    uint32_t node_;
    LeafRun& leaf_;
    LeafSlot& slot_;
};

}  // namespace Host::Behavior
