#pragma once

#include <string>

#include "engine/components/ActionAnimation.h"
#include "engine/entities/Entity.h"
#include "host/core/GameObject.h"

namespace Engine::Strategy::Provider {
class IEntityCreator;
}

namespace Engine::Entities {

/// Checks a freshly made unit against what its class reads: the components on its object, the
/// clips of its skeleton (with a "hit" event where a blow lands), the template fields it needs and
/// the numbers of its balance record. Collects the first problem, named by its field
/// ("SpineAnimation", "clip Slash", "record health"). The unit factory refuses a unit with a problem.
class UnitCheck {
public:
    explicit UnitCheck(const Entity& unit);

    /// The first problem of `unit` with `record` (may be null), or empty when there is none.
    static std::string Problem(const Entity& unit, const Strategy::Provider::IEntityCreator* record);

    /// Requires a component of type T on the unit's object.
    template <typename T>
    UnitCheck& Needs(const char* name) {
        if (!unit_.gameObject()->GetComponent<T>()) Fail(name, "missing");
        return *this;
    }
    /// Requires the skeleton to hold the action's clip; a strike also needs a "hit" event.
    UnitCheck& Clip(Components::ActionAnimation action, bool strike = false);
    UnitCheck& Strike(Components::ActionAnimation action) { return Clip(action, true); }
    /// Requires a template field to be set.
    UnitCheck& Field(bool present, const char* name);
    /// The record's numbers: finite, health and attack pace above 0, damage pairs from low to high.
    UnitCheck& Record(const Strategy::Provider::IEntityCreator& record);

    bool Ok() const { return problem_.empty(); }
    const std::string& Problem() const { return problem_; }

private:
    void Fail(const std::string& field, const std::string& why);

    const Entity& unit_;
    std::string problem_;
};

}  // namespace Engine::Entities
