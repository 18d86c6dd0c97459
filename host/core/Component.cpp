/*
 * Forwards a component's lookups to its game object and hands enable changes to the Runtime and
 * coroutines to the RoutineRunner, relying on gameObject_ having been set when the component was
 * attached.
 */
#include "host/core/Component.h"

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"

namespace Host {

std::string ComponentTypeNameOf(const Component& c);  // ComponentRegistry.cpp

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const { return gameObject_->name(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored even when no runtime exists or OnDestroy has run; only the lifecycle
    // calls are skipped.
    if (!Runtime::Exists() || destroyed_) return;
    if (enabled)
        Runtime::Current().Activate(this);
    else
        Runtime::Current().Deactivate(this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // enabled_ is not tested here: a disabled component on an active object can still start a
    // routine.
    if (destroyed_ || !gameObject_->activeInHierarchy()) {
        Log::Warningf("[Component] coroutine not started: '{}' is inactive or destroyed", name());
        return {};
    }
    return RoutineRunner::Start(Ref<Object>(this), std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { RoutineRunner::Stop(handle); }

void Component::StopAllCoroutines() { RoutineRunner::StopAll(Ref<Object>(this)); }

std::string Component::TypeName() const { return ComponentTypeNameOf(*this); }

}  // namespace Host
