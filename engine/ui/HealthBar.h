#pragma once

#include "engine/components/FactionComponent.h"
#include "host/core/Component.h"
#include "host/scene/Fields.h"

namespace Engine::UI {

/// The small bar above a unit, statue or tower that its Health fills and shows. Holds the fill
/// fraction and the side (which picks the bar's colour); its sprites come with the battle widgets.
class HealthBar : public Host::Component {
public:
    static void Reflect(Host::Fields<HealthBar>& fields);

    /// The fill fraction, 1 when the bar is made.
    float Progress() const { return progress_; }
    /// Changes the fill unless the value is about the current one.
    void SetProgress(float progress);
    Components::FactionType Faction() const { return faction_; }
    void SetFaction(Components::FactionType faction) { faction_ = faction; }
    /// How many times the fill changed (tests).
    int Updates() const { return updates_; }

private:
    float progress_ = 1;
    Components::FactionType faction_ = Components::FactionType::Unknown;
    int updates_ = 0;
};

}  // namespace Engine::UI
