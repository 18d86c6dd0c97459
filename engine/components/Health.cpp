/*
 * Counts damage up from zero instead of health down, and shows the outcome as a bar, a floating
 * number and a break sound. Begin, run through the Updater, copies the side and starts a life;
 * TakeDamage adds to the sum and reports death when it reaches the maximum, while GiveHealth
 * lowers the sum and can arm that report again. A heal or a hit that is not fatal shows the bar
 * and restarts its timer, which the per-step work runs until the bar hides.
 */
#include "engine/components/Health.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "engine/components/Updater.h"
#include "engine/manager/IBattleServices.h"
#include "engine/manager/IEntityManager.h"
#include "engine/manager/ILevelManager.h"
#include "engine/ui/DamageTextPool.h"
#include "engine/ui/HealthBar.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"
#include "host/ui/Text.h"

namespace Engine::Components {

namespace {

// Truncates toward zero but saturates: an overkill from a peer or bad balance data must not overflow.
int32_t TruncToInt(float value) {
    // NaN fails both range tests below, and casting it to an integer is undefined, so it is sorted
    // out first.
    if (std::isnan(value)) return 0;
    // INT32_MAX has no exact float; 2147483648 is the nearest one and already out of range, hence
    // >=.
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

void Health::Reflect(Host::Fields<Health>& f) {
    f.Field("maxValue", &Health::maxValue_).Field("bar", &Health::bar_).Field("TimeToHideBar", &Health::timeToHideBar_);
}

void Health::Awake() {
    auto* updater = GetComponent<Updater>();
    if (!updater) return;
    // The weak reference turns a begin that runs after this component is gone into a no-op.
    Host::Ref<Health> self(this);
    updater->OnBegin([self] {
        if (auto* h = self.Get()) h->Begin();
    });
    updater->OnUpdate<&Health::StepBar>(this);
}

void Health::OnDestroy() {
    if (auto* updater = GetComponent<Updater>()) updater->RemoveUpdateCallBack(this);
    EntityComponent::OnDestroy();
}

void Health::Begin() {
    auto* faction = GetComponent<FactionComponent>();
    // The side is a copy: a change after this reaches neither the bar nor the damage numbers until
    // the next Begin.
    factionType_ = faction ? faction->Faction() : FactionType::Unknown;
    if (auto* bar = Bar()) bar->SetFaction(factionType_);
    takenDamage_ = 0;
    dead_ = false;
    HideBar();
}

UI::HealthBar* Health::Bar() const { return bar_.Get(); }
void Health::SetBar(UI::HealthBar* bar) { bar_ = bar; }

bool Health::Accept(float amount, const char* what) {
    // A NaN added to the damage would stay there and make every comparison with the maximum false,
    // so the unit could no longer die.
    if (std::isfinite(amount) && amount >= 0) return true;
    // Balance data or a peer can carry such numbers; one line per unit is enough to find them.
    if (!rejectedLogged_) {
        rejectedLogged_ = true;
        Host::Log::Warningf("[Health] {}: {} of {} refused", name(), what, amount);
    }
    return false;
}

void Health::SetMaxHealth(float value) {
    if (!std::isfinite(value) || value < 0) {
        Host::Log::Warningf("[Health] {}: maximum health {} refused", name(), value);
        return;
    }
    // The damage taken stays and nothing is checked here: lowering 100 to 50 with 60 taken makes
    // Value() 0, but death is reported only at the next hit.
    maxValue_ = value;
}

float Health::Value() const { return std::max(0.0f, maxValue_ - takenDamage_); }

void Health::TakeDamage(float damage) {
    if (!Accept(damage, "damage")) return;
    // This asks the entity's flag, not dead_, so a unit in its grace period after a fatal hit
    // still triggers the blink.
    if (IsAlive())
        if (auto* manager = EntityManager())
            if (auto* level = manager->LevelManager()) level->BlinkBlood();
    takenDamage_ += damage;
    if (takenDamage_ >= maxValue_) {
        if (!dead_) {
            // Set before the handlers run, so a hit dealt from inside one of them does not report
            // the death again. The owner's handler comes before the listeners.
            dead_ = true;
            if (incapacitatedCallback_) incapacitatedCallback_();
            onIncapacitated.Invoke();
        }
        if (auto* bar = Bar()) bar->gameObject()->SetActive(false);
    } else {
        // SetTakenDamage can store a negative sum, which would otherwise count as extra health.
        if (takenDamage_ < 0) takenDamage_ = 0;
        UpdateBar();
        ShowBar();
    }
    ShowDamageNumber(damage);
    onTakeDame.Invoke();
}

bool Health::GiveHealth(float amount) {
    if (!Accept(amount, "heal")) return false;
    // A tiny rounding rest counts as full health, so it neither uses up a heal nor shows the bar.
    if (Host::Mathf::Approximately(takenDamage_, 0)) return false;
    takenDamage_ = std::max(0.0f, takenDamage_ - amount);
    // A unit that outlived its fatal hit (a grace period) and is healed back can be brought down again.
    if (dead_ && IsAlive() && takenDamage_ < maxValue_) dead_ = false;
    UpdateBar();
    ShowBar();
    return true;
}

void Health::UpdateBar() {
    auto* bar = Bar();
    if (!bar) return;
    // A maximum of 0 would give a bar of 0/0.
    bar->SetProgress(maxValue_ > 0 ? std::min(1.0f, Value() / maxValue_) : 0.0f);
}

void Health::ShowBar() {
    isShowBar_ = true;
    timeHideBarProgress_ = 0;
    if (auto* bar = Bar()) bar->gameObject()->SetActive(true);
}

void Health::HideBar() {
    isShowBar_ = false;
    if (auto* bar = Bar()) bar->gameObject()->SetActive(false);
}

void Health::ProgressHideBar(float delta) {
    timeHideBarProgress_ += delta;
    if (timeHideBarProgress_ >= timeToHideBar_) HideBar();
}

void Health::SoundBreak() {
    int32_t step = TruncToInt(maxValue_ / 10);
    // With a maximum of 1000 a step is 100, so 250 taken gives label 2. A maximum below 10 has a
    // step of 0 and stays silent, which also avoids dividing by zero. A hit across several tenths
    // plays one sound, and the label does not fall after a heal.
    int32_t label = step <= 0 ? 0 : TruncToInt(takenDamage_) / step;
    if (soundLabel_ < label) {
        Manager::IBattleServices::Current().PlaySound(Manager::Audio::Broken, transform());
        soundLabel_ = label;
    }
}

void Health::ShowDamageNumber(float damage) {
    if (factionType_ != FactionType::Enemy) return;
    intLastDame_ += damage;
    float shown = std::trunc(intLastDame_);
    double now = Host::Time::TimeSinceStart();
    Host::GameObject* text = lastDameText_.Get();
    auto* pool = DamageTextPool::Instance();
    // Hits at most half a second apart add up on one text: 12.7 shows 12, and 5.6 soon after makes
    // 17.6 and shows 17. A later hit, or a text that is gone or inactive, starts a new number from
    // this hit alone.
    if (now - lastShowDameText_ > 0.5 || !text || !text->activeInHierarchy()) {
        text = pool ? pool->Instantiate(transform()->position()) : nullptr;
        shown = std::trunc(damage);
        intLastDame_ = shown;
    }
    lastDameText_ = text;
    lastShowDameText_ = now;
    if (!text) return;
    // The hit joins the number on screen: its running motion starts over.
    Host::Ref<Host::Object> target(text);
    // Left running, the old rise would complete into the fade that hands this text back to the
    // pool while the new number is still showing.
    Host::Tweens::Kill(target);
    if (auto* label = text->GetComponent<Host::UI::Text>()) {
        label->SetText(fmt::format("{:.0f}", shown));
        label->SetAlpha(1);
    }
    Host::Transform* t = text->transform();
    t->SetLocalScale(Host::Vector3::One());
    // The tweens can outlast the text, so their callbacks hold weak references and do nothing once
    // it is gone.
    Host::Ref<Host::Transform> tr(t);
    auto getScale = [tr] { return tr ? tr->localScale() : Host::Vector3::One(); };
    auto setScale = [tr](Host::Vector3 s) {
        if (tr) tr->SetLocalScale(s);
    };
    Host::Tweens::Sequence()
        .Append(Host::Tweens::To<Host::Vector3>(getScale, setScale, {1.5f, 1.5f, 1.5f}, 0.2f))
        .Append(Host::Tweens::To<Host::Vector3>(getScale, setScale, {0, 0, 0}, 0.5f))
        .SetTarget(target);
    Host::Ref<Host::UI::Text> label(text->GetComponent<Host::UI::Text>());
    auto getAlpha = [label] { return label ? label->color().a : 1.0f; };
    auto setAlpha = [label](float a) {
        if (label) label->SetAlpha(a);
    };
    Host::Tweens::To<float>(getAlpha, setAlpha, 0.6f, 1.0f).SetTarget(target);
    // Taken from where the text is now, so a joining hit lifts it 1.5 above its present height,
    // not above its first one.
    float y = t->localPosition().y;
    Host::Ref<Host::GameObject> textRef(text);
    Host::Ref<DamageTextPool> poolRef(pool);
    Host::Tweens::To<float>([tr] { return tr ? tr->localPosition().y : 0.0f; },
                            [tr](float v) {
                                if (!tr) return;
                                Host::Vector3 p = tr->localPosition();
                                tr->SetLocalPosition({p.x, v, p.z});
                            },
                            y + 1.5f, 1.0f)
        .SetTarget(target)
        .OnComplete([getAlpha, setAlpha, target, textRef, poolRef] {
            // The fade has the same target, so a hit that joins during it cancels the return as
            // well; otherwise the text goes back after about 1.3 seconds.
            Host::Tweens::To<float>(getAlpha, setAlpha, 0.0f, 0.3f).SetTarget(target).OnComplete([textRef, poolRef] {
                if (auto* p = poolRef.Get()) p->ReturnObject(textRef.Get());
            });
        });
}

HOST_REGISTER_COMPONENT(Health, "Health");

}  // namespace Engine::Components
