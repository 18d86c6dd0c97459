#pragma once

#include <vector>

#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/scene/Fields.h"

/// The scene's pool of floating damage-number texts (objects with a Host::UI::Text). The newest
/// pool is the one in use. Texts are children of the pool, reused and never destroyed; a text is in
/// use exactly while its object is active.
class DamageTextPool : public Host::Component {
public:
    static void Reflect(Host::Fields<DamageTextPool>& fields);

    /// The pool in use, or null.
    static DamageTextPool* Instance();

    /// A free text moved to the world position and activated; a new copy of the template when all
    /// are in use and the pool may grow; else null.
    Host::GameObject* Instantiate(Host::Vector3 position);
    /// Deactivates the text and resets its alpha to 1.
    void ReturnObject(Host::GameObject* text);

    void SetTemplate(Host::GameObject* text) { template_ = text; }
    int amount = 0;
    bool populateOnStart = true;
    bool growOverAmount = true;
    size_t PoolSize() const { return pool_.size(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Host::GameObject* Make(Host::Vector3 position, bool active);

    Host::Ref<Host::GameObject> template_;
    std::vector<Host::Ref<Host::GameObject>> pool_;
    bool populated_ = false;
};
