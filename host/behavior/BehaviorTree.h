#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/behavior/BehaviorAsset.h"
#include "host/behavior/TaskContext.h"
#include "host/behavior/TaskRegistry.h"
#include "host/core/Component.h"
#include "host/scene/Fields.h"

namespace Host::Behavior {

class BehaviorTree;

/// The template field naming a tree ("Behaviors/<name>"): the file is parsed when the field is
/// read and the tree is bound once the whole object exists, so a bad file or an unknown task fails
/// the template's instantiation with the file and node in the message.
class TreeRef {
public:
    const std::string& path() const { return path_; }

private:
    friend class BehaviorTree;
    friend struct Host::FieldTraits<TreeRef>;
    std::string path_;
    BehaviorTree* owner_ = nullptr;
};

/// The per-object state of one task node that each of its ticks reads: its run, completion and
/// bound call. Kept small and apart from the slot so a tick touches few cache lines.
struct LeafRun {
    uint64_t run = 0;        // this run's number; handles of older runs do nothing
    Status pending = Status::Running;  // Success or Failure once completed from outside
    bool firstTick = false;
    Ref<Component> target;   // the component the task is bound to
    const BoundTask* call = nullptr;  // shared by every object running the tree (see BehaviorAsset)
};

/// Runs a behaviour tree on its object, ticked by hand: Tick() once per battle step; nothing ticks
/// it automatically. Parsed trees are shared (BehaviorAsset); each BehaviorTree has its own state,
/// bound to the task methods of the components on its object when the tree is set.
///
/// A tick allocates nothing and looks nothing up by name. Task methods may complete tasks (their
/// own or others' through handles), add and Destroy() objects, and call Reset(); they must not
/// tick the same tree again (refused with a log line) nor DestroyImmediate its object. A task whose
/// component is gone fails; a task that throws fails, with a log line.
class BehaviorTree : public Component {
public:
    BehaviorTree();
    ~BehaviorTree() override;

    /// Loads the tree at `path` and binds it to this object's components; throws BehaviorError
    /// (the tree then stays as it was). Call once the task components are on the object.
    void SetTree(const std::string& path);
    /// Binds an already parsed tree; throws BehaviorError.
    void SetTree(std::shared_ptr<const BehaviorAsset> asset);
    const std::string& treePath() const { return ref_.path(); }
    /// A tree is set and bound.
    bool IsReady() const { return asset_ != nullptr; }
    const BehaviorAsset* asset() const { return asset_.get(); }

    /// One tick from the root, resuming the running nodes; the root's status. A completed root
    /// starts again at the next tick. Without a tree: Failure.
    Status Tick();
    /// Stops every running node (their handles go dead); the next tick starts from the root.
    /// Called from a task, it takes effect when the tick ends.
    void Reset();

    /// Writes up to `max` addresses of the memory the last tick read (this tree, the states of the
    /// nodes it went through, the components of the tasks it called) and answers how many; for a
    /// caller that prefetches the next tick. The addresses may be stale by then: never read them.
    size_t LastTouched(const void** out, size_t max) const;

    /// Tasks may write debug text while the tree is inspected.
    bool IsInspected() const { return inspected_; }
    void SetInspected(bool inspected) { inspected_ = inspected; }
    /// The running tasks, one line each: the node's place in the file, the task and its debug text.
    std::string RunningPath() const;

    static void Reflect(Fields<BehaviorTree>& fields);

private:
    friend class TaskContext;
    friend class TaskHandle;
    friend struct Host::FieldTraits<TreeRef>;

    // Per-node state of a composite or decorator (and the running flag of every node).
    struct NodeRun {
        uint32_t step = 0;      // sequence, selector: the current child; repeat: successes so far
        // A running descendant reached from here through running sequences, selectors and
        // decorators, each at the child on the way (the node itself when there is none): a tick
        // may go straight to it, as every node on the way answers Running when it does and
        // changes nothing. Kept by the root and the children of parallels, set again after each of
        // their ticks (the way changes only through them).
        uint32_t resume = 0;
        bool running = false;
        bool finished = false;  // a parallel's child that completed in the parallel's current run
        Status result = Status::Running;
    };

    void Bind(std::shared_ptr<const BehaviorAsset> asset);
    void BindFromTemplate();  // the deferred part of reading the field
    Status TickNode(uint32_t index);
    // The rest of a tick of composite or decorator `index` once its current child answered `child`.
    Status Continue(uint32_t index, Status child);
    // The deepest node a tick of running node `index` may go straight to.
    uint32_t ResumePoint(uint32_t index) const;
    Status TickLeaf(uint32_t index);
    void Enter(uint32_t index);
    void Abort(uint32_t index);
    bool IsRunRunning(uint32_t node, uint64_t run) const;
    void CompleteRun(uint32_t node, uint64_t run, Status status);

    // The tree and the field that names it.
    TreeRef ref_;
    std::shared_ptr<const BehaviorAsset> asset_;

    // State of this instance, one entry per node and per leaf of the asset.
    std::vector<NodeRun> runs_;
    std::vector<LeafRun> leaves_;
    std::vector<LeafSlot> slots_;
    // What the last tick read: one bit per 64 bytes of runs_ and of leaves_ (the last bit
    // standing for all beyond), and the first components it called.
    uint64_t touchedRuns_ = 0;
    uint64_t touchedLeaves_ = 0;
    static constexpr size_t kTouchedTargets = 4;
    const void* touchedTargets_[kTouchedTargets] = {};
    uint8_t touchedTargetCount_ = 0;
    bool ticking_ = false;
    bool resetPending_ = false;
    bool inspected_ = false;
};

}  // namespace Host::Behavior

template <>
struct Host::FieldTraits<Host::Behavior::TreeRef> {
    static void Read(const nlohmann::ordered_json& j, Host::Behavior::TreeRef& v, Host::BindContext& ctx);
    static nlohmann::ordered_json Write(const Host::Behavior::TreeRef& v, const Host::WriteContext&) {
        return v.path();
    }
};
