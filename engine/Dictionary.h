#pragma once

#include <map>
#include <unordered_map>

namespace Engine {

/// Small helpers over maps.
struct Dictionary {
    /// The value under `key`, or the type's default.
    template <typename Map, typename K>
    static typename Map::mapped_type Find(const Map& dic, const K& key) {
        auto it = dic.find(key);
        return it == dic.end() ? typename Map::mapped_type{} : it->second;
    }
    /// Sets or adds.
    template <typename Map, typename K, typename V>
    static void Insert(Map& dic, const K& key, V val) {
        dic[key] = std::move(val);
    }
    /// Adds `val` to the value under `key` (inserting it when absent); gives the new value.
    template <typename Map, typename K, typename V>
    static typename Map::mapped_type Increase(Map& dic, const K& key, V val) {
        auto [it, inserted] = dic.try_emplace(key, val);
        if (!inserted) it->second += val;
        return it->second;
    }
};

}  // namespace Engine
