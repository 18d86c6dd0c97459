#pragma once

#include <cstdint>

namespace Ironvale {

/// The upgrade screen's one-operation calls on a row of skills (a unit row or the mercenary panel).
class ISkillGotFocusHandler {
public:
    virtual ~ISkillGotFocusHandler() = default;
    /// Skill `index` is the selected one: its button is highlighted.
    virtual void OnGotFocus(int32_t index) = 0;
};

class ISkillSetHandler {
public:
    virtual ~ISkillSetHandler() = default;
    /// Skill `index` reached level `value`.
    virtual void SetSkill(int32_t index, int32_t value) = 0;
};

class ISkinSetHandler {
public:
    virtual ~ISkinSetHandler() = default;
    /// The unit's skill levels now add up to `skill`.
    virtual void SetSkin(int32_t skill) = 0;
};

}  // namespace Ironvale
