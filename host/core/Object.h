#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

namespace Host {

/// Identity of a live object: a slot index plus the generation the slot had when the object took it.
/// Generation 0 is never issued, so a default id is null.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool IsNull() const { return generation == 0; }
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

/// Base of every scene object (game objects and components). Each object takes a slot in the
/// process-wide object table when it is constructed and gives it back when it is freed, which
/// bumps the slot's generation: every Ref kept to it then reads null.
///
/// Objects are owned by the runtime (game objects by their scene, components by their game object);
/// user code never deletes one. Main thread only.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId Id() const { return id_; }

    // Scene objects live in size-class slabs (host/core/Slab.h); the virtual destructor hands the
    // sized delete the most derived type's size.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(p, align);  // the unsized form: not every compiler declares sized deallocation
    }

protected:
    Object();

private:
    ObjectId id_;
};

/// The table behind Ref: slot lookup by id. Exposed for the runtime and for diagnostics.
class ObjectTable {
public:
    /// The live object with this id, or null when it was freed (or the id is null).
    static Object* Lookup(ObjectId id) {
        // Inline: every Ref read goes through here, several times per unit and step.
        if (id.generation == 0 || id.index >= slotCount_) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    /// Number of live objects (tests check for leaks with it).
    static size_t LiveCount();
    /// Number of slots: every id's index is below it (indexes sized by slot use it).
    static size_t SlotCount() { return slotCount_; }

    /// One entry of the table: the object holding the slot and the slot's current generation.
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };

private:
    friend class Object;
    static ObjectId Acquire(Object* object);
    static void Release(ObjectId id);

    // The table's slot storage, published again whenever it grows (defined with the table).
    static const Slot* slots_;
    static uint32_t slotCount_;
};

/// Weak, generation-checked handle to a scene object. Reads null once the object is freed
/// (destruction is deferred to the end of the frame, so it stays readable until then).
/// Keep Refs, never raw pointers, in anything that lives across frames.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? object->Id() : ObjectId{}) {}
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : id_(other.Id()) {}

    /// The object, or null when it is gone.
    T* Get() const {
        // Checked here rather than on the class so a type can hold a Ref to itself.
        static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs T derived from Host::Object");
        return static_cast<T*>(ObjectTable::Lookup(id_));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }

    ObjectId Id() const { return id_; }
    void Reset() { id_ = {}; }

    template <typename U>
    friend bool operator==(const Ref& a, const Ref<U>& b) {
        return a.Id() == b.Id();
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.IsAlive(); }

private:
    ObjectId id_;
};

}  // namespace Host
