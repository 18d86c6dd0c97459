/*
 * Draws and animates the small widgets of the battle screen: number texts, the train button's
 * labels, a sprite that rises on a blocked hit and an image that blinks. A changed amount is drawn
 * through the virtual UpdateDisplay, so SoldierCount reuses SetAmount and the shake and replaces
 * only the text. The shake and the block flash run over many frames and put their widget back at a
 * position recorded beforehand. An unset object reference skips the step that needs it.
 */
#include "game/ui/BattleHud.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/entities/Entity.h"
#include "engine/ui/WorldSprite.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Time.h"
#include "host/scene/ComponentRegistry.h"
#include "host/tween/Tweens.h"
#include "host/ui/RectTransform.h"
#include "host/ui/TweenShortcuts.h"

namespace Ironvale::UI {

using Engine::Entities::EntityType;

HOST_REGISTER_COMPONENT(ItemCount, "ItemCount");
HOST_REGISTER_COMPONENT(GoldBar, "GoldBar");
HOST_REGISTER_COMPONENT(SoldierCount, "SoldierCount");
HOST_REGISTER_COMPONENT(CreateButton, "CreateButton");
HOST_REGISTER_COMPONENT(UIGameplayCreate, "UIGameplayCreate");

// SetAmount ignores an unchanged value, so SetAmount(0) on a new counter would draw nothing; this
// first draw covers that case.
void ItemCount::Awake() { UpdateDisplay(); }

void ItemCount::SetAmount(int value) {
    if (value == amount_) return;
    amount_ = value;
    UpdateDisplay();
}

void ItemCount::UpdateDisplay() {
    if (auto* t = displayText.Get()) t->SetText(fmt::format("{}", amount_));
}

void ItemCount::Alarm() {
    if (!gameObject()->activeInHierarchy()) return;
    StartCoroutine(Shake());
}

// Overlapping alarms each start their own run, but the runs share elapsed_, start_ and shakes_, so
// resetting elapsed_ also extends a run already under way.
Host::Routine ItemCount::Shake() {
    auto* text = displayText.Get();
    if (!text) co_return;
    auto* rect = text->rectTransform();
    if (!rect) co_return;
    // The rest position is recorded on the first shake only. An alarm during a shake would
    // otherwise take a displaced point for it, and the text would stay there.
    if (!startKnown_) {
        start_ = rect->anchoredPosition();
        startKnown_ = true;
    }
    ++shakes_;
    elapsed_ = 0;
    text->SetColor({1, 0, 0, 1});
    while (elapsed_ < _time) {
        elapsed_ += Host::Time::DeltaTime();
        // A random point in the unit circle (the text moves in its plane).
        auto& random = Host::Random::Default();
        // The square root spreads the points evenly over the circle's area; without it they would
        // crowd the centre. A draw of 0.25 gives radius 0.5, which with _distance 4 moves the text
        // 2 units.
        float angle = random.Range(0.0f, 6.2831853f), radius = std::sqrt(random.Range(0.0f, 1.0f));
        rect->SetAnchoredPosition({start_.x + std::cos(angle) * radius * _distance,
                                   start_.y + std::sin(angle) * radius * _distance});
        if (_delayBetweenShakes > 0)
            co_yield Host::WaitForSeconds{_delayBetweenShakes};
        else
            co_yield Host::WaitForNextFrame{};
        // The counter may have been freed with its scene while waiting.
    }
    text->SetColor({1, 1, 1, 1});
    rect->SetAnchoredPosition(start_);
    --shakes_;
}

// The cap is read only when the text is drawn, so set it before SetAmount for both to appear
// together.
void SoldierCount::UpdateDisplay() {
    if (auto* t = displayText.Get()) t->SetText(fmt::format("{} / {}", amount_, maxSoldier_));
}

void CreateButton::Reflect(Host::Fields<CreateButton>& f) {
    f.Field("totalPanel", &CreateButton::totalPanel)
        .Field("totalText", &CreateButton::totalText)
        .Field("costText", &CreateButton::costText)
        .Field("createProgress", &CreateButton::createProgress)
        .Field("button", &CreateButton::button)
        .Field("cancelButton", &CreateButton::cancelButton)
        .Field("m_EntityType", &CreateButton::m_EntityType);
}

// A button starts with type Unknown, which takes the default case, so ButtonId is empty until a
// listed type is set.
std::string CreateButton::Convert(Engine::Entities::EntityType type) {
    switch (type) {
        case EntityType::Miner: return "miner";
        case EntityType::Sword: return "sword";
        case EntityType::Archer: return "archer";
        case EntityType::Spear: return "spear";
        case EntityType::Wizard: return "wizard";
        case EntityType::Giant: return "giant";
        case EntityType::Statue: return "statue";
        case EntityType::Catapult: return "catapult";
        case EntityType::Minotaur: return "minotaur";
        case EntityType::Troll: return "troll";
        case EntityType::Werewolf: return "werewolf";
        default:
            Host::Log::Errorf("[CreateButton] no id for the unit type {}", static_cast<int>(type));
            return {};
    }
}

void CreateButton::SetCost(int cost) {
    if (auto* t = costText.Get()) t->SetText(fmt::format("{}", cost));
}

void CreateButton::UpdateCurrentEntityOnScene(int total) {
    if (auto* panel = totalPanel.Get()) panel->SetActive(total != 0);
    if (auto* t = totalText.Get()) t->SetText(fmt::format("{}", total));
}

void CreateButton::ShowCancelButton() {
    if (auto* b = cancelButton.Get()) b->gameObject()->SetActive(true);
}

void CreateButton::HideCancelButton() {
    if (auto* b = cancelButton.Get()) b->gameObject()->SetActive(false);
}

}  // namespace Ironvale::UI

HOST_REGISTER_COMPONENT(BlockUI, "BlockUI");
HOST_REGISTER_COMPONENT(FadeOut, "FadeOut");
HOST_REGISTER_COMPONENT(BoosterTrainingEffect, "BoosterTrainingEffect");

void BlockUI::Reflect(Host::Fields<BlockUI>& f) { f.Field("blockSprite", &BlockUI::blockSprite); }

void BlockUI::Awake() {
    if (auto* s = blockSprite.Get()) {
        startLocal_ = s->transform()->localPosition();
        s->SetActive(false);
    }
}

void BlockUI::OnBlock() {
    auto* sprite = blockSprite.Get();
    // A block during a running flash is dropped, since a second pair of tweens would fight over
    // the same sprite.
    if (flashing_ || !sprite) return;
    flashing_ = true;
    sprite->SetActive(true);
    Host::Vector3 at = transform()->position();
    // The tweens outlast this call, so their callbacks hold Refs and test them before touching the
    // objects.
    Host::Ref<BlockUI> self(this);
    Host::Ref<Host::GameObject> spriteRef(sprite);
    if (auto* look = sprite->GetComponent<Engine::UI::WorldSprite>()) {
        Host::Ref<Engine::UI::WorldSprite> lookRef(look);
        Host::Tweens::To<float>([lookRef] { return lookRef ? lookRef->color.a : 0.0f; },
                                [lookRef](float a) { if (lookRef) lookRef->color.a = a; }, 0.0f, 0.8f)
            .SetTarget(Host::Ref<Host::Object>(sprite));
    }
    Host::UI::MoveTo(sprite->transform(), {at.x, at.y + 1.7f, 0}, 0.8f)
        .SetTarget(Host::Ref<Host::Object>(sprite))
        .OnComplete([self, spriteRef] {
            auto* s = spriteRef.Get();
            if (!self || !s) return;
            s->SetActive(false);
            // The fade ended at alpha 0; without this reset the next flash would be invisible.
            if (auto* look = s->GetComponent<Engine::UI::WorldSprite>()) look->color.a = 1;
            s->transform()->SetLocalPosition(self->startLocal_);
            self->flashing_ = false;
        });
}

void FadeOut::Start() {
    // The minion is drawn faded by its skin; here it only becomes untargetable.
    if (auto* e = GetComponent<Engine::Entities::Entity>()) e->IsInvisible = true;
}

void BoosterTrainingEffect::Reflect(Host::Fields<BoosterTrainingEffect>& f) {
    f.Field("m_Image", &BoosterTrainingEffect::m_Image).Field("m_Delay", &BoosterTrainingEffect::m_Delay);
}

// Time past the delay is not carried over: with m_Delay 0.2 and frames of 0.06 s the counter goes
// 0.14, 0.08, 0.02, and the image switches on the fourth frame after, at 0.24 s.
void BoosterTrainingEffect::Update() {
    float dt = Host::Time::DeltaTime();
    if (m_Counter > dt) {
        m_Counter -= dt;
        return;
    }
    m_Counter = m_Delay;
    if (auto* image = m_Image.Get()) image->SetActive(!image->activeSelf());
}
