#pragma once

#include <string>

#include "engine/components/Creating.h"
#include "engine/entities/EntityType.h"
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/scene/Fields.h"
#include "host/task/Routine.h"
#include "host/tween/Tween.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Host::Skeleton {
class SkeletonAnimation;
}

namespace Ironvale::UI {

/// A counter with a text and a red shake alarm.
class ItemCount : public Host::Component {
public:
    static void Reflect(Host::Fields<ItemCount>& f) { ReflectCount(f); }
    template <typename T>
    static void ReflectCount(Host::Fields<T>& f) {
        f.Field("displayText", static_cast<Host::Ref<Host::UI::Text> T::*>(&ItemCount::displayText))
            .Field("iconImage", static_cast<Host::Ref<Host::UI::Image> T::*>(&ItemCount::iconImage))
            .Field("delayBetweenShakes", static_cast<float T::*>(&ItemCount::_delayBetweenShakes));
    }

    int Amount() const { return amount_; }
    /// A changed amount is shown at once.
    void SetAmount(int value);
    virtual void UpdateDisplay();
    /// Shakes the text red for 0.4 s; a second alarm restarts the time and both run out together.
    void Alarm();
    /// Whether a shake is running (tests).
    bool Shaking() const { return shakes_ > 0; }

    Host::Ref<Host::UI::Text> displayText;
    Host::Ref<Host::UI::Image> iconImage;

protected:
    void Awake() override;
    Host::Routine Shake();

    int amount_ = 0;
    float _time = 0.4f;
    float _distance = 4;
    float _delayBetweenShakes = 0;

private:
    Host::Vector2 start_{};
    bool startKnown_ = false;
    float elapsed_ = 0;
    int shakes_ = 0;
};

/// The player's gold.
class GoldBar : public ItemCount {
public:
    static void Reflect(Host::Fields<GoldBar>& f) { ReflectCount(f); }
    void AlarmNotEnough() { Alarm(); }
};

/// The player's population against its cap: "12 / 40".
class SoldierCount : public ItemCount {
public:
    static void Reflect(Host::Fields<SoldierCount>& f) {
        ReflectCount(f);
        f.Field("maxSoldier", &SoldierCount::maxSoldier_);
    }
    int MaxSoldier() const { return maxSoldier_; }
    void SetMaxSoldier(int value) { maxSoldier_ = value; }
    void UpdateDisplay() override;
    void AlarmFull() { Alarm(); }

private:
    int maxSoldier_ = 0;
};

/// A unit's train button: its cost, the units of its type on the field, the production ring (its
/// first child holds the queued count) and the cancel button. The scene binds its presses.
class CreateButton : public Host::Component, public Engine::Components::ICreateButton {
public:
    static void Reflect(Host::Fields<CreateButton>& f);

    /// The id of a unit type ("miner", "sword", ...); empty, with a log line, for a type without one.
    static std::string Convert(Engine::Entities::EntityType entityType);
    std::string ButtonId() const { return Convert(m_EntityType); }
    Engine::Entities::EntityType EntityType() const { return m_EntityType; }
    void SetEntityType(Engine::Entities::EntityType type) { m_EntityType = type; }
    void SetCost(int cost);
    void UpdateCurrentEntityOnScene(int total);
    Host::UI::Image* GetProgress() const override { return createProgress.Get(); }
    void ShowCancelButton() override;
    void HideCancelButton() override;

    Host::Ref<Host::GameObject> totalPanel;
    Host::Ref<Host::UI::Text> totalText;
    Host::Ref<Host::UI::Text> costText;
    Host::Ref<Host::UI::Image> createProgress;
    Host::Ref<Host::UI::Button> button;
    Host::Ref<Host::UI::Button> cancelButton;

private:
    Engine::Entities::EntityType m_EntityType = Engine::Entities::EntityType::Unknown;
};

/// A marker with an id, for the scene's own use.
class UIGameplayCreate : public Host::Component {
public:
    static void Reflect(Host::Fields<UIGameplayCreate>& f) { f.Field("m_Id", &UIGameplayCreate::m_Id); }
    std::string m_Id;
};

}  // namespace Ironvale::UI

/// The shield flash over a spearman who blocks a hit.
class BlockUI : public Host::Component {
public:
    static void Reflect(Host::Fields<BlockUI>& f);
    void OnBlock();
    bool Flashing() const { return flashing_; }

    Host::Ref<Host::GameObject> blockSprite;

protected:
    void Awake() override;

private:
    Host::Vector3 startLocal_{};
    bool flashing_ = false;
};

/// Marks a minion invisible and draws it faded.
class FadeOut : public Host::Component {
protected:
    void Start() override;
};

/// The training booster's blinking image.
class BoosterTrainingEffect : public Host::Component {
public:
    static void Reflect(Host::Fields<BoosterTrainingEffect>& f);
    Host::Ref<Host::GameObject> m_Image;
    float m_Delay = 0.2f;

protected:
    void Update() override;

private:
    float m_Counter = 0;
};
