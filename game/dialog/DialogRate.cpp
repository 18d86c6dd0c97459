/*
 * Collects a star rating and turns it into a visit to the store page or a feedback mail. Start
 * shows the stars with none chosen, and each star press goes through UpdateRating. The rate button
 * then either hides the dialog and opens the store, or calls SwitchToMessage, after which the send
 * button hides the dialog and opens a mail link. Both links open only after the hide, and rated_
 * and sent_ let each path run once.
 */
#include "game/dialog/DialogRate.h"

#include "game/manager/PendingServices.h"
#include "host/core/Log.h"
#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogRate, "DialogRate");

void DialogRate::Reflect(Host::Fields<DialogRate>& f) {
    ReflectDialog(f);
    f.Field("title", &DialogRate::title)
        .Field("input", &DialogRate::input)
        .Field("startButtons", &DialogRate::startButtons)
        .Field("activeStars", &DialogRate::activeStars)
        .Field("starButtons", &DialogRate::starButtons)
        .Field("rateButton", &DialogRate::rateButton)
        .Field("sendButton", &DialogRate::sendButton);
}

DialogRate* DialogRate::Create() {
    Host::Log::Debug("[DialogRate] Create");
    return CreateFrom(TemplatePath);
}

void DialogRate::Awake() {
    DialogBase::Awake();
    Host::Ref<DialogRate> self(this);
    // Indexes start at 0 and ratings at 1, so the button at index 2 reports 3 stars.
    for (size_t i = 0; i < starButtons.size(); ++i)
        if (auto* star = starButtons[i].Get())
            star->onClick.Subscribe(self, [self, i] { if (self) self->OnStartClicked(static_cast<int>(i) + 1); });
    if (auto* b = rateButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnRateButtonClicked(); });
    if (auto* b = sendButton.Get()) b->onClick.Subscribe(self, [self] { if (self) self->OnSendButtonClicked(); });
}

void DialogRate::Start() {
    if (auto* stars = startButtons.Get()) stars->SetActive(true);
    if (auto* b = rateButton.Get()) b->gameObject()->SetActive(true);
    if (auto* t = title.Get()) t->SetText(Host::I18n::Catalogue::Get("like_this_game"));
    if (auto* i = input.Get()) i->gameObject()->SetActive(false);
    if (auto* b = sendButton.Get()) b->gameObject()->SetActive(false);
    // Clears the stars and disables the rate button until one is pressed.
    UpdateRating(0);
}

void DialogRate::OnStartClicked(int starId) {
    PlayTap();
    UpdateRating(starId);
}

void DialogRate::UpdateRating(int starId) {
    rate = starId;
    // Lights the images below the rating: with 3, indexes 0 to 2 are on and the rest off. Pressing
    // a lower star therefore turns the higher ones off again.
    for (size_t i = 0; i < activeStars.size(); ++i)
        if (auto* star = activeStars[i].Get()) star->gameObject()->SetActive(static_cast<int>(i) < rate);
    if (auto* b = rateButton.Get()) b->SetInteractable(rate != 0);
}

void DialogRate::OnRateButtonClicked() {
    if (rated_) return;  // a double press rates once
    rated_ = true;
    // Recorded for low ratings too, before it is known whether any feedback will be sent.
    Manager::PendingServices::SetHadRating(true);
    PlayTap();
    // The full mark is the number of star images, not a fixed number: with five, a rating of 4
    // goes to the feedback form and 5 to the store.
    if (rate < static_cast<int>(activeStars.size())) {
        SwitchToMessage();
        return;
    }
    Host::Ref<DialogRate> self(this);
    OnDidHide([self] { if (self) self->GoToPlayStore(); });
    Hide(true);
}

void DialogRate::SwitchToMessage() {
    if (auto* stars = startButtons.Get()) stars->SetActive(false);
    if (auto* b = rateButton.Get()) b->gameObject()->SetActive(false);
    if (auto* i = input.Get()) i->gameObject()->SetActive(true);
    if (auto* b = sendButton.Get()) b->gameObject()->SetActive(true);
    if (auto* t = title.Get()) t->SetText(Host::I18n::Catalogue::Get("any_suggestions"));
}

void DialogRate::OnSendButtonClicked() {
    PlayTap();
    std::string body = input ? input->text() : std::string();
    // Empty text returns before sent_ is set, so the player can still type something and press
    // again.
    if (body.empty() || sent_) return;
    sent_ = true;
    Host::Ref<DialogRate> self(this);
    // The text is captured by value, so what is mailed is what stood there at the press.
    OnDidHide([self, body] { if (self) self->DoSendMessage(body); });
    Hide(true);
}

void DialogRate::GoToPlayStore() {
    TrackClick("dialog_rate", "Rate Button");
    Manager::PendingServices::OpenURL(kStorePage);
}

void DialogRate::DoSendMessage(const std::string& body) {
    TrackClick("dialog_rate", "Send Button");
    Manager::PendingServices::OpenURL(std::string("mailto:") + kSupportMail + "?subject=" + "Ironvale User Message" +
                                      "&body=" + MyEscapeURL(body));
}

// Escapes in two passes: "a b+c" first becomes "a+b%2Bc", then "a%20b%2Bc". A typed plus is
// already "%2B" after the first pass, so the second changes only the spaces.
std::string DialogRate::MyEscapeURL(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a plain char may be negative for bytes above 127 and c >> 4 would then
    // index outside kHex.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~')
            out.push_back(static_cast<char>(c));
        else if (c == ' ')
            out.push_back('+');
        else {
            out.push_back('%');
            // High half first, then low: byte 0xC3 gives 12 and 3, written "%C3". A character of
            // several UTF-8 bytes becomes one such group per byte.
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    // The escaping writes spaces as "+", which mail programs do not read back as spaces.
    std::string result;
    for (char c : out) result += c == '+' ? std::string("%20") : std::string(1, c);
    return result;
}

}  // namespace Ironvale::Dialog
