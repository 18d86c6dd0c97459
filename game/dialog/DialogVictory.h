#pragma once

#include <cstdint>
#include <string>

#include "game/dialog/Dialog.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Ironvale::Dialog {

/// After a won battle: the coins and gift-track stars it earned, doubled for a rewarded ad (which
/// also closes the dialog), and the road back through the next-level callback. The ad and next
/// buttons share one once-only guard; a touch outside does nothing, so the callback always runs.
class DialogVictory : public Dialog<DialogVictory> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogVictory";
    /// The click category of both buttons (the game's analytics name it so).
    static constexpr const char* kClickCategory = "dailog_level_fail";
    static void Reflect(Host::Fields<DialogVictory>& f);

    void SetOnNextLevelCallback(Action callback) { nextLevelCallback = std::move(callback); }
    /// Shows `coins` and the stars of a battle that started at `startSeconds` on the monotonic
    /// clock (Host::Time::RealtimeSinceStartup), and credits the stars to the gift track.
    virtual void UpdateInfo(int32_t coins, double startSeconds);
    /// The banner's place, then shows the dialog pausing the game.
    void ShowWithBanner(Host::UI::Canvas* canvas);
    virtual void OnAdsButtonClicked();
    void OnNextLevelClicked();
    /// The rewarded ad's payout: the win's coins and the stars once more; then the dialog closes.
    virtual void GetReward();
    void ShowNoVideoDialog(const std::string& description);
    void SetEffectFactor(float value);
    void OnClickOutSide() override {}

    int32_t StarScore() const { return starScore; }
    /// 30 for a battle of less than five whole minutes, else 20.
    static int32_t StarsFor(double elapsedSeconds);

    Host::Ref<Host::UI::RectTransform> adsButton;
    Host::Ref<Host::UI::Text> next_level;
    Host::Ref<Host::UI::RectTransform> dialog;
    Host::Ref<Host::UI::RectTransform> localBanner;
    Host::Ref<Host::UI::Text> CoinsText;
    Host::Ref<Host::UI::Text> StarsText;
    Host::Ref<Host::UI::Text> AdsCoinText;
    Host::Ref<Host::UI::Text> AdsStarText;
    Host::Ref<Host::UI::Button> nextButton;
    Host::Ref<Host::UI::RectTransform> shiny;

protected:
    void Awake() override;
    void Start() override;
    virtual void Init();

    Action nextLevelCallback;
    bool LockButton = false;
    int32_t starScore = 20;
    int32_t coins = 0;

private:
    bool rewarded = false;
    bool closing = false;
};

}  // namespace Ironvale::Dialog
