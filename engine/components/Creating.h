#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/components/EntityComponent.h"
#include "engine/components/FactionComponent.h"
#include "engine/entities/EntityType.h"
#include "host/core/Object.h"

namespace Host::UI {
class Image;
class Text;
}  // namespace Host::UI
namespace Engine::Manager {
class IControlManager;
}

namespace Engine::Components {

/// What a production timer needs of its train button (the HUD's button implements it, as a
/// component).
class ICreateButton {
public:
    virtual ~ICreateButton() = default;
    /// The radial progress ring; its first child holds the queued count's text.
    virtual Host::UI::Image* GetProgress() const = 0;
    virtual void ShowCancelButton() = 0;
    virtual void HideCancelButton() = 0;
};

/// A production timer: trains the queued units of one type of one side one after another, shows
/// its progress on the type's train button (player side) and reports each finished unit. Starts
/// paused; the battle view runs only the timer of the type at the head of the side's queue.
///
/// Stepped by the battle (it registers with its Updater when created, so on an object built in
/// code the Updater comes first). The done callback may pause, resume or destroy the timer.
class Creating : public EntityComponent {
public:
    /// (side, type, class text, finished: no unit left, cancelled: the last unit was taken off).
    using CreateDoneCallback = std::function<void(FactionType, Entities::EntityType, const std::string&,
                                                  bool finished, bool cancelled)>;
    /// The class text of trained units.
    static constexpr const char* kClassResult = "class_buy_done";

    /// Sets the side, the type, the train button (null for the enemy) and the done callback.
    void Initalize(FactionType factionType, Entities::EntityType entityType, ICreateButton* createButton,
                   CreateDoneCallback createDoneCallback);
    /// `total` units of `seconds` each, paused.
    void StartCreate(float seconds, int32_t total);
    void AddWaitMore(int32_t more);
    /// Takes `less` units off; at none left the timer stops and reports a cancellation.
    void RemoveWait(int32_t less);
    void Pause() { pause_ = true; }
    void Resume() { pause_ = false; }
    void StopCreate();
    /// One fixed step of `delta` seconds.
    void UpdateCreating(float delta);

    /// The side's control manager (the player's for IsAlly), or null while unregistered.
    Manager::IControlManager* ControlManager() const;
    /// The training time of one unit with the training booster's reduction.
    float FinalSeconds() const;
    /// The reduction, a fraction (0.3: 30 % shorter); a value that is not a number is refused.
    std::optional<float> Reduce() const { return reduce_; }
    void SetReduce(std::optional<float> reduce);

    float BaseSeconds() const { return baseSeconds_; }
    int32_t Total() const { return total_; }
    bool IsCreating() const { return isCreating_; }
    bool IsPaused() const { return pause_; }
    float TimeProgress() const { return timeProgress_; }
    bool Initialized() const { return initialized_; }
    FactionType Faction() const { return factionType_; }
    Entities::EntityType GetEntityType() const { return entityType_; }

    /// The side is the player's: chooses the control manager.
    bool IsAlly = false;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void WriteCounter();
    void Fill(float amount);
    ICreateButton* Button() const { return createButtonRef_ ? createButton_ : nullptr; }

    // The production.
    bool isCreating_ = false;
    float timeProgress_ = 0;
    bool pause_ = false;
    std::optional<float> reduce_;
    float baseSeconds_ = 0;
    int32_t total_ = 0;
    CreateDoneCallback createDoneCallback_;
    FactionType factionType_ = FactionType::Ally;
    Entities::EntityType entityType_ = Entities::EntityType::Unknown;
    // The train button (a component: its pointer is used only while the handle reads it alive).
    ICreateButton* createButton_ = nullptr;
    Host::Ref<Host::Component> createButtonRef_;
    Host::Ref<Host::UI::Text> totalText_;
    Host::Ref<Host::UI::Image> progressRadial_;
    bool initialized_ = false;
};

}  // namespace Engine::Components
