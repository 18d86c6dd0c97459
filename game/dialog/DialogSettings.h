#pragma once

#include "game/dialog/Dialog.h"
#include "game/manager/AudioManager.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Ironvale::Dialog {

/// Music and sound switches (stored at once by the audio service), the language dialog, the like
/// button and the version. Its panel is sized around the rectangle banner's place.
class DialogSettings : public Dialog<DialogSettings> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogSettings";
    /// A setting of the build.
    static constexpr const char* kFanPage = "https://ironvale.example/community";

    static void Reflect(Host::Fields<DialogSettings>& f);

    /// Shows the rectangle banner in the panel when the ads facade has one, else its placeholder.
    void ShowWithBanner(Host::UI::Canvas* canvas, bool pauseGame);
    void ShowFinal(Host::UI::Canvas* canvas, bool pauseGame) { Show(canvas, pauseGame); }

    void OnLanguageButtonClicked();
    void OnLikeButtonClicked();
    void OnMusicChanged(bool value);
    void OnSFXChanged(bool value);
    void UpdateMusicButton();
    void UpdateSoundButton();

    Host::Ref<Host::UI::RectTransform> m_Dialog;
    Host::Ref<Host::GameObject> m_LikeButton;
    Host::Ref<Host::UI::RectTransform> m_LocalBanner;
    Host::Ref<Host::UI::Toggle> m_Music;
    Host::Ref<Host::UI::Toggle> m_SFX;
    Host::Ref<Host::UI::Text> m_Version;
    Host::Ref<Host::UI::Button> m_LanguageButton;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static float PixelsToPanelUnits(float pixels, Host::UI::Canvas* canvas);
    void FitPanelToBanner();
    // The centre of the banner's place, in screen pixels.
    Host::Vector2 BannerCentreInPixels() const;

    std::shared_ptr<Manager::AudioManager> m_AudioManager;
    bool languageOpened_ = false;
    // The rectangle banner is up for this dialog.
    bool bannerShown_ = false;
};

}  // namespace Ironvale::Dialog
