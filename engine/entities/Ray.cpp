/*
 * Swings a beam back and forth and cuts it short at what it meets. The callbacks set in Awake
 * start and end it with the updater, and each update first turns the beam and then measures it, so
 * the cast uses the angle just stepped. The results live in angle_ and length_, and the head, body
 * and collider are placed from length_.
 */
#include "engine/entities/Ray.h"

#include <cmath>

#include "engine/components/Updater.h"
#include "engine/ui/WorldSprite.h"
#include "engine/utils/PhysicsUtils.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/physics/Collider2D.h"
#include "host/physics/PhysicsWorld.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"

namespace Engine::Entities {

namespace {

// One list for all rays: each cast overwrites it, so a reference from HitsInfo shows whichever ray
// cast last.
Host::Physics::RaycastHits& SharedHits() {
    static Host::Physics::RaycastHits hits;
    return hits;
}

}  // namespace

const Host::Physics::RaycastHits& Ray::HitsInfo() {
    return SharedHits();
}

void Ray::Reflect(Host::Fields<Ray>& f) {
    ReflectEntity(f);
    f.Field("head", &Ray::head_).Field("body", &Ray::body_).Field("maxLength", &Ray::maxLength_);
}

void Ray::Awake() {
    auto* updater = GetComponent<Components::Updater>();
    if (!updater) return;
    Host::Ref<Ray> self(this);
    updater->OnBegin([self] {
        if (auto* r = self.Get()) r->Begin();
    });
    updater->OnEnd([self] {
        if (auto* r = self.Get()) r->End();
    });
    updater->OnUpdate(
        [self](float) {
            auto* r = self.Get();
            if (!r) return;
            r->UpdateAngle();
            r->UpdateLength();
        },
        this);
}

void Ray::Begin() {
    auto* faction = GetComponent<Components::FactionComponent>();
    // Read once per life; UpdateLength compares against this copy, so a later change of side is
    // not seen.
    faction_ = faction ? faction->Faction() : Components::FactionType::Unknown;
    // Set directly, since SetLength would skip the redraw when the length is already at its
    // maximum.
    length_ = maxLength_;
    UpdateDisplay();
    angle_ = kMinAngle;
    sign_ = 1;
    if (auto* head = head_.Get())
        if (auto* sprite = head->GetComponent<UI::WorldSprite>()) sprite->color.a = 1;
}

void Ray::End() {
    if (auto* head = head_.Get()) Host::Tweens::Kill(Host::Ref<Host::Object>(head->gameObject()));
}

void Ray::SetLength(float length) {
    length = std::min(length, maxLength_);
    if (Host::Mathf::Approximately(length, length_)) return;
    length_ = length;
    UpdateDisplay();
}

void Ray::UpdateDisplay() {
    if (auto* head = head_.Get()) {
        Host::Vector3 p = head->localPosition();
        head->SetLocalPosition({0, length_, p.z});
    }
    // The body is centred along y but stretched in its own x. At length 6 its centre sits at 3 and
    // the head at 6.
    if (auto* body = body_.Get()) {
        Host::Transform* t = body->transform();
        Host::Vector3 p = t->localPosition();
        t->SetLocalPosition({p.x, length_ / 2, p.z});
        body->size = {length_, body->size.y};
    }
    if (auto* box = GetComponent<Host::Physics::BoxCollider2D>()) {
        box->SetSize({box->size().x, length_});
        box->SetOffset({box->offset().x, length_ / 2});
    }
}

void Ray::UpdateAngle() {
    if (!IsAlive()) return;
    angle_ += sign_ * kAngleStep;
    transform()->SetLocalRotation(angle_);
    if (angle_ > kMaxAngle) {
        angle_ = kMaxAngle;
        sign_ = -1;
    }
    if (angle_ < kMinAngle) {
        angle_ = kMinAngle;
        sign_ = 1;
    }
}

void Ray::UpdateLength() {
    float radians = angle_ * Host::Mathf::Deg2Rad;
    // Up turned by the angle: 180 degrees gives (0, -1), 150 gives about (-0.5, -0.87).
    Host::Vector2 direction{-std::sin(radians), std::cos(radians)};
    Host::Vector3 origin = transform()->position();
    auto& hits = SharedHits();
    hits = Host::Physics::PhysicsWorld::Current().RaycastAll(origin.xy(), direction, maxLength_);
    float length = maxLength_;
    // The first match ends the search, so the hits must come nearest first. Other rays and units
    // without a faction do not block.
    for (const auto& hit : hits) {
        Entity* e = Utils::PhysicsUtils::GetEntity(hit.collider);
        if (!e || dynamic_cast<Ray*>(e)) continue;
        auto* faction = e->GetComponent<Components::FactionComponent>();
        if (faction && faction->Faction() != faction_) {
            // A hit at 4 gives 4.2; one at 9.9 gives 10.1, which SetLength cuts to a maximum of
            // 10.
            length = hit.distance + 0.2f;
            break;
        }
    }
    SetLength(length);
}

HOST_REGISTER_COMPONENT(Ray, "Ray");

}  // namespace Engine::Entities
