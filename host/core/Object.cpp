/*
 * Hands out table slots to objects and takes them back, reusing the most recently freed index
 * first. The table owns the storage, while slots_ and slotCount_ mirror it for the inline Lookup.
 * Nothing here locks.
 */
#include "host/core/Object.h"

#include <cassert>
#include <vector>

#include "host/core/Slab.h"

namespace Host {
namespace {

struct Table {
    std::vector<ObjectTable::Slot> slots;
    std::vector<uint32_t> free;
    size_t live = 0;
};

Table& TheTable() {
    static Table* table = new Table();  // outlives static objects that may still hold Refs
    return *table;
}

}  // namespace

// Constant-initialised, so set before any object is constructed during static initialisation.
const ObjectTable::Slot* ObjectTable::slots_ = nullptr;
uint32_t ObjectTable::slotCount_ = 0;

Object::Object() : id_(ObjectTable::Acquire(this)) {}

// Runs after the derived destructors, so a Ref to this object still resolves while they execute.
Object::~Object() { ObjectTable::Release(id_); }

void* Object::operator new(std::size_t size) { return Slab::Allocate(size); }
void Object::operator delete(void* p, std::size_t size) noexcept { Slab::Free(p, size); }

size_t ObjectTable::LiveCount() { return TheTable().live; }

ObjectId ObjectTable::Acquire(Object* object) {
    Table& t = TheTable();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
        // Growing may move the storage; Lookup would read freed memory through the old pointer.
        slots_ = t.slots.data();
        slotCount_ = static_cast<uint32_t>(t.slots.size());
    }
    Slot& slot = t.slots[index];
    slot.object = object;
    ++t.live;
    return ObjectId{index, slot.generation};
}

void ObjectTable::Release(ObjectId id) {
    Table& t = TheTable();
    assert(id.index < t.slots.size());
    // Freeing slot 5 at generation 1 makes it 2: the old id {5, 1} stops matching and the next
    // owner gets {5, 2}.
    Slot& slot = t.slots[id.index];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;  // 0 stays the null generation
    t.free.push_back(id.index);
    --t.live;
}

}  // namespace Host
