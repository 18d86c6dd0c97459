#pragma once

#include <array>
#include <cstdint>

namespace Engine::Entities {

/// An entity's positions in the hub's lists: slot 0 in the entity list, slot k (1..3) in the list
/// of the k-th class of its ancestry below Entity. -1 while not registered there.
struct IndexTree {
    static constexpr int kSlots = 4;
    std::array<int32_t, kSlots> slots{-1, -1, -1, -1};

    int32_t& operator[](int i) { return slots[static_cast<size_t>(i)]; }
    int32_t operator[](int i) const { return slots[static_cast<size_t>(i)]; }
    void Reset() { slots.fill(-1); }
};

}  // namespace Engine::Entities
