#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/ui/BattleDialogs.h"
#include "host/core/Object.h"

class AdSoldiers;
class GemShopFreeGamePlay;
class ReforcementButton;
namespace Engine::UI {
class BoosterContainer;
}
namespace Host::UI {
class Canvas;
}

namespace Ironvale::UI {

/// The battle's own dialogs and HUD offers behind the battle scene's dialogs interface: the begin,
/// pause, reinforcement-notice, not-enough and result dialogs on the scene's dialog canvas, and the
/// booster bar and the two offers, made from their templates on the HUD's canvas the first time
/// the scene asks for them. A dialog whose template is missing is logged by its Create and the
/// battle goes on as if it had closed at once. Main thread only.
class ShellBattleDialogs : public IBattleDialogs {
public:
    static constexpr const char* kBoosterBar = "Prefabs/UI/BoosterContainer";
    static constexpr const char* kAdSoldiers = "Prefabs/UI/AdSoldiers";
    static constexpr const char* kReinforcement = "Prefabs/UI/ReforcementButton";
    static constexpr const char* kFreeGems = "Prefabs/UI/GemShopFreeGamePlay";

    ShellBattleDialogs();
    ~ShellBattleDialogs() override;

    void ShowBegin(LevelScene& scene, const std::string& title, const std::string& description,
                   std::function<void()> start) override;
    void ShowPause(LevelScene& scene, std::function<void()> resume, std::function<void()> restart,
                   std::function<void()> quit) override;
    void ShowReinforcement(LevelScene& scene) override;
    void ShowNotEnough(LevelScene& scene, const std::string& key, std::function<void()> closed) override;
    /// Once per battle: a second report shows nothing and leads nowhere.
    void ShowLevelComplete(LevelScene& scene, const LevelResult& result, std::function<void()> next) override;
    IAdSoldiersOffer* AdSoldiersOffer() override;
    IReinforcementOffer* ReinforcementOffer() override;
    void UpdateBoosterProcess(int32_t boosterType, float value) override;
    /// At most one of each is up; a press while one is up or on its way does nothing.
    void ShowGemShop(LevelScene& scene) override;
    void ShowCoinShop(LevelScene& scene) override;

    /// The booster bar of the scene's HUD, made on first use; null without a scene or template.
    Engine::UI::BoosterContainer* BoosterBar();
    /// The free-gems row of the HUD, made with the bar.
    GemShopFreeGamePlay* FreeGems() const;

private:
    class SoldiersOffer;
    class ReinforcementsOffer;

    static Host::UI::Canvas* HudCanvas();
    static Host::UI::Canvas* DialogCanvas(LevelScene& scene);
    /// Puts the 60 s lock on the scene's mercenary train buttons that lack one.
    static void LockMercenaries(LevelScene& scene);

    std::unique_ptr<SoldiersOffer> soldiers_;
    std::unique_ptr<ReinforcementsOffer> reinforcements_;
    Host::Ref<Engine::UI::BoosterContainer> bar_;
    Host::Ref<GemShopFreeGamePlay> freeGems_;
    Host::Ref<Host::Object> gemShop_, coinShop_;
    bool gemShopOpening_ = false;
    bool completed_ = false;
    // Cleared when this goes, so a gem shop still on its way opens nothing.
    std::shared_ptr<ShellBattleDialogs*> alive_ = std::make_shared<ShellBattleDialogs*>(this);
};

}  // namespace Ironvale::UI
