#pragma once

#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Slab.h"

namespace Host {

/// Position, rotation (degrees about z) and scale of a game object relative to its parent, and the
/// object's place in the hierarchy. Every game object has exactly one, as its first component; a UI
/// object has a RectTransform in its place. Children are not owned: a game object's children are
/// destroyed with it.
class Transform : public Component {
public:
    Transform() = default;

    // Apart from the other components, so a pass over every unit's placement stays dense.
    static void* operator new(std::size_t size) { return Slab::Allocate(size, Slab::Arena::Transforms); }
    static void operator delete(void* p, std::size_t size) noexcept { Slab::Free(p, size); }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }

    /// World position, rotation and product of scales.
    Vector3 position() const;
    void SetPosition(Vector3 world);
    float rotation() const;
    void SetRotation(float worldDegrees);
    Vector3 lossyScale() const;

    /// Local point to world and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    /// Unit x and y axes of the object in world space.
    Vector2 right() const;
    Vector2 up() const;

    Transform* parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    /// A parent inside this object's own subtree is refused with a log line.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    bool IsChildOf(const Transform* ancestor) const;

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// Descendant by name, or by a path of names separated by '/'; null when absent.
    Transform* Find(std::string_view path) const;

private:
    friend class GameObject;
    friend class Runtime;
    void CopyPlacementFrom(const Transform& other);

    // Local placement.
    Vector3 localPosition_{};
    float localRotation_ = 0;
    Vector3 localScale_{1, 1, 1};

    // Hierarchy (not owned; maintained by SetParent and the destruction pass).
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace Host
