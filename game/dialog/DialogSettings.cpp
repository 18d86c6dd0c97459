#include "game/dialog/DialogSettings.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Services/Utils.h"
#include "game/dialog/DialogLangue.h"
#include "game/manager/AdsContoller.h"
#include "game/manager/PendingServices.h"
#include "game/utils/ScreenUtils.h"
#include "host/render/Screen.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/Canvas.h"

namespace Ironvale::Dialog {

HOST_REGISTER_COMPONENT(DialogSettings, "DialogSettings");

namespace {

// A switch's one knob sits at the right end of its track while on and at the left end while off;
// the template places it at one end and this mirrors it.
void PlaceKnob(Host::UI::Toggle* toggle) {
    if (!toggle) return;
    if (Host::Transform* knob = toggle->transform()->Find("Knob"))
        if (auto* rect = dynamic_cast<Host::UI::RectTransform*>(knob)) {
            Host::Vector2 p = rect->anchoredPosition();
            rect->SetAnchoredPosition({toggle->isOn() ? std::fabs(p.x) : -std::fabs(p.x), p.y});
        }
}

}  // namespace

void DialogSettings::Reflect(Host::Fields<DialogSettings>& f) {
    ReflectDialog(f);
    f.Field("m_Dialog", &DialogSettings::m_Dialog)
        .Field("m_LikeButton", &DialogSettings::m_LikeButton)
        .Field("m_LocalBanner", &DialogSettings::m_LocalBanner)
        .Field("m_Music", &DialogSettings::m_Music)
        .Field("m_SFX", &DialogSettings::m_SFX)
        .Field("m_Version", &DialogSettings::m_Version)
        .Field("m_LanguageButton", &DialogSettings::m_LanguageButton);
}

void DialogSettings::Awake() {
    DialogBase::Awake();
    // Each switch shows its "On" track while on, and its knob follows every change.
    for (Host::UI::Toggle* toggle : {m_Music.Get(), m_SFX.Get()}) {
        if (!toggle) continue;
        if (Host::Transform* on = toggle->transform()->Find("On"))
            toggle->SetGraphic(on->gameObject()->GetComponent<Host::UI::Graphic>());
        Host::Ref<Host::UI::Toggle> ref(toggle);
        toggle->onValueChanged.Subscribe(ref, [ref](bool) { PlaceKnob(ref.Get()); });
        PlaceKnob(toggle);
    }
    Host::Ref<DialogSettings> self(this);
    if (auto* b = m_LanguageButton.Get())
        b->onClick.Subscribe(self, [self] { if (self) self->OnLanguageButtonClicked(); });
    if (auto* like = m_LikeButton.Get())
        if (auto* b = like->GetComponent<Host::UI::Button>())
            b->onClick.Subscribe(self, [self] { if (self) self->OnLikeButtonClicked(); });
}

float DialogSettings::PixelsToPanelUnits(float pixels, Host::UI::Canvas* canvas) {
    // The panel lies on a canvas, whose units are not the world's: the ad banner is measured in
    // screen pixels, so its place must be too, or the banner overlaps the switches.
    if (canvas)
        if (Host::UI::Canvas* root = canvas->rootCanvas(); root && root->scaleFactor() > 0)
            return pixels / root->scaleFactor();
    return ScreenUtils::ConvertPixelsToUnit(pixels);
}

void DialogSettings::FitPanelToBanner() {
    Host::Vector2 banner = Manager::PendingServices::RectangleBannerSizeInPixels();
    float width = PixelsToPanelUnits(banner.x, Canvas());
    float height = PixelsToPanelUnits(banner.y, Canvas());
    if (auto* panel = m_Dialog.Get()) panel->SetSizeDelta({width + 40 + 40 + 300, std::max(height + 40 + 40, 400.0f)});
}

void DialogSettings::Start() {
    FitPanelToBanner();

    m_AudioManager = Manager::PendingServices::TryResolve<Manager::AudioManager>();
    UpdateMusicButton();
    UpdateSoundButton();
    if (auto* like = m_LikeButton.Get()) like->SetActive(!Manager::PendingServices::HadLike());
    if (auto* version = m_Version.Get()) version->SetText(IRONVALE_VERSION);

    // Listening only after the switches show the stored values, so opening changes nothing.
    Host::Ref<DialogSettings> self(this);
    if (auto* music = m_Music.Get())
        music->onValueChanged.Subscribe(self, [self](bool v) { if (self) self->OnMusicChanged(v); });
    if (auto* sfx = m_SFX.Get())
        sfx->onValueChanged.Subscribe(self, [self](bool v) { if (self) self->OnSFXChanged(v); });
}

void DialogSettings::OnDestroy() {
    // Gone without hiding (its scene unloaded): the banner must not stay over the next screen.
    if (bannerShown_) Manager::AdsContoller::GetInstance().HideBannerAd(Services::AdSpaceId::rectangle_banner);
    bannerShown_ = false;
    DialogBase::OnDestroy();
}

void DialogSettings::UpdateMusicButton() {
    if (auto* music = m_Music.Get()) music->SetIsOnWithoutNotify(m_AudioManager ? m_AudioManager->MusicEnabled() : true);
    PlaceKnob(m_Music.Get());
}

void DialogSettings::UpdateSoundButton() {
    if (auto* sfx = m_SFX.Get()) sfx->SetIsOnWithoutNotify(m_AudioManager ? m_AudioManager->SoundEnabled() : true);
    PlaceKnob(m_SFX.Get());
}

void DialogSettings::ShowWithBanner(Host::UI::Canvas* canvas, bool pauseGame) {
    Host::Vector2 banner = Manager::PendingServices::RectangleBannerSizeInPixels();
    // The placeholder is the banner's place either way: the ad is centred on it.
    if (auto* placeholder = m_LocalBanner.Get())
        placeholder->SetSizeDelta({PixelsToPanelUnits(banner.x, canvas), PixelsToPanelUnits(banner.y, canvas)});
    if (Manager::PendingServices::HasRectangleBanner()) {
        if (auto* placeholder = m_LocalBanner.Get()) placeholder->gameObject()->SetActive(false);
        Host::Ref<DialogSettings> self(this);
        OnWillShow([self, banner] {
            if (!self) return;
            // Over the placeholder's place, with the panel at its final size.
            self->FitPanelToBanner();
            Host::Vector2 centre = self->BannerCentreInPixels();
            Manager::AdsContoller::GetInstance().ShowBannerAd(Services::AdSpaceId::rectangle_banner,
                                                              centre.x - banner.x * 0.5f, centre.y - banner.y * 0.5f);
            self->bannerShown_ = true;
        });
        OnWillHide([self] {
            if (self) self->bannerShown_ = false;
            Manager::AdsContoller::GetInstance().HideBannerAd(Services::AdSpaceId::rectangle_banner);
        });
    } else if (auto* placeholder = m_LocalBanner.Get()) {
        placeholder->gameObject()->SetActive(true);
    }
    Show(canvas, pauseGame);
}

Host::Vector2 DialogSettings::BannerCentreInPixels() const {
    Host::UI::RectTransform* placeholder = m_LocalBanner.Get();
    Host::UI::Canvas* canvas = Canvas();
    if (!placeholder || !canvas) return {Host::Render::Screen::width() * 0.5f, Host::Render::Screen::height() * 0.5f};
    placeholder->SyncChain();
    Host::Rect rect = placeholder->WorldRect();
    return canvas->CanvasToScreenPoint({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f});
}

void DialogSettings::OnMusicChanged(bool value) {
    TrackClick("dialog_pause", "Music Button");
    PlayTap();
    if (m_AudioManager) m_AudioManager->SetMusicEnabled(value);
}

void DialogSettings::OnSFXChanged(bool value) {
    TrackClick("dialog_pause", "Sound Button");
    if (m_AudioManager) m_AudioManager->SetSoundEnabled(value);
    // After the switch: heard when sound comes on, not when it goes off.
    if (value) PlayTap();
}

void DialogSettings::OnLanguageButtonClicked() {
    if (languageOpened_) return;  // a double press opens one language dialog
    languageOpened_ = true;
    TrackClick("dialog_pause", "Language Button");
    PlayTap();
    if (DialogLangue* dialog = DialogLangue::Create()) dialog->Show(Canvas(), false);
    Hide(true);
}

void DialogSettings::OnLikeButtonClicked() {
    Host::Ref<DialogSettings> self(this);
    Plexo::Utils::NoAwait([self]() -> Host::Task<void> {
        bool connected = co_await Manager::PendingServices::TestConnection(1.0f);
        if (connected) {
            Manager::PendingServices::SetHadLike(true);
            if (self && self->m_LikeButton) self->m_LikeButton->SetActive(false);
        }
        Manager::PendingServices::OpenURL(kFanPage);
    });
}

}  // namespace Ironvale::Dialog
