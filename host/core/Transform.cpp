/*
 * Computes world placement on demand by walking up the parent chain, and maintains the links that
 * form the hierarchy. Only local values are stored, so moving a parent moves its subtree with no
 * update pass, and each world read costs one step per ancestor. World setters convert through the
 * current parent, which is why SetParent reads the world values before relinking and writes them
 * back afterwards.
 */
#include "host/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"

namespace Host {
namespace {

Vector2 Rotate(Vector2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

// Scales, then rotates, then translates, and repeats this in each ancestor. With scale 2, rotation
// 90 and position (5, 0), the local point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
    Vector2 r = Rotate(scaled.xy(), localRotation_);
    Vector3 inParent{r.x + localPosition_.x, r.y + localPosition_.y, scaled.z + localPosition_.z};
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse: the outermost ancestor first, and within each level
// translation, rotation, then scale.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector2 d = Rotate(Vector2{inParent.x - localPosition_.x, inParent.y - localPosition_.y}, -localRotation_);
    // An axis scaled to 0 has no inverse; it yields 0 instead of infinity or NaN.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(d.x, localScale_.x), div(d.y, localScale_.y), div(inParent.z - localPosition_.z, localScale_.z)};
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float Transform::rotation() const { return localRotation_ + (parent_ ? parent_->rotation() : 0.0f); }

void Transform::SetRotation(float worldDegrees) {
    localRotation_ = worldDegrees - (parent_ ? parent_->rotation() : 0.0f);
}

Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    Vector3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

Vector2 Transform::right() const { return Rotate({1, 0}, rotation()); }
Vector2 Transform::up() const { return Rotate({0, 1}, rotation()); }

// The walk starts at this object itself, so SetParent's descendant check also refuses making an
// object its own parent.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Errorf("[Transform] cannot parent '{}' under its own descendant '{}'", name(), parent->name());
        return;
    }
    GameObject* go = gameObject();
    // Read before the links change: these values come through the old parent.
    bool wasActive = go->activeInHierarchy();
    Vector3 worldPos = position();
    float worldRot = rotation();
    Vector3 worldScale = lossyScale();

    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // A subtree lives in one scene: joining a parent of another scene moves it there, so a scene
    // change frees (or keeps) it with its parent.
    if (parent_ && parent_->gameObject()->scene() != go->scene() && Runtime::Exists())
        Runtime::Current().MoveToScene(go, parent_->gameObject()->scene());

    // Otherwise the local values stay as they are, and the object moves to wherever they place it
    // under the new parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        if (parent_) {
            Vector3 ps = parent_->lossyScale();
            // World scale 6 under a parent scale of 2 gives local 3. On an axis where the parent's
            // scale is 0, the world value is stored undivided.
            auto div = [](float a, float b) { return b == 0 ? a : a / b; };
            localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        } else {
            localScale_ = worldScale;
        }
    }
    go->PropagateActive(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts positions after removal: moving A to 1 in A, B, C gives B, A, C.
    // SetAsLastSibling passes 3 here, which is clamped to 2, the end.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->childCount());
}

Transform* Transform::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->gameObject()->IsDestroying() || child->name() != head) continue;
        if (slash == std::string_view::npos) return child;
        // If the rest of the path fails here, the search goes on, since a later sibling may have
        // the same name.
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// Copies the links one way: the parent's child list and the children's parent_ are not changed
// here.
void Transform::CopyPlacementFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
    parent_ = other.parent_;
    children_ = other.children_;
}

}  // namespace Host
