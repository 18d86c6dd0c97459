#pragma once

#include <string>
#include <vector>

#include "game/dialog/Dialog.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Ironvale::Dialog {

/// Asks for a rating: every star opens the store page after the dialog closes; fewer stars turn it
/// into a feedback form whose text is sent by mail. The menu opens it without pausing.
class DialogRate : public Dialog<DialogRate> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogRate";
    /// Settings of the build.
    static constexpr const char* kStorePage = "https://ironvale.example/store";
    static constexpr const char* kSupportMail = "support@ironvale.example";

    static void Reflect(Host::Fields<DialogRate>& f);

    static DialogRate* Create();
    std::string Category() const override { return "dialog_rate"; }

    /// Bound to the star buttons; `starId` is the number of stars the button stands for.
    void OnStartClicked(int starId);
    void OnRateButtonClicked();
    void OnSendButtonClicked();
    void UpdateRating(int starId);
    void SwitchToMessage();
    void GoToPlayStore();
    void DoSendMessage(const std::string& body);
    /// URL escaping with every "+" written "%20".
    static std::string MyEscapeURL(const std::string& text);

    int Rate() const { return rate; }

    Host::Ref<Host::UI::Text> title;
    /// The feedback text.
    Host::Ref<Host::UI::Text> input;
    Host::Ref<Host::GameObject> startButtons;
    std::vector<Host::Ref<Host::UI::Image>> activeStars;
    std::vector<Host::Ref<Host::UI::Button>> starButtons;
    Host::Ref<Host::UI::Button> rateButton;
    Host::Ref<Host::UI::Button> sendButton;

protected:
    void Awake() override;
    void Start() override;

private:
    int rate = 0;
    bool rated_ = false;
    bool sent_ = false;
};

}  // namespace Ironvale::Dialog
