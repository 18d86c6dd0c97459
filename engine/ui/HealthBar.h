#pragma once

#include "engine/components/FactionComponent.h"
#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/scene/Fields.h"

namespace Engine::UI {

class WorldSprite;

/// The small bar above a unit, statue or tower that its Health fills and shows. `background` is the
/// full-width frame (its width is the bar's width) and `bar` the fill, both world sprites below the
/// bar's object; the fill is anchored at the frame's left end and shrinks toward it. The side picks
/// the fill's picture ("Textures/UI/health_bar_green" for the player's, "..._red" for any other).
class HealthBar : public Host::Component {
public:
    static void Reflect(Host::Fields<HealthBar>& fields);

    /// The fill fraction, 1 when the bar is made.
    float Progress() const { return progress_; }
    /// Changes the fill unless the value is about the current one.
    void SetProgress(float progress);
    /// Sizes and places the fill for the current fraction.
    void UpdateProgress();
    Components::FactionType Faction() const { return faction_; }
    /// Loads the side's fill picture and puts it on the fill.
    void SetFaction(Components::FactionType faction);
    /// How many times the fill changed (tests).
    int Updates() const { return updates_; }

    WorldSprite* Background() const;
    WorldSprite* Bar() const;
    void SetSprites(WorldSprite* background, WorldSprite* bar);

private:
    Host::Ref<WorldSprite> background_;
    Host::Ref<WorldSprite> bar_;
    float progress_ = 1;
    Components::FactionType faction_ = Components::FactionType::Unknown;
    int updates_ = 0;
};

}  // namespace Engine::UI
