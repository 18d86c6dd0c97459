#include "engine/entities/Ghost.h"

#include "engine/components/Move.h"
#include "engine/components/PointComponent.h"
#include "engine/components/SpineAnimation.h"
#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::Entities {

void Ghost::Awake() { fallToDieCallback_ = {}; }

Components::SpineAnimation* Ghost::Animation() const { return GetComponent<Components::SpineAnimation>(); }

Host::Transform* Ghost::BodyTransform() const {
    if (auto* body = GetComponent<Components::HasBody>(); body && body->Body()) return body->Body();
    // A ghost built from a unit holds the copy of the unit's body as its first child.
    return transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
}

void Ghost::CloneFromOrigin(Entity* origin, Components::FactionType factionType) {
    if (!origin) return;
    faction_ = factionType;
    transform()->SetLocalPosition(origin->transform()->localPosition());
    auto* originBody = origin->GetComponent<Components::HasBody>();
    Host::Transform* from = originBody ? originBody->Body() : nullptr;
    if (Host::Transform* to = BodyTransform(); from && to) to->SetLocalScale(from->localScale());
    auto* theirs = origin->GetComponent<Components::SpineAnimation>();
    if (auto* mine = Animation(); mine && theirs) {
        mine->SetSkin(theirs->Skin());
        mine->SetSize(theirs->Size());
    }
    if (auto* move = origin->GetComponent<Components::Move>()) isDirection = move->GetDirection();
    SetType(origin->Type());
    IsEgypt = origin->IsEgypt;
}

void Ghost::SetOnFallToDieCallback(Components::FactionType factionType, Manager::IEntityManager* entityManager,
                                   FallToDieCallback callback) {
    faction_ = factionType;
    entityManager_ = entityManager;
    fallToDieCallback_ = std::move(callback);
}

void Ghost::FallToDie() {
    FallToDieCallback callback = std::move(fallToDieCallback_);
    fallToDieCallback_ = {};
    if (callback) callback(faction_, entityManager_);
}

HOST_REGISTER_COMPONENT(Ghost, "Ghost");

}  // namespace Engine::Entities
