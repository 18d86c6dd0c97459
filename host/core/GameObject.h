#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Slab.h"
#include "host/core/Transform.h"

namespace Host {

class Scene;

namespace Physics {
class ICollisionListener;
}

/// A named object in a scene: a Transform plus components. Owned by the runtime (its scene, or
/// the persistent scene after DontDestroyOnLoad); user code holds Ref<GameObject> across frames.
class GameObject : public Object {
public:
    /// Creates an active object in the active scene, as a child of `parent` when given.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    // Apart from the components of the same size, so a pass over every unit's object stays dense.
    static void* operator new(std::size_t size) { return Slab::Allocate(size, Slab::Arena::GameObjects); }
    static void operator delete(void* p, std::size_t size) noexcept { Slab::Free(p, size); }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) {
        if (layer == layer_) return;
        layer_ = layer;
        ++layerEpoch_;
    }
    /// Bumped by every layer change of any object, so the physics can skip its layer check.
    static uint32_t LayerEpoch() { return layerEpoch_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent too. Kept as flags change and objects move, not walked.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Runs Awake (first time), OnEnable or OnDisable on the subtree as its hierarchy state changes.
    void SetActive(bool active);
    bool IsDestroying() const { return destroying_; }

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    /// Adds a component; on an active object it is awoken and enabled before this returns.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    /// Replaces the Transform with a subclass (RectTransform), keeping placement and hierarchy.
    /// Only before the object's transform is referenced elsewhere (at creation).
    template <typename T>
    T* SetTransformType() {
        auto t = std::make_unique<T>();
        T* raw = t.get();
        ReplaceTransform(std::move(t));
        return raw;
    }

    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// This object first, then its parents.
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    /// This object first, then its descendants depth first; inactive ones only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* c = GetComponent<T>()) return c;
        for (Transform* child : transform_->children())
            if (auto* c = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// All live components in order, the Transform first. A copy, so the caller may add or destroy
    /// components while it walks them.
    std::vector<Component*> Components() const;

    /// A live component that takes contact reports, with its listener side.
    struct ContactListener {
        Component* component;
        Physics::ICollisionListener* listener;
    };
    /// The live components that take contact reports, in component order. Kept as components are
    /// added, destroyed and removed, so the physics layer reads it without a cast or a copy; the
    /// list changes under a walk that adds or destroys components.
    const std::vector<ContactListener>& ContactListeners() const { return contactListeners_; }

private:
    friend class Runtime;
    friend class Component;
    friend class Transform;
    friend class Scene;

    GameObject(std::string name, Scene* scene);
    void Attach(std::unique_ptr<Component> component);
    void ReplaceTransform(std::unique_ptr<Transform> transform);
    // Drops a component from the contact listeners (its OnDestroy is about to run).
    void ForgetContactListener(const Component* component);
    // After this object's flag or parent changed: refreshes the subtree's hierarchy state, then runs
    // the lifecycle calls of what changed.
    void PropagateActive(bool wasActive);
    // The hierarchy state from the flags, walking the parents.
    bool ComputeActiveInHierarchy() const;
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* c : GetComponents<T>()) out.push_back(c);
        for (Transform* child : transform_->children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    // Identity.
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    static uint32_t layerEpoch_;  // defined with the class

    // State.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    Scene* scene_ = nullptr;

    // Components, owned; components_[0] is the Transform.
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    // The live components among them that take contact reports.
    std::vector<ContactListener> contactListeners_;
};

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

/// Marks a game object (with its subtree) or a component for destruction at the end of this frame,
/// or after `delay` scaled seconds. Safe to call twice and on null.
void Destroy(Object* object, float delay = 0);
inline void Destroy(Ref<Object> object, float delay = 0) { Destroy(object.Get(), delay); }
/// Destroys at once, running OnDisable and OnDestroy now; not from inside that object's own calls.
void DestroyImmediate(Object* object);
/// Moves a root object (with its subtree) to the persistent scene that survives scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace Host
