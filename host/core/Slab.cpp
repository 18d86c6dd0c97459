#include "host/core/Slab.h"

#include <cstdint>
#include <new>

namespace Host::Slab {
namespace {

constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kHeaderBytes = 64;  // keeps the slots 16-aligned

// At the front of every slab, found from any slot by masking its address.
struct Header {
    Header* prev = nullptr;  // in the class's list of slabs with a free slot
    Header* next = nullptr;
    void* free = nullptr;    // freed slots, linked through their first word
    char* bump = nullptr;    // never used from here to the end
    uint32_t live = 0;
    uint32_t sizeClass = 0;
    Arena arena = Arena::Shared;
    bool listed = false;
};
static_assert(sizeof(Header) <= kHeaderBytes);
static_assert(kSlabBytes % alignof(std::max_align_t) == 0 && kGrain % alignof(std::max_align_t) == 0);

struct SizeClass {
    Header* current = nullptr;  // where new objects go; never listed
    Header* open = nullptr;     // other slabs with a free slot
};

// Trivially destructible: objects freed during static destruction still find their class.
SizeClass gClasses[kArenas][kClasses];
Usage gUsage;

char* Begin(Header* s) { return reinterpret_cast<char*>(s) + kHeaderBytes; }
char* End(Header* s) { return reinterpret_cast<char*>(s) + kSlabBytes; }
Header* SlabOf(void* p) {
    return reinterpret_cast<Header*>(reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{kSlabBytes} - 1));
}

void Unlink(SizeClass& c, Header* s) {
    if (s->prev) s->prev->next = s->next;
    else c.open = s->next;
    if (s->next) s->next->prev = s->prev;
    s->prev = s->next = nullptr;
    s->listed = false;
}

void Link(SizeClass& c, Header* s) {
    s->prev = nullptr;
    s->next = c.open;
    if (c.open) c.open->prev = s;
    c.open = s;
    s->listed = true;
}

Header* NewSlab(uint32_t sizeClass, Arena arena) {
    void* raw = ::operator new(kSlabBytes, std::align_val_t{kSlabBytes});
    auto* s = new (raw) Header();
    s->bump = Begin(s);
    s->sizeClass = sizeClass;
    s->arena = arena;
    ++gUsage.slabs;
    return s;
}

void ReleaseSlab(Header* s) {
    s->~Header();
    ::operator delete(static_cast<void*>(s), std::align_val_t{kSlabBytes});
    --gUsage.slabs;
}

}  // namespace

void* Allocate(std::size_t size, Arena arena) {
    if (!kPooled || size > kLargest) return ::operator new(size);
    const std::size_t k = size == 0 ? 0 : (size - 1) / kGrain;
    const std::size_t bytes = (k + 1) * kGrain;
    SizeClass& c = gClasses[static_cast<std::size_t>(arena)][k];
    Header* s = c.current;
    if (!s || (!s->free && s->bump + bytes > End(s))) {
        // The current slab is full: fill the holes of another before taking fresh memory.
        if (c.open) {
            s = c.open;
            Unlink(c, s);
        } else {
            s = NewSlab(static_cast<uint32_t>(k), arena);
        }
        c.current = s;
    }
    void* p;
    if (s->free) {
        p = s->free;
        s->free = *static_cast<void**>(p);
    } else {
        p = s->bump;
        s->bump += bytes;
    }
    ++s->live;
    ++gUsage.objects;
    return p;
}

void Free(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled || size > kLargest) {
        ::operator delete(p);
        return;
    }
    Header* s = SlabOf(p);
    SizeClass& c = gClasses[static_cast<std::size_t>(s->arena)][s->sizeClass];
    --gUsage.objects;
    if (--s->live == 0) {
        if (s == c.current) {
            // Start over from the front, so the next batch is laid out in order again.
            s->free = nullptr;
            s->bump = Begin(s);
            return;
        }
        if (s->listed) Unlink(c, s);
        ReleaseSlab(s);
        return;
    }
    *static_cast<void**>(p) = s->free;
    s->free = p;
    if (s != c.current && !s->listed) Link(c, s);
}

Usage CurrentUsage() { return gUsage; }

}  // namespace Host::Slab
