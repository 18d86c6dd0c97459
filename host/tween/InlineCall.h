#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace Host::Internal {

/// A void() callable kept inside its owner: callables up to kSize bytes live in the slot, larger
/// ones on the heap. std::function keeps only two pointers' worth inline, and the delayed calls of
/// a battle (a handle, a callback and a flag or two) are made by the dozen every frame.
/// Neither copied nor moved: it stays in the object that holds it.
class InlineCall {
public:
    static constexpr std::size_t kSize = 64;

    InlineCall() = default;
    InlineCall(const InlineCall&) = delete;
    InlineCall& operator=(const InlineCall&) = delete;
    ~InlineCall() { Reset(); }

    /// Takes `f` in place of what is held; an empty std::function or a null pointer leaves it empty.
    template <typename F>
    void Emplace(F&& f) {
        using D = std::decay_t<F>;
        Reset();
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsFunction<D>::value) {
            if (!f) return;
        }
        if constexpr (sizeof(D) <= kSize && alignof(D) <= alignof(std::max_align_t) &&
                      std::is_nothrow_move_constructible_v<D>) {
            ::new (static_cast<void*>(slot_)) D(std::forward<F>(f));
            ops_ = &kInline<D>;
        } else {
            *reinterpret_cast<D**>(slot_) = new D(std::forward<F>(f));
            ops_ = &kHeap<D>;
        }
    }

    explicit operator bool() const { return ops_ != nullptr; }
    void operator()() { ops_->call(slot_); }

    /// Destroys what is held. Empty before the callable's destructor runs, so a destructor that
    /// reaches back here finds nothing.
    void Reset() {
        if (const Ops* ops = std::exchange(ops_, nullptr)) ops->destroy(slot_);
    }

private:
    struct Ops {
        void (*call)(void*);
        void (*destroy)(void*);
    };
    template <typename T>
    struct IsFunction : std::false_type {};
    template <typename R, typename... A>
    struct IsFunction<std::function<R(A...)>> : std::true_type {};

    template <typename D>
    static constexpr Ops kInline{[](void* p) { std::invoke(*std::launder(static_cast<D*>(p))); },
                                 [](void* p) { std::launder(static_cast<D*>(p))->~D(); }};
    template <typename D>
    static constexpr Ops kHeap{[](void* p) { std::invoke(**static_cast<D**>(p)); },
                               [](void* p) { delete *static_cast<D**>(p); }};

    alignas(std::max_align_t) unsigned char slot_[kSize];
    const Ops* ops_ = nullptr;
};

}  // namespace Host::Internal
