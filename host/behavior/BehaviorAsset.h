#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/behavior/TaskRegistry.h"

namespace Host::Behavior {

/// A tree file that does not parse, or a tree that cannot be bound to an object. The message names
/// the file and the node ("Behaviors/Miner.json: node /root/sequence/2: ...").
class BehaviorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class NodeKind : uint8_t { Sequence, Selector, Parallel, Repeat, UntilFail, Inverter, Succeeder, Task, Condition };

/// One node of a parsed tree. Nodes are stored depth first, the root at index 0.
struct NodeDef {
    NodeKind kind;
    uint32_t parent = 0;
    uint32_t firstChild = 0;  // into BehaviorAsset::childIndices
    uint32_t childCount = 0;
    uint32_t count = 0;       // repeat: runs to succeed after; 0 repeats forever
    int32_t leaf = -1;        // tasks and conditions: index into BehaviorAsset::leaves
    std::string pointer;      // where it is in the file, as a JSON pointer ("/root/sequence/1")
};

/// What a task or condition node names.
struct LeafDef {
    std::string name;
    std::string component;  // optional: the registered type name that must provide the task
    std::vector<TaskArg> args;
};

/// A behaviour tree file, parsed once and shared by every object that runs it (the definition;
/// BehaviorTree holds the per-object state). Immutable but for the calls it shares out.
///
/// File format (assets/Behaviors/<name>.json, resource path "Behaviors/<name>"):
///   { "root": node }
/// where a node is an object with exactly one of
///   "sequence": [nodes]   runs its children in order; fails at the first failure; resumes at the
///                         running child on the next tick
///   "selector": [nodes]   runs its children in order until one succeeds
///   "parallel": [nodes]   ticks every unfinished child each tick; succeeds when all have
///                         succeeded, fails at the first failure (the others are stopped)
///   "repeat": node        runs the child again after each success, forever or "count" times in
///                         all (then succeeds); fails when the child fails
///   "untilFail": node     runs the child again after each success; succeeds when it fails
///   "inverter": node      turns success into failure and back
///   "succeeder": node     succeeds whenever the child completes
///   "task": "Name"        a bound action or condition, with optional "args": [...] (numbers,
///   "condition": "Name"   booleans, strings) and "component": "TypeName" when several components
///                         of the object offer the name; "condition" must bind a condition.
/// A child that completes starts again at the next tick at the earliest, and so does the root:
/// one tick never loops.
class BehaviorAsset {
public:
    static constexpr int kMaxDepth = 64;

    /// The tree at resource path `path`, parsed on first use and cached; throws BehaviorError.
    static std::shared_ptr<const BehaviorAsset> Load(const std::string& path);
    /// Parses `text` as the file of `path`; throws BehaviorError.
    static std::shared_ptr<const BehaviorAsset> Parse(std::string path, std::string_view text);
    /// Forgets the cached trees (tests that write files).
    static void ClearCache();

    /// The resource path and the file name used in messages ("Behaviors/Miner.json").
    const std::string& path() const { return path_; }
    const std::string& file() const { return file_; }

    const std::vector<NodeDef>& nodes() const { return nodes_; }
    const std::vector<LeafDef>& leaves() const { return leaves_; }
    /// The call of leaf `leaf` bound through `binding`, made on first use and shared by every
    /// object running this tree (calls keep no state); throws TaskArgError.
    const BoundTask* Call(uint32_t leaf, const TaskBinding& binding) const;

    /// The children of node `i`, in order.
    std::span<const uint32_t> children(uint32_t i) const {
        return {childIndices_.data() + nodes_[i].firstChild, nodes_[i].childCount};
    }

private:
    friend class AssetParser;
    BehaviorAsset() = default;

    std::string path_;
    std::string file_;
    std::vector<NodeDef> nodes_;
    std::vector<LeafDef> leaves_;
    std::vector<uint32_t> childIndices_;
    struct BoundCall {
        uint32_t leaf;
        const TaskBinding* binding;
        std::unique_ptr<BoundTask> call;
    };
    mutable std::vector<BoundCall> calls_;
};

}  // namespace Host::Behavior
