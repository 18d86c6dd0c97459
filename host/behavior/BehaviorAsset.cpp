/*
 * Turns the JSON text of a behaviour tree into flat arrays of nodes, leaves and child indices, and
 * keeps the result by resource path. Load looks in the cache, reads the file on a miss and hands
 * the text to Parse, which runs AssetParser over the document by recursive descent. Problems found
 * on the way are thrown as BehaviorError with the file and usually the node. Call later adds
 * argument-bound calls to a finished asset, so that objects sharing the tree share them too.
 */
#include "host/behavior/BehaviorAsset.h"

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/json/Json.h"
#include "host/scene/Template.h"

namespace Host::Behavior {

using Json = nlohmann::ordered_json;

namespace {

struct KindName {
    const char* key;
    NodeKind kind;
};

constexpr KindName kKinds[] = {
    {"sequence", NodeKind::Sequence}, {"selector", NodeKind::Selector},   {"parallel", NodeKind::Parallel},
    {"repeat", NodeKind::Repeat},     {"untilFail", NodeKind::UntilFail}, {"inverter", NodeKind::Inverter},
    {"succeeder", NodeKind::Succeeder}, {"task", NodeKind::Task},         {"condition", NodeKind::Condition},
};

bool IsComposite(NodeKind k) { return k == NodeKind::Sequence || k == NodeKind::Selector || k == NodeKind::Parallel; }
bool IsLeaf(NodeKind k) { return k == NodeKind::Task || k == NodeKind::Condition; }

// The map is allocated once and not destroyed at exit, so static destructors that still use a tree
// do not depend on destruction order.
std::map<std::string, std::shared_ptr<const BehaviorAsset>, std::less<>>& Cache() {
    static auto* cache = new std::map<std::string, std::shared_ptr<const BehaviorAsset>, std::less<>>();
    return *cache;
}

// Shortens a value for an error message: text over 40 characters keeps its first 37 and gets three
// dots, 40 in all.
std::string Describe(const Json& j) {
    std::string s = j.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

}  // namespace

/// Builds the flat node list from the file's JSON.
class AssetParser {
public:
    explicit AssetParser(BehaviorAsset& asset) : a_(asset) {}

    void Root(const Json& doc) {
        if (!doc.is_object()) Fail("", "the file must hold an object with \"root\"");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "root") Fail("", "unknown key '" + it.key() + "' (a tree file holds only \"root\")");
        if (!doc.contains("root")) Fail("", "no \"root\" node");
        Node(doc["root"], "/root", 0, 1);
    }

private:
    [[noreturn]] void Fail(const std::string& pointer, const std::string& what) const {
        if (pointer.empty()) throw BehaviorError(a_.file_ + ": " + what);
        throw BehaviorError(a_.file_ + ": node " + pointer + ": " + what);
    }

    // Checks one node, appends it and then its subtree, and returns its index. A sequence of task
    // A and a repeat around task B gives nodes sequence 0, A 1, repeat 2, B 3. The repeat finishes
    // first and writes child index 3; the sequence then writes 1 and 2, so its firstChild is 1 and
    // its childCount 2. The root is passed parent 0, its own index.
    uint32_t Node(const Json& j, const std::string& pointer, uint32_t parent, int depth) {
        if (depth > BehaviorAsset::kMaxDepth)
            Fail(pointer, "nested deeper than " + std::to_string(BehaviorAsset::kMaxDepth) + " nodes");
        if (!j.is_object()) Fail(pointer, "a node must be an object, not " + Describe(j));
        const KindName* kind = nullptr;
        for (const KindName& k : kKinds)
            if (j.contains(k.key)) {
                // Looking at all kinds instead of stopping at the first match is what exposes a
                // node that names two.
                if (kind) Fail(pointer, std::string("a node is one kind; it has both \"") + kind->key + "\" and \"" + k.key + "\"");
                kind = &k;
            }
        if (!kind) {
            std::string keys;
            for (auto it = j.begin(); it != j.end(); ++it) keys += (keys.empty() ? "'" : ", '") + it.key() + "'";
            Fail(pointer, "no node kind (sequence, selector, parallel, repeat, untilFail, inverter, succeeder, task, "
                          "condition)" + (keys.empty() ? std::string() : "; it has " + keys));
        }
        // Extra keys are refused by kind, so a "count" on a sequence or "args" on a repeat is an
        // error and not silently ignored.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            bool allowed = key == kind->key || (kind->kind == NodeKind::Repeat && key == "count") ||
                           (IsLeaf(kind->kind) && (key == "args" || key == "component"));
            if (!allowed) Fail(pointer, "unknown key '" + key + "' for a " + kind->key + " node");
        }

        uint32_t index = static_cast<uint32_t>(a_.nodes_.size());
        // The node takes its place before its children are parsed, which puts parents ahead of
        // their descendants and gives the children a parent index to store.
        a_.nodes_.push_back(NodeDef{kind->kind, parent, 0, 0, 0, -1, pointer});
        const Json& body = j[kind->key];
        std::string here = pointer + "/" + kind->key;
        std::vector<uint32_t> children;

        if (IsComposite(kind->kind)) {
            if (!body.is_array()) Fail(pointer, std::string("\"") + kind->key + "\" takes an array of nodes");
            if (body.empty()) Fail(pointer, std::string("an empty ") + kind->key);
            for (size_t i = 0; i < body.size(); ++i)
                children.push_back(Node(body[i], here + "/" + std::to_string(i), index, depth + 1));
        } else if (IsLeaf(kind->kind)) {
            LeafDef leaf;
            if (!body.is_string() || body.get<std::string>().empty())
                Fail(pointer, std::string("\"") + kind->key + "\" takes the task's name");
            leaf.name = body.get<std::string>();
            if (j.contains("component")) {
                if (!j["component"].is_string()) Fail(pointer, "\"component\" takes a registered type name");
                leaf.component = j["component"].get<std::string>();
            }
            if (j.contains("args")) {
                const Json& args = j["args"];
                if (!args.is_array()) Fail(pointer, "\"args\" takes an array");
                for (size_t i = 0; i < args.size(); ++i) {
                    const Json& v = args[i];
                    // Numbers, whole or not, are stored as double; null, arrays and objects are
                    // refused. The message counts arguments from 1.
                    if (v.is_boolean())
                        leaf.args.emplace_back(v.get<bool>());
                    else if (v.is_number())
                        leaf.args.emplace_back(v.get<double>());
                    else if (v.is_string())
                        leaf.args.emplace_back(v.get<std::string>());
                    else
                        Fail(pointer, "argument " + std::to_string(i + 1) + " must be a number, a boolean or a string, not " +
                                          Describe(v));
                }
            }
            a_.nodes_[index].leaf = static_cast<int32_t>(a_.leaves_.size());
            a_.leaves_.push_back(std::move(leaf));
        } else {
            if (kind->kind == NodeKind::Repeat && j.contains("count")) {
                const Json& c = j["count"];
                // The type test comes first because reading a non-number as an integer would throw
                // a JSON exception without the node's pointer. The upper limit also makes the
                // value fit the 32-bit count.
                if (!c.is_number_integer() || c.get<int64_t>() < 1 || c.get<int64_t>() > 1000000000)
                    Fail(pointer, "\"count\" takes a whole number of at least 1 (leave it out to repeat forever)");
                a_.nodes_[index].count = static_cast<uint32_t>(c.get<int64_t>());
            }
            children.push_back(Node(body, here, index, depth + 1));
        }
        // The reference is taken only now because parsing children grows nodes_ and may move it.
        // Child indices are appended after the recursion for a similar reason: descendants write
        // theirs first, so this node's own stay contiguous, as children() requires.
        NodeDef& n = a_.nodes_[index];
        n.firstChild = static_cast<uint32_t>(a_.childIndices_.size());
        n.childCount = static_cast<uint32_t>(children.size());
        a_.childIndices_.insert(a_.childIndices_.end(), children.begin(), children.end());
        return index;
    }

    BehaviorAsset& a_;
};

std::shared_ptr<const BehaviorAsset> BehaviorAsset::Parse(std::string path, std::string_view text) {
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<BehaviorAsset> asset(new BehaviorAsset());
    // file_ must be built before path is moved from on the next line.
    asset->file_ = path + ".json";
    asset->path_ = std::move(path);
    Json doc;
    try {
        doc = Host::Json::Parse(text);
    } catch (const Host::Json::ParseError& e) {  // parse errors, numbers out of range, deep nesting
        throw BehaviorError(asset->file_ + ": not valid JSON: " + e.what());
    }
    AssetParser(*asset).Root(doc);
    return asset;
}

// A tree enters the cache only after it parsed, so a failed load is tried afresh next time. Cached
// trees are returned without looking at the file again.
std::shared_ptr<const BehaviorAsset> BehaviorAsset::Load(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string file = Resources::FilePath(path, ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw BehaviorError(path + ".json: no behaviour tree file at " + file);
    std::stringstream ss;
    ss << in.rdbuf();
    auto asset = Parse(path, ss.str());
    cache.emplace(path, asset);
    return asset;
}

void BehaviorAsset::ClearCache() { Cache().clear(); }

// Searches by leaf and by the address of the binding, since one leaf may resolve to different
// component types on different objects. If make throws, nothing is stored. The returned pointer
// survives growth of calls_ because each call is held by its own unique_ptr.
const BoundTask* BehaviorAsset::Call(uint32_t leaf, const TaskBinding& binding) const {
    for (const BoundCall& c : calls_)
        if (c.leaf == leaf && c.binding == &binding) return c.call.get();
    calls_.push_back({leaf, &binding, binding.make(leaves_[leaf].args)});
    return calls_.back().call.get();
}

}  // namespace Host::Behavior
