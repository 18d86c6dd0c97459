#pragma once

#include "host/core/Object.h"
#include "engine/components/EntityComponent.h"
#include "engine/components/FactionComponent.h"

namespace Engine::Components {

/// The entity's weight in the match-point balance. Cached by the hub.
class PointComponent : public EntityComponent {
public:
    /// Name of the hub's list of these components.
    static const char* CacheName() { return "PointComponent"; }
    /// The side of the sibling FactionComponent (Unknown without one).
    FactionType GetFactionType() const;
    /// Remaining health (truncated) plus the top damage with skill and booster (truncated).
    int GetPoint() const;
    /// Asks the caches for what the level pass reads of the unit (called a few units ahead).
    void Prefetch() const;

protected:
    void Awake() override;

private:
    Host::Ref<FactionComponent> faction_;
    // Looked up on first use (every step reads them).
    mutable Host::Ref<Host::Object> health_, shootable_;
    mutable bool looked_ = false;
};

/// Names the child transform that holds the visible body (movement flips it).
class HasBody : public EntityComponent {
public:
    static void Reflect(Host::Fields<HasBody>& fields);
    Host::Transform* Body() const { return body_.Get(); }
    void SetBody(Host::Transform* body) { body_ = body; }

private:
    Host::Ref<Host::Transform> body_;
};

/// The particle effect shown while a booster acts on the unit. The host has no particle system
/// yet, so it only tracks whether the effect plays.
class HasBoosterEffect : public EntityComponent {
public:
    void ShowBoosterEffect() { playing_ = true; }
    void StopBoosterEffect() { playing_ = false; }
    bool IsPlaying() const { return playing_; }

private:
    bool playing_ = false;
};

}  // namespace Engine::Components
