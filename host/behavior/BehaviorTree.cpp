/*
 * Runs a shared behaviour tree for one object, keeping the per-object state in arrays parallel to
 * the asset's nodes and leaves. Bind resolves each leaf to a component method before replacing the
 * old state. Tick starts at node 0; TickNode descends or jumps straight to a remembered running
 * node, and Continue feeds a child's answer to its parent, possibly starting the next child in the
 * same tick. Tasks may finish later through CompleteRun, whose answer the next tick picks up.
 * Replacing the tree during a tick is refused, and a reset then waits for the tick to end.
 */
#include "host/behavior/BehaviorTree.h"

#include <algorithm>
#include <typeinfo>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/scene/ComponentRegistry.h"

namespace Host::Behavior {

HOST_REGISTER_COMPONENT(BehaviorTree, "BehaviorTree");

namespace {

// Shared by all trees and incremented before use, so the first run is 1 and each entry into a leaf
// gets its own number. IsRunRunning relies on this to tell an old run from a newer one of the same
// leaf.
uint64_t g_nextRun = 0;

// The bit of a 64-byte line of an array, the last bit standing for every line beyond.
uint64_t LineBit(size_t byteOffset) { return uint64_t{1} << std::min<size_t>(byteOffset / 64, 63); }

// Nodes that tick one child at a time and answer Running exactly when that child does.
bool IsChain(NodeKind k) {
    switch (k) {
        case NodeKind::Sequence:
        case NodeKind::Selector:
        case NodeKind::Repeat:
        case NodeKind::UntilFail:
        case NodeKind::Inverter:
        case NodeKind::Succeeder: return true;
        case NodeKind::Parallel:
        case NodeKind::Task:
        case NodeKind::Condition: return false;
    }
    return false;
}

// Spells the kinds as the tree file does, so that RunningPath's lines match the keys in the JSON.
const char* KindName(NodeKind k) {
    switch (k) {
        case NodeKind::Sequence: return "sequence";
        case NodeKind::Selector: return "selector";
        case NodeKind::Parallel: return "parallel";
        case NodeKind::Repeat: return "repeat";
        case NodeKind::UntilFail: return "untilFail";
        case NodeKind::Inverter: return "inverter";
        case NodeKind::Succeeder: return "succeeder";
        case NodeKind::Task: return "task";
        case NodeKind::Condition: return "condition";
    }
    return "?";
}

// Quotes and separates names for error messages: A and B become 'A', 'B'.
std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "'" : ", '") + p + "'";
    return out;
}

// Finds the one method a leaf names among the components of `go`; throws with the reason.
const BoundTask* Resolve(const BehaviorAsset& asset, uint32_t leafIndex, NodeKind kind, const GameObject& go,
                         Component*& target) {
    const LeafDef& leaf = asset.leaves()[leafIndex];
    std::span<const TaskRegistry::Candidate> all = TaskRegistry::Find(leaf.name);
    if (all.empty()) throw BehaviorError("unknown task '" + leaf.name + "' (no component type binds it)");

    struct Found {
        TaskRegistry::Candidate candidate;
        Component* component;
    };
    std::vector<Found> present;
    std::vector<std::string> typesWithName;
    // Type names are gathered before asking whether the object has the component. That lets the
    // errors below distinguish a type that lacks the task from an object that lacks the component.
    for (const auto& c : all) {
        if (!leaf.component.empty() && c.type->name != leaf.component) continue;
        if (std::find(typesWithName.begin(), typesWithName.end(), c.type->name) == typesWithName.end())
            typesWithName.push_back(c.type->name);
        if (Component* comp = c.type->find(go)) present.push_back({c, comp});
    }
    if (typesWithName.empty())
        throw BehaviorError("component type '" + leaf.component + "' has no task '" + leaf.name + "'");
    if (present.empty())
        throw BehaviorError("task '" + leaf.name + "' needs a component the object does not have (" +
                            Join(typesWithName) + ")");

    std::vector<Found> matching;
    std::vector<size_t> arities;
    // Narrows by argument count, so bindings of one name with different arities can coexist. The
    // arities that did not fit are kept once each for the message.
    for (const Found& f : present) {
        if (f.candidate.binding->arity == leaf.args.size())
            matching.push_back(f);
        else if (std::find(arities.begin(), arities.end(), f.candidate.binding->arity) == arities.end())
            arities.push_back(f.candidate.binding->arity);
    }
    if (matching.empty()) {
        std::sort(arities.begin(), arities.end());
        std::string takes;
        // Arities 1, 2 and 3 read "1, 2 or 3"; a lone 1 gets the singular "argument" below.
        for (size_t i = 0; i < arities.size(); ++i)
            takes += (i == 0 ? "" : i + 1 == arities.size() ? " or " : ", ") + std::to_string(arities[i]);
        bool one = arities.size() == 1 && arities[0] == 1;
        throw BehaviorError("task '" + leaf.name + "' takes " + takes + (one ? " argument" : " arguments") +
                            ", not " + std::to_string(leaf.args.size()));
    }
    if (matching.size() > 1) {
        // The same component found through its own type and a base type: its own type's binding wins.
        bool oneComponent = std::all_of(matching.begin(), matching.end(),
                                        [&](const Found& f) { return f.component == matching[0].component; });
        // An exact match is sought only when all candidates lead to the same component object.
        // With two different components the choice stays ambiguous, and the tree file has to name
        // one.
        const Found* exact = nullptr;
        if (oneComponent)
            for (const Found& f : matching)
                if (f.candidate.type->type == std::type_index(typeid(*f.component))) exact = &f;
        if (!exact) {
            std::vector<std::string> names;
            for (const Found& f : matching) names.push_back(f.candidate.type->name);
            throw BehaviorError("task '" + leaf.name + "' is offered by " + Join(names) +
                                " on this object; say which with \"component\"");
        }
        // The braces copy the element before the vector is overwritten, so exact may point into
        // matching itself.
        matching = {*exact};
    }
    const Found& chosen = matching[0];
    if (kind == NodeKind::Condition && !chosen.candidate.binding->isCondition)
        throw BehaviorError("'" + leaf.name + "' is an action, not a condition (use \"task\")");
    try {
        // Making the call checks the arguments and may throw, so target is written only once it
        // has succeeded.
        const BoundTask* call = asset.Call(leafIndex, *chosen.candidate.binding);
        target = chosen.component;
        return call;
    } catch (const TaskArgError& e) {
        throw BehaviorError("task '" + leaf.name + "': " + e.what());
    }
}

}  // namespace

const char* StatusName(Status status) {
    switch (status) {
        case Status::Running: return "Running";
        case Status::Success: return "Success";
        case Status::Failure: return "Failure";
    }
    return "?";
}

void BehaviorTree::Reflect(Fields<BehaviorTree>& f) { f.Field("tree", &BehaviorTree::ref_); }

// The field needs a way back to its component: reading it from a template schedules
// BindFromTemplate on this owner.
BehaviorTree::BehaviorTree() { ref_.owner_ = this; }

BehaviorTree::~BehaviorTree() = default;

void BehaviorTree::SetTree(const std::string& path) { Bind(BehaviorAsset::Load(path)); }

void BehaviorTree::SetTree(std::shared_ptr<const BehaviorAsset> asset) { Bind(std::move(asset)); }

// Resolves all leaves into a local vector first, so an error leaves the current tree and its
// progress as they were. Only then is the old run aborted and the state replaced.
void BehaviorTree::Bind(std::shared_ptr<const BehaviorAsset> asset) {
    if (!asset) throw BehaviorError("no behaviour tree given");
    if (ticking_) throw BehaviorError(asset->file() + ": a tree cannot be replaced while it ticks");
    const auto& nodes = asset->nodes();
    std::vector<LeafRun> leaves(asset->leaves().size());
    for (uint32_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].leaf < 0) continue;
        auto leaf = static_cast<uint32_t>(nodes[i].leaf);
        try {
            Component* target = nullptr;
            leaves[leaf].call = Resolve(*asset, leaf, nodes[i].kind, *gameObject(), target);
            leaves[leaf].target = target;
        } catch (const BehaviorError& e) {
            // Adds the file, node and object to the bare reason given by Resolve, which knows none
            // of them.
            throw BehaviorError(asset->file() + ": node " + nodes[i].pointer + ": " + e.what() + " (object '" +
                                name() + "')");
        }
    }
    // The old run must be aborted while asset_ and runs_ still belong together, since Abort walks
    // the old asset's children. The ticking_ test above ensures that this Reset acts at once and
    // is not postponed.
    Reset();
    runs_.assign(nodes.size(), NodeRun{});
    leaves_ = std::move(leaves);
    slots_.assign(leaves_.size(), LeafSlot{});
    asset_ = std::move(asset);
    ref_.path_ = asset_->path();
}

// An empty path leaves the component without a tree. Other failures are rethrown as FieldError so
// that they are reported against the template field.
void BehaviorTree::BindFromTemplate() {
    if (ref_.path_.empty()) return;
    try {
        Bind(BehaviorAsset::Load(ref_.path_));
    } catch (const BehaviorError& e) {
        throw FieldError(std::string("field 'tree': ") + e.what());
    }
}

// Without a tree the answer is Failure. A call from inside a running tick gets Running and changes
// nothing, because the nodes on the stack are half way through their own updates.
Status BehaviorTree::Tick() {
    if (!asset_) return Status::Failure;
    if (ticking_) {
        Log::Errorf("[BehaviorTree] '{}': Tick called from inside its own tick; refused", name());
        return Status::Running;
    }
    ticking_ = true;
    // The touched marks describe one tick only; LastTouched reads them afterwards.
    touchedRuns_ = touchedLeaves_ = 0;
    touchedTargetCount_ = 0;
    Status s = TickNode(0);
    ticking_ = false;
    // ticking_ has to be false already, or Reset would merely set resetPending_ again. The status
    // returned is the one from before the reset.
    if (resetPending_) {
        resetPending_ = false;
        Reset();
    }
    return s;
}

// Stops whatever runs but keeps the tree bound, so the next tick starts from the root. Calling it
// on an idle tree does nothing.
void BehaviorTree::Reset() {
    if (!asset_ || runs_.empty()) return;
    if (ticking_) {
        resetPending_ = true;  // the nodes on the stack are still being ticked
        return;
    }
    if (runs_[0].running) Abort(0);
}

// Starts a node afresh. A resume equal to the node's own index means there is no shortcut below
// it.
void BehaviorTree::Enter(uint32_t i) {
    const NodeDef& d = asset_->nodes()[i];
    NodeRun& s = runs_[i];
    s.running = true;
    s.step = 0;
    s.resume = i;
    if (d.kind == NodeKind::Parallel)
        for (uint32_t c : asset_->children(i)) runs_[c].finished = false;
    // A pending of Running means no answer has been reported yet. The new run number cuts off
    // completions still addressed to the previous run.
    if (d.leaf >= 0) {
        LeafRun& l = leaves_[static_cast<size_t>(d.leaf)];
        l.run = ++g_nextRun;
        l.firstTick = true;
        l.pending = Status::Running;
    }
}

// Clears the running flags from the node down. It can stop at an idle node because a node does not
// stay running beneath a finished parent. The task itself is not called; its run merely stops
// counting as running, so a late CompleteRun is ignored.
void BehaviorTree::Abort(uint32_t i) {
    NodeRun& s = runs_[i];
    if (!s.running) return;
    s.running = false;
    s.resume = i;
    for (uint32_t c : asset_->children(i)) Abort(c);
}

// Follows running children down through chain nodes to the deepest one that can be ticked
// directly. For a repeat around a sequence whose second child is a running task, that is the task.
// It stops at a parallel, whose children need separate ticks, and at a node whose child has just
// completed and must be entered again.
uint32_t BehaviorTree::ResumePoint(uint32_t i) const {
    const auto& nodes = asset_->nodes();
    for (;;) {
        NodeKind k = nodes[i].kind;
        if (!IsChain(k) || !runs_[i].running) return i;
        std::span<const uint32_t> children = asset_->children(i);
        // For a repeat, step counts completed runs and is no child index, so the single-child
        // kinds use 0.
        uint32_t step = k == NodeKind::Sequence || k == NodeKind::Selector ? runs_[i].step : 0;
        if (step >= children.size() || !runs_[children[step]].running) return i;
        i = children[step];
    }
}

// Ticks node i and returns its status. Take repeat 0 around sequence 1 with tasks 2 and 3, and
// resume at 2. When task 2 succeeds, Continue on node 1 starts task 3 in the same tick; if that is
// Running, the climb ends and resume becomes 3.
Status BehaviorTree::TickNode(uint32_t i) {
    // Marks the 64-byte line that holds this node's state: a byte offset of 200 sets bit 3.
    touchedRuns_ |= LineBit(i * sizeof(NodeRun));
    if (runs_[i].running && runs_[i].resume != i) {
        // Straight to the running node below; the nodes on the way see its answer as their own
        // ticks would have.
        uint32_t j = runs_[i].resume;
        Status r = TickNode(j);
        if (r == Status::Running) {
            // Nothing on the way changed; below it the running nodes may reach further now.
            runs_[i].resume = ResumePoint(j);
            return r;
        }
        const auto& nodes = asset_->nodes();
        // Climbs from the finished node towards i, giving each ancestor its child's result. An
        // ancestor that answers Running ends the climb, since those above it would answer Running
        // too.
        for (uint32_t a = nodes[j].parent;; a = nodes[a].parent) {
            r = Continue(a, r);
            if (r == Status::Running || a == i) break;
        }
        if (runs_[i].running) runs_[i].resume = ResumePoint(i);
        return r;
    }
    const NodeDef& d = asset_->nodes()[i];
    // A node still running skips this and so keeps its step; a completed one starts over.
    if (!runs_[i].running) Enter(i);
    std::span<const uint32_t> children = asset_->children(i);
    Status r = Status::Running;
    switch (d.kind) {
        case NodeKind::Sequence:
        case NodeKind::Selector:
            if (runs_[i].step < children.size()) {
                // Continue may tick further children before it returns, so several quick children
                // can complete within one tick.
                r = Continue(i, TickNode(children[runs_[i].step]));
            } else {
                r = d.kind == NodeKind::Sequence ? Status::Success : Status::Failure;
                runs_[i].running = false;
            }
            break;
        case NodeKind::Repeat:
        case NodeKind::UntilFail:
        case NodeKind::Inverter:
        // The parser gives these kinds exactly one child, so index 0 exists.
        case NodeKind::Succeeder: r = Continue(i, TickNode(children[0])); break;
        case NodeKind::Parallel: {
            bool allDone = true, failed = false;
            // A finished child keeps its result and is not ticked again until the parallel is
            // entered anew. The first failure ends the loop: with A running and B failing, a later
            // C gets no tick this time, and the abort below stops A and any C still running.
            for (uint32_t c : children) {
                NodeRun& cs = runs_[c];
                if (!cs.finished) {
                    Status cr = TickNode(c);
                    if (cr != Status::Running) {
                        runs_[c].finished = true;
                        runs_[c].result = cr;
                    }
                }
                if (!runs_[c].finished)
                    allDone = false;
                else if (runs_[c].result == Status::Failure)
                    failed = true;
                if (failed) break;
            }
            if (failed) {
                for (uint32_t c : children) Abort(c);
                r = Status::Failure;
            } else {
                r = allDone ? Status::Success : Status::Running;
            }
            if (r != Status::Running) runs_[i].running = false;
            break;
        }
        case NodeKind::Task:
        case NodeKind::Condition:
            r = TickLeaf(i);
            if (r != Status::Running) runs_[i].running = false;
            break;
    }
    // Only the nodes ticked from a parallel or as the root keep a way down: the others are
    // ticked through them.
    if (r == Status::Running && (i == 0 || asset_->nodes()[d.parent].kind == NodeKind::Parallel))
        runs_[i].resume = ResumePoint(i);
    return r;
}

// Applies a child's answer c to its parent i and returns the parent's own status. Both the normal
// descent and the climb from a resumed node come through here, so the rules of each kind exist
// once.
Status BehaviorTree::Continue(uint32_t i, Status c) {
    const NodeDef& d = asset_->nodes()[i];
    Status r = Status::Running;
    switch (d.kind) {
        case NodeKind::Sequence:
        case NodeKind::Selector: {
            // A sequence goes on while children succeed, a selector while they fail.
            std::span<const uint32_t> children = asset_->children(i);
            Status goOn = d.kind == NodeKind::Sequence ? Status::Success : Status::Failure;
            for (;;) {
                // Running differs from goOn as well, so it is passed up unchanged and step stays
                // on the child to resume.
                if (c != goOn) {
                    r = c;
                    break;
                }
                // When the last child also gave goOn, the whole node does. With three children,
                // step goes from 0 to 1 and 2, and reaching 3 ends it.
                if (++runs_[i].step >= children.size()) {
                    r = goOn;
                    break;
                }
                c = TickNode(children[runs_[i].step]);
            }
            break;
        }
        case NodeKind::Repeat:
            if (c == Status::Failure) {
                r = Status::Failure;
            } else if (c == Status::Success) {
                // With count 3 the first two successes answer Running and the third Success.
                // Answering Running in between delays the next run to the next tick, so a child
                // that succeeds at once cannot loop here.
                ++runs_[i].step;
                r = d.count > 0 && runs_[i].step >= d.count ? Status::Success : Status::Running;
            }
            break;
        // A success also answers Running, which puts the child's restart off to the next tick.
        case NodeKind::UntilFail: r = c == Status::Failure ? Status::Success : Status::Running; break;
        case NodeKind::Inverter:
            r = c == Status::Success ? Status::Failure : c == Status::Failure ? Status::Success : Status::Running;
            break;
        case NodeKind::Succeeder: r = c == Status::Running ? Status::Running : Status::Success; break;
        case NodeKind::Parallel:
        case NodeKind::Task:
        case NodeKind::Condition: break;  // not continued: they tick their children themselves or have none
    }
    // A completed node is marked idle here, so its next tick enters it afresh.
    if (r != Status::Running) runs_[i].running = false;
    return r;
}

// Produces a leaf's status from a completion reported earlier or by invoking the bound method. The
// caller clears the node's running flag when the answer is not Running.
Status BehaviorTree::TickLeaf(uint32_t i) {
    const NodeDef& d = asset_->nodes()[i];
    LeafRun& l = leaves_[static_cast<size_t>(d.leaf)];
    touchedLeaves_ |= LineBit(static_cast<size_t>(d.leaf) * sizeof(LeafRun));
    // The task reported its result since its last call, so that result is used and the method is
    // not called again.
    if (l.pending != Status::Running) return l.pending;
    Component* target = l.target.Get();
    // Records each target once, up to kTouchedTargets. Targets beyond that still run; they are
    // just left out of LastTouched.
    if (target && touchedTargetCount_ < kTouchedTargets &&
        std::find(touchedTargets_, touchedTargets_ + touchedTargetCount_, target) ==
            touchedTargets_ + touchedTargetCount_)
        touchedTargets_[touchedTargetCount_++] = target;
    if (!target) {
        Log::Errorf("[BehaviorTree] '{}': the component of task '{}' ({}) is gone; the task fails", name(),
                    asset_->leaves()[static_cast<size_t>(d.leaf)].name, d.pointer);
        return Status::Failure;
    }
    TaskContext context(*this, i, l, slots_[static_cast<size_t>(d.leaf)]);
    Status r;
    // An exception becomes a Failure here. If it escaped, Tick would not clear ticking_ and later
    // ticks would be refused.
    try {
        r = l.call->Invoke(*target, context);
    } catch (...) {
        Log::Write(LogLevel::Exception,
                   fmt::format("[BehaviorTree] '{}': task '{}' ({}) threw: {}", name(),
                               asset_->leaves()[static_cast<size_t>(d.leaf)].name, d.pointer,
                               Log::Describe(std::current_exception())));
        r = Status::Failure;
    }
    // Cleared only after the call, so the method sees firstTick as true throughout its first call
    // of a run.
    l.firstTick = false;
    // A task may complete its own run while being invoked and still return Running; the completion
    // then counts in this tick. A returned Success or Failure takes precedence over pending.
    if (r == Status::Running && l.pending != Status::Running) r = l.pending;
    return r;
}

// Fills out with at most max addresses of 64-byte lines and components used by the last tick, and
// returns how many were written. The tree object's own lines come first, so a small max drops the
// arrays and targets.
size_t BehaviorTree::LastTouched(const void** out, size_t max) const {
    size_t n = 0;
    auto add = [&](const void* p) {
        if (n < max) out[n++] = p;
    };
    for (size_t offset = 0; offset < sizeof(*this); offset += 64) add(reinterpret_cast<const char*>(this) + offset);
    auto lines = [&](uint64_t bits, const void* base) {
        // Bits 0 and 2 set give base and base + 128. Bit 63 yields only the address at 4032,
        // although it also stands for later lines.
        for (size_t line = 0; bits && n < max; ++line, bits >>= 1)
            if (bits & 1) add(static_cast<const char*>(base) + line * 64);
    };
    lines(touchedRuns_, runs_.data());
    lines(touchedLeaves_, leaves_.data());
    for (uint8_t t = 0; t < touchedTargetCount_; ++t) add(touchedTargets_[t]);
    return n;
}

// Says whether this exact run is still waiting for an answer. It is false once the node stopped,
// was entered again under a new number or has a completion pending. The bounds test comes first
// because a node index may outlast a change of tree.
bool BehaviorTree::IsRunRunning(uint32_t node, uint64_t run) const {
    if (!asset_ || node >= runs_.size() || !runs_[node].running) return false;
    int32_t leaf = asset_->nodes()[node].leaf;
    return leaf >= 0 && leaves_[static_cast<size_t>(leaf)].run == run &&
           leaves_[static_cast<size_t>(leaf)].pending == Status::Running;
}

// Stores the result for TickLeaf and ticks nothing itself. The first completion wins, because
// after it the run no longer counts as running; calls for old runs are dropped the same way.
void BehaviorTree::CompleteRun(uint32_t node, uint64_t run, Status status) {
    if (!IsRunRunning(node, run)) return;
    leaves_[static_cast<size_t>(asset_->nodes()[node].leaf)].pending = status;
}

// Gives one line per running leaf, such as "/root/sequence/1 task Dig: near ore", where the part
// after the colon is the slot's debug text and is left out when empty. Without a tree the result
// is empty.
std::string BehaviorTree::RunningPath() const {
    std::string out;
    if (!asset_) return out;
    const auto& nodes = asset_->nodes();
    for (uint32_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].leaf < 0 || !runs_[i].running) continue;
        const LeafSlot& l = slots_[static_cast<size_t>(nodes[i].leaf)];
        out += nodes[i].pointer + " " + KindName(nodes[i].kind) + " " +
               asset_->leaves()[static_cast<size_t>(nodes[i].leaf)].name;
        if (!l.debugText.empty()) out += ": " + l.debugText;
        out += "\n";
    }
    return out;
}

}  // namespace Host::Behavior

// Reads the field in two stages: the file is parsed here, and the leaves are bound later. Null and
// an empty string both mean no tree and schedule nothing.
void Host::FieldTraits<Host::Behavior::TreeRef>::Read(const nlohmann::ordered_json& j, Host::Behavior::TreeRef& v,
                                                      Host::BindContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v.path_.clear();
        return;
    }
    if (!j.is_string()) Detail::Expected("a behaviour tree path", j);
    v.path_ = j.get<std::string>();
    try {
        // The returned tree is not kept, but the load caches it, so the deferred bind finds it
        // without parsing again.
        Behavior::BehaviorAsset::Load(v.path_);  // parse errors show now, with the field
    } catch (const Behavior::BehaviorError& e) {
        throw FieldError(e.what());
    }
    // Binding needs every component of the object: after the whole tree is built.
    Behavior::BehaviorTree* owner = v.owner_;
    // The callback holds a plain pointer, so the component must still exist when the context runs
    // it. The path is read from the owner at that time.
    ctx.Defer([owner] { owner->BindFromTemplate(); });
}
