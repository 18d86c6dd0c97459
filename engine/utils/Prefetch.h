#pragma once

#include <cstddef>

namespace Engine::Utils {

/// Asks the caches for `bytes` from `p`, a 64-byte line at a time: the battle passes fetch the
/// units a few places ahead while they step the current one.
inline void PrefetchBytes(const void* p, size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(c + offset);
}

/// The whole of `*object`, as its static type sees it.
template <typename T>
inline void PrefetchObject(const T* object) {
    PrefetchBytes(object, sizeof(T));
}

}  // namespace Engine::Utils
