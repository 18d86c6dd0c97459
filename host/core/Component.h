#pragma once

#include <string>

#include "host/core/Object.h"
#include "host/task/Routine.h"

namespace Host {

class GameObject;
class Transform;
class Runtime;

/// Base of every behaviour attached to a GameObject. The game object owns its components; a
/// component is created with GameObject::AddComponent<T>() or from a template, never with new.
///
/// Lifecycle, in order (see docs/ARCHITECTURE.md, "Frame order"):
///   Awake      once, when the object is first active in the hierarchy (at once for AddComponent
///              on an active object; after all fields are bound for templates);
///   OnEnable   each time the component becomes enabled and its object active in the hierarchy;
///   Start      once, before the first Update of the component, at the start of the next update phase;
///   Update, LateUpdate   every frame while enabled and active;
///   OnDisable  when it stops being enabled-and-active, including on destruction;
///   OnDestroy  once, in the end-of-frame destruction pass after Destroy(), or when the runtime ends.
///
/// Destroy(component) or Destroy(gameObject) may be called from anywhere, including inside any
/// lifecycle call: it only marks; the destruction pass runs at the end of the frame, and memory is
/// freed there, so `this` and the game object stay valid until then. Refs read null afterwards.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    /// The name of the owning game object.
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    /// Enabling or disabling runs OnEnable/OnDisable when the object is active in the hierarchy.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    /// True once Destroy() was called on the component or its object (it is still readable this frame).
    bool IsDestroying() const { return destroying_; }

    /// Sibling lookups, forwarded to the game object.
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInParent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    /// Starts a frame-stepped routine owned by this component; its first step runs at once. Routines
    /// end when the component is destroyed or its object is deactivated (not when it is disabled).
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    /// The type name under which the component is registered for templates, or "" when it is not.
    std::string TypeName() const;

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The empty base calls mark the component, and the frame stops visiting it in that phase.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Runtime;

    // Set by GameObject::AddComponent before any lifecycle call.
    GameObject* gameObject_ = nullptr;

    // Lifecycle bookkeeping.
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroying_ = false;
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    bool destroyed_ = false;  // OnDestroy ran
    bool startQueued_ = false;
};

}  // namespace Host
