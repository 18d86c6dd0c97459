/*
 * Reuses text objects instead of creating one for each request. Awake makes the pool the current
 * one, OnEnable fills it, Instantiate hands out an inactive text and ReturnObject switches it off
 * again. The active state is the only record of whether a text is in use, so activating or
 * deactivating one elsewhere also takes or frees it.
 */
#include "engine/ui/DamageTextPool.h"

#include "host/core/Transform.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/Template.h"
#include "host/ui/Text.h"

namespace {

Host::Ref<DamageTextPool>& Current() {
    static Host::Ref<DamageTextPool> current;
    return current;
}

}  // namespace

void DamageTextPool::Reflect(Host::Fields<DamageTextPool>& f) {
    f.Field("text", &DamageTextPool::template_)
        .Field("amount", &DamageTextPool::amount)
        .Field("populateOnStart", &DamageTextPool::populateOnStart)
        .Field("growOverAmount", &DamageTextPool::growOverAmount);
}

DamageTextPool* DamageTextPool::Instance() {
    return Current().Get();
}

void DamageTextPool::Awake() {
    // The newest pool wins, and the older one goes together with its whole game object.
    if (auto* other = Current().Get(); other && other != this) Host::Destroy(other->gameObject());
    Current() = this;
}

void DamageTextPool::OnEnable() {
    if (populated_) return;
    // Set before the checks, so the pool is filled on the first enable or not at all.
    populated_ = true;
    if (!populateOnStart || !template_) return;
    for (int i = 0; i < amount; ++i) Make({}, false);
}

void DamageTextPool::OnDestroy() {
    // A replaced pool may be destroyed after its successor has registered and must not clear that
    // entry.
    if (Current().Get() == this) Current().Reset();
}

Host::GameObject* DamageTextPool::Make(Host::Vector3 position, bool active) {
    Host::GameObject* source = template_.Get();
    if (!source) return nullptr;
    Host::GameObject* copy = Host::Instantiate(source, transform());
    copy->SetActive(active);
    copy->transform()->SetPosition(position);
    pool_.emplace_back(copy);
    return copy;
}

Host::GameObject* DamageTextPool::Instantiate(Host::Vector3 position) {
    for (auto& ref : pool_) {
        Host::GameObject* text = ref.Get();
        // Entries whose object is gone are skipped but stay in the list.
        if (!text || text->activeInHierarchy()) continue;
        text->transform()->SetPosition(position);
        text->SetActive(true);
        return text;
    }
    // Callers must handle null: it comes back when every text is in use and growth is off, or when
    // there is no template.
    if (!growOverAmount) return nullptr;
    // A text handed out is one in use, and in use means active: the scene's template is usually kept
    // inactive, and a copy that kept its state would never show.
    return Make(position, true);
}

void DamageTextPool::ReturnObject(Host::GameObject* text) {
    if (!text) return;
    text->SetActive(false);
    // Instantiate does not touch alpha, so a text returned faded out would otherwise be invisible
    // on its next use.
    if (auto* t = text->GetComponent<Host::UI::Text>()) t->SetAlpha(1);
}

HOST_REGISTER_COMPONENT(DamageTextPool, "DamageTextPool");
