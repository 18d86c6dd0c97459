/*
 * Answers from two maps keyed by the descriptor's address, filled on demand; returned references
 * survive later insertions, since unordered_map does not move its elements.
 */
#include "engine/utils/TypeCache.h"

#include <algorithm>

namespace Engine::Utils {

const std::string& TypeCache::GetName(const ClassInfo& cls) {
    auto it = names_.find(&cls);
    if (it == names_.end()) it = names_.emplace(&cls, std::string(cls.name)).first;
    return it->second;
}

const std::vector<const ClassInfo*>& TypeCache::GetAncestry(const ClassInfo& cls, const ClassInfo& root) {
    auto it = ancestry_.find(&cls);
    if (it != ancestry_.end()) return it->second;
    std::vector<const ClassInfo*> chain;
    // The climb runs from derived to base, hence the reversal; it ends at null if `root` is not an
    // ancestor.
    for (const ClassInfo* c = &cls; c && c != &root; c = c->parent) chain.push_back(c);
    std::reverse(chain.begin(), chain.end());
    return ancestry_.emplace(&cls, std::move(chain)).first->second;
}

}  // namespace Engine::Utils
