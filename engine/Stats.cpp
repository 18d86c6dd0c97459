/*
 * Keeps a ready-made total for each statistic: an increase changes one source's entry, then sums
 * the base value and every source again, so reading is one lookup.
 */
#include "engine/Stats.h"

#include "engine/Dictionary.h"

namespace Engine {

float Stats::GetValue(StatId id) const { return Dictionary::Find(totals_, id); }

void Stats::Increase(StatLevel level, StatId id, float value) {
    Dictionary::Increase(sources_[level], id, value);
    float total = Dictionary::Find(baseValues_, id);
    for (const auto& [source, values] : sources_) {
        auto it = values.find(id);
        if (it != values.end()) total += it->second;
    }
    Dictionary::Insert(totals_, id, total);
}

}  // namespace Engine
