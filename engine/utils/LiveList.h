#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

namespace Engine::Utils {

/// A typed read-only view of one of the hub's live lists: no copy, so it sees later changes. Do not
/// keep iterating across a registration or removal; copy (ToVector) when the walk may change it.
/// Elements are stored as their base type and are all of class T.
template <typename T, typename Stored>
class LiveList {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T**;
        using reference = T*;

        iterator() = default;
        explicit iterator(Stored* const* p) : p_(p) {}
        T* operator*() const { return static_cast<T*>(*p_); }
        iterator& operator++() { ++p_; return *this; }
        iterator operator++(int) { auto t = *this; ++p_; return t; }
        bool operator==(const iterator& o) const { return p_ == o.p_; }

    private:
        Stored* const* p_ = nullptr;
    };

    LiveList() : list_(&Empty()) {}
    explicit LiveList(const std::vector<Stored*>* list) : list_(list ? list : &Empty()) {}

    size_t size() const { return list_->size(); }
    bool empty() const { return list_->empty(); }
    T* operator[](size_t i) const { return static_cast<T*>((*list_)[i]); }
    iterator begin() const { return iterator(list_->data()); }
    iterator end() const { return iterator(list_->data() + list_->size()); }
    std::vector<T*> ToVector() const { return std::vector<T*>(begin(), end()); }
    /// The underlying list (identity checks in tests).
    const std::vector<Stored*>* Raw() const { return list_; }

private:
    static const std::vector<Stored*>& Empty() {
        static const std::vector<Stored*> empty;
        return empty;
    }
    const std::vector<Stored*>* list_;
};

}  // namespace Engine::Utils
