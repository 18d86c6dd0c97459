#pragma once

#include <cstddef>
#include <cstdint>

namespace Host::Slab {

/// Storage for scene objects (game objects, transforms, components), packed by size: objects of
/// a size class made one after another sit one after another in 64 KB slabs of their own, away
/// from the strings and buffers they own, so a pass over one kind of component across every unit
/// walks a few dense pages instead of the whole heap. Freed slots are reused; a slab whose last
/// object goes is given back, except each class's current one, which starts over from its front.
/// Sizes above kLargest go to the global heap. Main thread only, like the object table.
///
/// Under AddressSanitizer every object goes to the global heap, so misuse is still reported.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPooled = false;
#else
inline constexpr bool kPooled = true;
#endif
#else
inline constexpr bool kPooled = true;
#endif

inline constexpr std::size_t kGrain = 16;
inline constexpr std::size_t kLargest = 1024;
inline constexpr std::size_t kSlabBytes = 64 * 1024;

/// Separate sets of size classes, so what every unit's step reads (its game object, its
/// transform) is not spread among the colder objects of the same size.
enum class Arena : uint8_t { Shared, GameObjects, Transforms };
inline constexpr std::size_t kArenas = 3;

/// Memory for an object of `size` bytes, aligned for any type of default alignment.
void* Allocate(std::size_t size, Arena arena = Arena::Shared);
/// Gives back what Allocate(size, any arena) returned; `size` must be the same.
void Free(void* p, std::size_t size) noexcept;

struct Usage {
    std::size_t slabs = 0;    // slabs held
    std::size_t objects = 0;  // objects living in them
};
/// What the slabs hold now (tests check that a scene's memory is given back).
Usage CurrentUsage();

}  // namespace Host::Slab
