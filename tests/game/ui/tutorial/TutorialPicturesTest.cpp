// Pictures of the tutorial overlays over a plain battle HUD, in English and in Japanese: a button
// lifted above the dim with the pointing hand, the welcome question, and the first step's
// highlight on the miner button. Written under $IRONVALE_TEST_TMP/tutorial and checked where it
// matters.
#include <filesystem>
#include <memory>
#include <string>

#include "game/launcher/LauncherBackdrop.h"
#include "game/ui/tutorial/TutorialHand.h"
#include "game/ui/tutorial/TutorialLevels.h"
#include "game/ui/tutorial/TutorialOverlay.h"
#include "game/ui/tutorial/TutorialProgress.h"
#include "game/ui/tutorial/TutorialLift.h"
#include "host/render/DrawList.h"
#include "host/render/Font.h"
#include "host/render/PictureChecks.h"
#include "host/render/SdlRenderer.h"
#include "host/ui/Text.h"
#include "tests/game/ui/tutorial/TutorialKit.h"

namespace TutorialTest {
namespace {

using Host::Color;

// The expected colours for the probes below, as channels from 0 to 1. Captured pixels are compared
// with them within 0.08 for the button and 0.1 for the glove.
const Color kButton{0.36f, 0.22f, 0.12f, 1};
const Color kGlove{1.0f, 0.98f, 0.94f, 1};

class TutorialPicturesTest : public TutorialTest {
protected:
    /// The HUD of a battle: the noon battlefield and a bar of labelled train buttons.
    void BuildHud() {
        hud = MakeCanvas();
        auto* backdrop = Host::UI::CreateUIObject("Backdrop", hud->transform());
        backdrop->SetAnchors({0, 0}, {1, 1});
        backdrop->SetSizeDelta({0, 0});
        backdrop->gameObject()->AddComponent<LauncherBackdrop>()->variant = 1;
        const char* keys[] = {"miner", "sword", "archer"};
        for (int i = 0; i < 3; ++i) {
            TutorialButton* b = MakeButton(hud, keys[i], {-480.0f + 170 * i, -280}, {150, 110});
            auto* label = Host::UI::CreateUIObject("Label", b->transform());
            label->SetSizeDelta({140, 40});
            // Kept below the middle: the label's box runs from -50 to -10, so a probe at the
            // button's centre or 40 above it reads the plain button colour and not the text.
            label->SetAnchoredPosition({0, -30});
            auto* text = label->gameObject()->AddComponent<Host::UI::Text>();
            text->SetText(Host::I18n::Catalogue::Get(keys[i]));
            text->SetFontSize(22);
            text->SetAlignment(Host::Render::TextAnchor::MiddleCenter);
            buttons.push_back(b);
        }
        dialogs = MakeCanvas("Dialogs");
    }
    // Renders one frame offscreen, saves it and reads the saved PNG back, so the checks see the
    // same picture a person opens. ScreenToDevice goes along so that probes can be given in
    // reference screen space, as At() returns them. The save is checked with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    TestKit::Picture Capture(const std::string& name) {
        Host::Render::OffscreenRenderer renderer;
        Host::Render::DrawList::RenderFrame(renderer);
        std::filesystem::path file = Host::Testing::OutputDir("tutorial") / name;
        EXPECT_TRUE(renderer.SavePng(file));
        return TestKit::Picture::FromPng(file, renderer.ScreenToDevice());
    }
    /// A point of a UI object in reference screen space.
    static Host::Vector2 At(const Host::UI::RectTransform* rect, Host::Vector2 offset = {}) {
        Host::Vector2 c = ScreenCentre(rect);
        return {c.x + offset.x, c.y + offset.y};
    }

    Host::UI::Canvas* hud = nullptr;
    Host::UI::Canvas* dialogs = nullptr;
    // In the order of the keys in BuildHud, so 0 is the miner and 1 the sword. These are plain
    // pointers to objects under the HUD canvas and are of no use once it is destroyed.
    std::vector<TutorialButton*> buttons;
};

// Hands the overlay's own wait to whoever runs this routine. Nothing in the test clicks the miner
// button during this part, so the wait is still pending when the picture is taken.
Host::Routine LiftMiner(Ironvale::UI::Tutorial* overlay) {
    Host::Routine lift = overlay->WaitButtonClicked(std::string("miner"));
    co_yield std::move(lift);
}

TEST_F(TutorialPicturesTest, TheOverlaysInEnglishAndJapanese) {
    if (!Host::Render::Fonts::Available()) GTEST_SKIP() << "no fonts installed";
    for (const char* locale : {"en", "ja"}) {
        SCOPED_TRACE(locale);
        // Must come before BuildHud, which looks up the labels' texts once, while it creates them.
        Host::I18n::Catalogue::SetLocale(locale);
        Host::Preferences::DeleteKey(Ironvale::Tutorial::TutorialProgress::Key);  // a new player each time
        BuildHud();
        const std::string suffix = std::string(locale) == "en" ? "" : std::string("-") + locale;
        auto* minerRect = dynamic_cast<Host::UI::RectTransform*>(buttons[0]->transform());
        auto* swordRect = dynamic_cast<Host::UI::RectTransform*>(buttons[1]->transform());

        // A button lifted above the dim, the hand's tip on it.
        Ironvale::UI::Tutorial* overlay = Ironvale::UI::Tutorial::Create();
        ASSERT_NE(overlay, nullptr);
        for (TutorialButton* b : buttons) overlay->TutorialButtons.emplace_back(b);
        overlay->Play(LiftMiner(overlay));
        Run(0.4f);
        {
            TestKit::Picture pic = Capture("tutorial-lift" + suffix + ".png");
            EXPECT_TRUE(TestKit::NotBlank(pic));
            const Color dimmed = pic.At(At(swordRect));
            // The button's channels add up to 0.70, so the sum here has to be below 0.385. The
            // sword button stands for those that were not lifted.
            EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (kButton.r + kButton.g + kButton.b) * 0.55f)
                << "the other buttons are under the dim";
            EXPECT_TRUE(TestKit::ColoursAt(pic, {{"lifted miner button", At(minerRect, {-55, 40}), kButton, 0.08f},
                                                  {"glove above the tip", At(minerRect, {20, 45}), kGlove, 0.1f}}));
        }
        overlay->gameObject()->SetActive(false);
        Host::Destroy(overlay->gameObject());
        // The time scale is global, so it is put back to normal before the next part runs on the
        // same clock.
        Host::Time::SetTimeScale(1);
        Run(0.1f);

        // The welcome question of the first battle.
        auto* battle = Host::GameObject::Create("Battle")->AddComponent<FakeBattle>();
        auto* go = Host::GameObject::Create("TutorialLevel1");
        // Kept inactive until the canvas, the battle and the step's widget are all assigned, so
        // the component does not become active half wired.
        go->SetActive(false);
        auto* tutorial = go->AddComponent<Ironvale::TutorialLevel1>();
        tutorial->m_Canvas = dialogs;
        tutorial->m_LevelScene = Host::Ref<Ironvale::Tutorial::TutorialBattle>(battle);

        // The miner step's highlight: a ring, the hand and a hint, put onto the real button.
        auto* widget = Host::UI::CreateUIObject("Step2Widget", hud->transform());
        widget->SetAnchors({0, 0}, {1, 1});
        widget->SetSizeDelta({0, 0});
        auto* highlight = Host::UI::CreateUIObject("Highlight", widget);
        // The train buttons are 150 by 110, so a ring centred on one leaves 20 units free on each
        // side.
        highlight->SetSizeDelta({190, 150});
        auto* ring = highlight->gameObject()->AddComponent<Host::UI::Image>();
        ring->SetSprite("UI/RoundedOutline");
        ring->SetType(Host::UI::Image::Type::Sliced);
        ring->SetColor({1, 0.86f, 0.3f, 1});
        // The ring lies over the real button and must not catch the taps meant for it.
        ring->SetRaycastTarget(false);
        auto* hand = Host::UI::CreateUIObject("Hand", highlight);
        hand->SetSizeDelta({120, 120});
        // The pivot sits near the bottom edge, 48 units from the left and 3.6 up in a 120 unit
        // square, so that the downward fingertip and not the middle of the hand marks the target.
        hand->SetPivot({0.4f, 0.03f});
        hand->gameObject()->AddComponent<TutorialHand>()->pointDown = true;
        auto* hint = Host::UI::CreateUIObject("Hint", highlight);
        hint->SetSizeDelta({320, 50});
        hint->SetAnchoredPosition({170, 130});
        auto* hintText = hint->gameObject()->AddComponent<Host::UI::Text>();
        hintText->SetText(Host::I18n::Catalogue::Get("tutorial_tap_here"));
        hintText->SetFontSize(30);
        hintText->SetAlignment(Host::Render::TextAnchor::MiddleCenter);
        hint->gameObject()->AddComponent<Host::UI::Outline>()->effectColor = {0.24f, 0.14f, 0.07f, 1};
        // Hidden by hand here, so that finding it active after the two answers shows that the
        // tutorial itself turned it on.
        widget->gameObject()->SetActive(false);
        tutorial->m_Step2Widget = widget->gameObject();
        go->SetActive(true);
        tutorial->Play();
        Run(0.4f);
        {
            TestKit::Picture pic = Capture("tutorial-welcome" + suffix + ".png");
            EXPECT_TRUE(TestKit::NotBlank(pic));
            ASSERT_NE(OpenDialog(), nullptr);
            EXPECT_EQ(OpenDialog()->Message(), Host::I18n::Catalogue::Get("tutorial_welcome", locale));
            // These characters do not depend on the locale of the pass, so the English pass checks
            // them too.
            for (char32_t ch : std::u32string(U"\u306f\u3044\u3044\u3048"))  // the answers' glyphs are in the fonts
                EXPECT_GT(Host::Render::Fonts::GlyphAdvance(ch, 20), 0);
        }
        // The buttons are found by their text in the current language. The first answer accepts
        // the tutorial, the second closes the message that follows, and the runs between them give
        // the dialogs time to change over.
        ASSERT_TRUE(Answer(Host::I18n::Catalogue::Get("tutorial_yes")));
        Run(0.4f);
        ASSERT_TRUE(Answer(Host::I18n::Catalogue::Get("ok")));
        Run(0.4f);
        ASSERT_TRUE(widget->gameObject()->activeSelf());
        // The highlight goes first because the hand is its child: moving the parent afterwards
        // would carry the hand off the button.
        Ironvale::Tutorial::PointAt(highlight, minerRect);
        Ironvale::Tutorial::PointAt(hand, minerRect);
        {
            TestKit::Picture pic = Capture("tutorial-miners" + suffix + ".png");
            EXPECT_TRUE(TestKit::ColoursAt(pic, {{"glove above the tip", At(minerRect, {20, 45}), kGlove, 0.1f}}));
        }
        Host::Destroy(hud->gameObject());
        Host::Destroy(dialogs->gameObject());
        Host::Destroy(go);
        Host::Destroy(battle->gameObject());
        // BuildHud appends to this list. Without the clear, index 0 in the Japanese pass would
        // still be the miner button of the destroyed English HUD.
        buttons.clear();
        Run(0.1f);
    }
}

}  // namespace
}  // namespace TutorialTest
