/*
 * Builds game objects, keeps their component lists and spreads active changes down the transform
 * tree. Create hands a new object to its scene, and Attach reports each added component to the
 * Runtime. SetActive flips one flag; PropagateActive then refreshes the cached activeInHierarchy_
 * of the subtree and, in a second walk, activates or deactivates its components. The free
 * functions at the end pass destruction and persistence requests to the Runtime.
 */
#include "host/core/GameObject.h"

#include <algorithm>

#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/core/Scene.h"
#include "host/physics/Collision2D.h"

namespace Host {

// The Transform goes into slot 0 directly, without Attach, so no runtime call is made for it here;
// ReplaceTransform relies on that slot.
GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

uint32_t GameObject::layerEpoch_ = 0;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Runtime& rt = Runtime::Current();
    Scene* scene = parent ? parent->gameObject()->scene() : rt.ActiveScene();
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), scene));
    GameObject* go = owned.get();
    scene->Adopt(std::move(owned));
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        // The new object's own flag is on, so its hierarchy state is simply the parent's.
        go->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
    }
    return go;
}

bool GameObject::ComputeActiveInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the flag changes, since PropagateActive compares the old state with the new one.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    PropagateActive(was);
}

void GameObject::PropagateActive(bool wasActive) {
    bool now = ComputeActiveInHierarchy();
    // Switching on a child under an inactive parent stops here: it was false and is still false.
    if (now == wasActive) return;
    // Children whose own flag is off stay inactive either way; only visit those that change.
    // One stack kept for every call, each working above the part it found: a component woken here
    // may switch other objects, and a health bar shown or hidden allocates nothing.
    static std::vector<GameObject*> stack;
    const size_t base = stack.size();
    struct Unwind {
        size_t base;
        ~Unwind() { stack.resize(base); }
    } unwind{base};
    // Every flag first (no calls run here), so the lifecycle calls below see the whole new state.
    stack.push_back(this);
    while (stack.size() > base) {
        GameObject* go = stack.back();
        stack.pop_back();
        // The starting object is exempt because, when it is being switched off, its own flag is
        // already false.
        if (go != this && !go->activeSelf_) continue;
        go->activeInHierarchy_ = now;
        for (Transform* child : go->transform_->children()) stack.push_back(child->gameObject());
    }
    if (!Runtime::Exists()) return;
    Runtime& rt = Runtime::Current();
    if (rt.LifecycleSuspended()) return;
    stack.push_back(this);
    while (stack.size() > base) {
        GameObject* go = stack.back();
        stack.pop_back();
        if ((go != this && !go->activeSelf_) || go->destroying_) continue;
        // Indexed, with the size read again each time, because a lifecycle call may add components
        // and reallocate the vector.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (now) {
                rt.Activate(c);
            } else {
                rt.Deactivate(c);
                // Deactivating the object also ends its components' routines, which
                // SetEnabled(false) does not do itself.
                RoutineRunner::StopAll(Ref<Object>(c));
            }
        }
        auto& kids = go->transform_->children();
        // Pushed in reverse so they pop in order: for children A and B, A's whole subtree is
        // handled before B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    // Listed before Awake, which may add more components behind it.
    if (auto* listener = dynamic_cast<Physics::ICollisionListener*>(c)) contactListeners_.push_back({c, listener});
    if (Runtime::Exists()) Runtime::Current().OnComponentAttached(c);
}

void GameObject::ForgetContactListener(const Component* component) {
    auto it = std::find_if(contactListeners_.begin(), contactListeners_.end(),
                           [component](const ContactListener& l) { return l.component == component; });
    if (it != contactListeners_.end()) contactListeners_.erase(it);
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
    Transform* old = transform_;
    replacement->CopyPlacementFrom(*old);
    replacement->gameObject_ = this;
    if (old->parent_) {
        for (auto& sibling : old->parent_->children_)
            if (sibling == old) sibling = replacement.get();
    }
    for (Transform* child : old->children_) child->parent_ = replacement.get();
    transform_ = replacement.get();
    ForgetContactListener(old);
    // Inserted at the front because the list follows component order and the Transform is
    // component 0.
    if (auto* listener = dynamic_cast<Physics::ICollisionListener*>(replacement.get()))
        contactListeners_.insert(contactListeners_.begin(), {replacement.get(), listener});
    // Must come last: it frees the old transform, whose parent and children the steps above still
    // read.
    components_[0] = std::move(replacement);
}

std::vector<Component*> GameObject::Components() const {
    std::vector<Component*> out;
    for (auto& c : components_)
        if (!c->destroyed_) out.push_back(c.get());
    return out;
}

void Destroy(Object* object, float delay) {
    if (!object || !Runtime::Exists()) return;
    Runtime::Current().QueueDestroy(object, delay);
}

void DestroyImmediate(Object* object) {
    if (!object || !Runtime::Exists()) return;
    Runtime::Current().DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object || !Runtime::Exists()) return;
    Runtime::Current().MoveToPersistent(object);
}

}  // namespace Host
