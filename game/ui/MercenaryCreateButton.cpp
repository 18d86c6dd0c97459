/*
 * Locks a button for a set time and shows the time left as a shrinking shadow. Enabling the object
 * or calling Restart starts CountdownAsync, which counts `remaining` down frame by frame and
 * switches the parts through SetLocked.
 */
#include "game/ui/MercenaryCreateButton.h"

#include "game/ui/GameSetting.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/scene/ComponentRegistry.h"

namespace Ironvale {

HOST_REGISTER_COMPONENT(MercenaryCreateButton, "MercenaryCreateButton");

void MercenaryCreateButton::Reflect(Host::Fields<MercenaryCreateButton>& f) {
    f.Field("m_Button", &MercenaryCreateButton::m_Button)
        .Field("m_Shadow", &MercenaryCreateButton::m_Shadow)
        .Field("m_Text", &MercenaryCreateButton::m_Text);
}

void MercenaryCreateButton::OnEnable() {
    // A routine ends when its object is deactivated, so each activation starts a full lock.
    StartCoroutine(CountdownAsync(Host::Ref<MercenaryCreateButton>(this), Duration));
}

void MercenaryCreateButton::Restart() {
    // Without this an older countdown would go on beside the new one, and both would subtract from
    // `remaining`.
    StopAllCoroutines();
    // On an inactive object nothing is started; OnEnable begins a full lock later.
    if (gameObject()->activeInHierarchy())
        StartCoroutine(CountdownAsync(Host::Ref<MercenaryCreateButton>(this), Duration));
}

void MercenaryCreateButton::SetLocked(bool locked) {
    if (auto* b = m_Button.Get()) b->SetInteractable(!locked);
    if (auto* shadow = m_Shadow.Get()) shadow->gameObject()->SetActive(locked);
    if (auto* text = m_Text.Get()) text->SetActive(!locked);
}

Host::Routine MercenaryCreateButton::CountdownAsync(Host::Ref<MercenaryCreateButton> self, float duration) {
    if (!self) co_return;
    if (GameSetting::UseCheatInstantMercenary) {
        self->remaining = 0;
        self->SetLocked(false);
        co_return;
    }
    self->remaining = duration;
    self->SetLocked(true);
    while (self && self->remaining > 0) {
        // The fill is measured against the full Duration, so it falls from 1 towards 0.
        if (auto* shadow = self->m_Shadow.Get()) shadow->SetFillAmount(self->remaining / Duration);
        co_yield Host::WaitForNextFrame{};
        // Scaled time: the lock stands still while the game is paused.
        if (self) self->remaining -= Host::Time::DeltaTime();
    }
    if (!self) co_return;
    // The last frame usually overshoots: 0.01 left minus a frame of 0.03 gives -0.02, so it is set
    // back to 0.
    self->remaining = 0;
    self->SetLocked(false);
}

}  // namespace Ironvale
