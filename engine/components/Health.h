#pragma once

#include <functional>

#include "engine/components/EntityComponent.h"
#include "engine/components/FactionComponent.h"
#include "host/core/Event.h"
#include "host/scene/Fields.h"

namespace Engine::UI {
class HealthBar;
}

namespace Engine::Components {

/// The maximum health and the damage taken; drives the unit's health bar and, on enemy units, the
/// floating damage numbers; reports death. Needs an Updater on its object when it is created (it
/// registers its begin and per-step work there). The bar (set in the template) and the damage
/// texts (from the scene's DamageTextPool) are not owned.
///
/// Damage and heals that are negative, not a number or infinite are refused with a log line. The
/// death callbacks run once per fatal state: further hits on a dead unit still count but report
/// nothing, unless the unit is still alive (a grace period) and a heal took it below its maximum.
class Health : public EntityComponent {
public:
    static void Reflect(Host::Fields<Health>& fields);

    /// Adds a hit; at the maximum the death callbacks run (once per life).
    void TakeDamage(float damage);
    /// Heals; false for a unit that lacks nothing.
    bool GiveHealth(float amount);
    /// Plays the break sound once per new tenth of the maximum lost (statues).
    void SoundBreak();

    /// max(0, maximum - damage taken).
    float Value() const;
    /// Maximum less damage taken; negative after an overkill.
    float GetCurrentHealth() const { return maxValue_ - takenDamage_; }
    float CurrentHealth() const { return GetCurrentHealth(); }
    float MaxHealth() const { return maxValue_; }
    float GetMaxHealth() const { return maxValue_; }
    /// A maximum that is negative or not finite is refused with a log line.
    void SetMaxHealth(float value);
    float TakenDamage() const { return takenDamage_; }
    void SetTakenDamage(float value) { takenDamage_ = value; }
    bool HealthIsFull() const { return takenDamage_ <= 0; }
    bool IsFull() const { return HealthIsFull(); }

    /// The owner's death handler.
    void SetOnIncapacitated(std::function<void()> callback) { incapacitatedCallback_ = std::move(callback); }
    /// Raised after every hit, and once at death, for whoever listens.
    Host::Event<> onTakeDame;
    Host::Event<> onIncapacitated;

    bool IsShowBar() const { return isShowBar_; }
    void SetIsShowBar(bool show) { isShowBar_ = show; }
    float TimeToHideBar() const { return timeToHideBar_; }
    void SetTimeToHideBar(float seconds) { timeToHideBar_ = seconds; }
    void ShowBar();
    void HideBar();
    void UpdateBar();
    /// Advances the bar's hide timer by `delta` seconds.
    void ProgressHideBar(float delta);
    UI::HealthBar* Bar() const;
    void SetBar(UI::HealthBar* bar);

    int SoundLabel() const { return soundLabel_; }
    /// The damage-number text shown last and the number on it.
    Host::GameObject* LastDamageText() const { return lastDameText_.Get(); }
    float LastDamageNumber() const { return intLastDame_; }

    /// Copies the side, hands it to the bar, clears the damage and hides the bar (a new life).
    void Begin();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The per-step work: the bar's countdown while it shows.
    void StepBar(float delta) {
        if (isShowBar_) ProgressHideBar(delta);
    }
    bool Accept(float amount, const char* what);
    void ShowDamageNumber(float damage);

    // Template links and the health itself.
    Host::Ref<UI::HealthBar> bar_;
    float maxValue_ = 0;
    float takenDamage_ = 0;
    std::function<void()> incapacitatedCallback_;
    bool dead_ = false;
    // Bar timer.
    bool isShowBar_ = false;
    float timeToHideBar_ = 2;
    float timeHideBarProgress_ = 0;
    FactionType factionType_ = FactionType::Unknown;
    int soundLabel_ = 0;
    // The damage number on screen.
    Host::Ref<Host::GameObject> lastDameText_;
    double lastShowDameText_ = 0;
    float intLastDame_ = 0;
    bool rejectedLogged_ = false;
};

}  // namespace Engine::Components
