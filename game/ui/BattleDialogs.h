#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/entities/EntityType.h"

namespace Engine::Components {
class Health;
}
namespace Host::UI {
class Canvas;
}

namespace Ironvale::UI {

class LevelScene;

/// The soldiers-for-an-ad offer of the battle screen, as the army coordinator drives it.
class IAdSoldiersOffer {
public:
    virtual ~IAdSoldiersOffer() = default;
    /// Shows the offer; `reward` (type, amount) runs when the player earned the soldiers.
    virtual void Show(std::function<void(Engine::Entities::EntityType, int32_t)> reward) = 0;
    /// Shows it again with the reward given before.
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

/// The reinforcement offer of the battle screen.
class IReinforcementOffer {
public:
    virtual ~IReinforcementOffer() = default;
    /// Arms the offer over the player's statue; `call` sends the wave, `hideAdSoldiers` hides the
    /// other offer while this one shows.
    virtual void InitReforcement(Engine::Components::Health* statueHealth, std::function<void()> call,
                                 std::function<void()> hideAdSoldiers) = 0;
    virtual bool IsShowing() const = 0;
    virtual void Hide() = 0;
};

/// What a finished battle reports to its result dialog.
struct LevelResult {
    bool win = false;
    int32_t level = 0;
    int32_t coins = 0;         // paid into the wallet for this battle
    double elapsedSeconds = 0;  // from the start of the battle, on the monotonic clock
};

/// The battle's dialogs and offer widgets as the battle scene calls them. The battle scene holds
/// one (DefaultBattleDialogs until the dialogs install theirs with LevelScene::SetDialogs); every
/// call runs on the main thread.
class IBattleDialogs {
public:
    virtual ~IBattleDialogs() = default;
    /// The begin dialog: `title` and `description` are translation keys. `start` runs once when the
    /// player may fight (the dialog has closed).
    virtual void ShowBegin(LevelScene& scene, const std::string& title, const std::string& description,
                           std::function<void()> start) = 0;
    /// The pause dialog with its three actions.
    virtual void ShowPause(LevelScene& scene, std::function<void()> resume, std::function<void()> restart,
                           std::function<void()> quit) = 0;
    /// The short reinforcement notice.
    virtual void ShowReinforcement(LevelScene& scene) = 0;
    /// The notice that coins or gems run short (`key` its translation key); `closed` runs after it.
    virtual void ShowNotEnough(LevelScene& scene, const std::string& key, std::function<void()> closed) = 0;
    /// The victory or defeat dialog; `next` leads on (back to the menu).
    virtual void ShowLevelComplete(LevelScene& scene, const LevelResult& result, std::function<void()> next) = 0;
    /// The offers of the battle screen, or null when the screen has none.
    virtual IAdSoldiersOffer* AdSoldiersOffer() { return nullptr; }
    virtual IReinforcementOffer* ReinforcementOffer() { return nullptr; }
    /// The gem and the coin shop over the battle, each pausing it until it closes; each shop's
    /// way to the other opens that one.
    virtual void ShowGemShop(LevelScene& /*scene*/) {}
    virtual void ShowCoinShop(LevelScene& /*scene*/) {}
    /// The booster bar's refresh after a booster was used or bought.
    virtual void UpdateBoosterProcess(int32_t /*boosterType*/, float /*value*/) {}
};

/// The battle without dialogs: it starts at once, pause resumes at once, a notice closes at once and
/// the result goes straight on to the menu (after one log line with the result).
class DefaultBattleDialogs : public IBattleDialogs {
public:
    void ShowBegin(LevelScene& scene, const std::string& title, const std::string& description,
                   std::function<void()> start) override;
    void ShowPause(LevelScene& scene, std::function<void()> resume, std::function<void()> restart,
                   std::function<void()> quit) override;
    void ShowReinforcement(LevelScene& scene) override;
    void ShowNotEnough(LevelScene& scene, const std::string& key, std::function<void()> closed) override;
    void ShowLevelComplete(LevelScene& scene, const LevelResult& result, std::function<void()> next) override;
};

}  // namespace Ironvale::UI
