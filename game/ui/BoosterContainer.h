#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/entities/BoosterType.h"
#include "game/manager/BoosterStoreManager.h"
#include "host/core/Component.h"
#include "host/tween/Tween.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Engine::UI {

/// Booster index and BoosterType are the same number, 0 to 9; another value throws
/// std::out_of_range.
Engine::Entities::BoosterType ConvertToBoosterType(int32_t index);
int32_t ConvertToIndex(Engine::Entities::BoosterType type);

/// One booster of the bar: its owned count and, while the booster runs, its remaining time as a
/// radial fill (or an effect object when the template has one).
class BoosterButton : public Host::Component {
public:
    static void Reflect(Host::Fields<BoosterButton>& f);

    /// The radial fill is above 0: the booster is running.
    bool IsProcessing() const;
    void SetValue(int32_t count);
    void SetOnClick(std::function<void(int32_t)> callback) { clickCallback = std::move(callback); }
    void OnButtonClicked();
    /// `value` is the part of the booster's time already spent, 0 to 1.
    void SetProcess(float value);

    int32_t index = 0;
    Host::Ref<Host::GameObject> valueBox;
    Host::Ref<Host::UI::Text> boosterText;
    Host::Ref<Host::UI::Image> process;
    Host::Ref<Host::GameObject> m_Effect;

protected:
    void Awake() override;

private:
    std::function<void(int32_t)> clickCallback;
};

/// The folding booster bar of the battle's HUD: a tap on a button uses one owned booster, which
/// the battle applies through OnBoosterCallback; the shop button opens the booster shop through
/// OnShopCallback.
class BoosterContainer : public Host::Component {
public:
    static constexpr const char* kCategory = "scene_playing";
    static constexpr float kFoldSeconds = 0.5f;
    static void Reflect(Host::Fields<BoosterContainer>& f);

    void Init();
    void UpdateBoosterValue();
    void UpdateProcess(Engine::Entities::BoosterType boosterType, float value);
    void SetOnShopCallback(std::function<void()> callback) { OnShopCallback = std::move(callback); }
    void SetOnBoosterClicked(std::function<void(Engine::Entities::BoosterType)> callback) {
        OnBoosterCallback = std::move(callback);
    }
    void OnButtonClicked(int32_t index);
    void OnBoosterContainerClicked();
    void OpenContainer();
    void CloseContainer();
    void OnShopButtonClicked();
    bool IsOpen() const { return isOpen; }
    BoosterButton* ButtonOf(Engine::Entities::BoosterType type) const;

    std::vector<Host::Ref<BoosterButton>> buttons;
    Host::Ref<Host::UI::RectTransform> buttonShop;
    Host::Ref<Host::UI::RectTransform> Container;
    Host::Ref<Host::UI::Button> foldButton;
    std::function<void()> OnShopCallback;
    std::function<void(Engine::Entities::BoosterType)> OnBoosterCallback;

protected:
    void Awake() override;
    void Start() override { Init(); }

private:
    /// The training booster shortens the unit each of the player's production timers is making.
    static void ReduceTrainingTimers();

    bool isOpen = false;
    bool initialized = false;
    Host::Sequence sequence;
    std::shared_ptr<Ironvale::Manager::BoosterStoreManager> boosterStore;
};

}  // namespace Engine::UI
