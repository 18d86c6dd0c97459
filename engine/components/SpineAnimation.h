#pragma once

#include <string>

#include "engine/components/EntityComponent.h"

namespace Engine::Components {

/// A unit's skeletal animation. Only the skin is here so far; clips, tracks and events come with
/// the animation rules.
class SpineAnimation : public EntityComponent {
public:
    const std::string& Skin() const { return skin_; }
    virtual void SetSkin(const std::string& skin) { skin_ = skin; }

private:
    std::string skin_;
};

}  // namespace Engine::Components
