/*
 * Scores a unit from its sibling components, adding remaining health to the boosted top of its
 * damage range. The faction is resolved in Awake, while health and weapon statistics are looked up
 * on the first GetPoint. Prefetch works on those same cached references, so before that first
 * GetPoint it reaches just the entity and the faction.
 */
#include "engine/components/PointComponent.h"

#include "engine/utils/Prefetch.h"

#include <algorithm>

#include "engine/components/Health.h"
#include "engine/components/Shootable.h"
#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Components {

void PointComponent::Awake() { faction_ = GetComponent<FactionComponent>(); }

FactionType PointComponent::GetFactionType() const {
    auto* f = faction_.Get();
    return f ? f->Faction() : FactionType::Unknown;
}

int PointComponent::GetPoint() const {
    // The flag is set even when a lookup finds nothing, so a Health or Shootable added after the
    // first call is not counted.
    if (!looked_) {
        health_ = GetComponent<Health>();
        shootable_ = GetComponent<Shootable>();
        looked_ = true;
    }
    int points = 0;
    if (auto* health = static_cast<Health*>(health_.Get())) points = static_cast<int>(health->MaxHealth() - health->TakenDamage());
    if (auto* shootable = static_cast<Shootable*>(shootable_.Get())) {
        float top = shootable->Amount().empty() ? 0.0f : shootable->Amount().back();
        // Truncated apart from the health: top 12.5, skill 2 and booster 1.5 make 21.75, which
        // adds 21.
        points += static_cast<int>((top + shootable->SkillDamage()) * shootable->BoostDamage());
    }
    return points;
}

namespace {
// At most the first four lines: what the level pass reads of each.
void PrefetchObject(const void* object, size_t bytes) {
    if (object) Utils::PrefetchBytes(object, std::min<size_t>(bytes, 256));
}
}  // namespace

void PointComponent::Prefetch() const {
    PrefetchObject(Entity(), 256);
    PrefetchObject(faction_.Get(), sizeof(FactionComponent));
    PrefetchObject(health_.Get(), sizeof(Health));
    PrefetchObject(shootable_.Get(), sizeof(Shootable));
}

void HasBody::Reflect(Host::Fields<HasBody>& f) { f.Field("Body", &HasBody::body_); }

HOST_REGISTER_COMPONENT(PointComponent, "PointComponent");
HOST_REGISTER_COMPONENT(HasBody, "HasBody");
HOST_REGISTER_COMPONENT(HasBoosterEffect, "HasBoosterEffect");

}  // namespace Engine::Components
