#include "game/dialog/DialogLangue.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "game/launcher/Launcher.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/core/TempDir.h"
#include "host/core/Time.h"
#include "host/i18n/Catalogue.h"
#include "host/render/DrawList.h"
#include "host/render/Font.h"
#include "host/render/Screen.h"
#include "host/render/SdlRenderer.h"
#include "host/ui/Canvas.h"
#include "host/ui/Press.h"

namespace {

using Ironvale::Dialog::DialogLangue;

constexpr const char* kCodes[] = {"de", "en", "fr", "id", "it", "ja", "ko", "pt", "ru", "tr", "vi", "zh"};

std::u32string CodePoints(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
        char32_t cp = extra ? b & (0x3F >> extra) : b;
        for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

class DialogLangueTest : public ::testing::Test {
protected:
    DialogLangueTest() {
        Host::Time::SetTimeScale(1);
        Host::Render::Screen::Reset();
        auto* rt = Host::UI::CreateUIObject("DialogCanvas");
        rt->gameObject()->AddComponent<Host::UI::CanvasScaler>();
        canvas = rt->gameObject()->AddComponent<Host::UI::Canvas>();
    }
    ~DialogLangueTest() override {
        Host::I18n::Catalogue::SetLocale("en");
        Host::Render::Fonts::Shutdown();  // closes the fonts the pictures opened
    }

    DialogLangue* Open(const std::string& language) {
        DialogLangue* dialog = DialogLangue::Create();
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->OnCreate(language);
        dialog->Show(canvas, false);
        driver.RunFrames(8, 0.05f);
        return dialog;
    }
    Host::UI::Toggle* Toggle(DialogLangue* dialog, const std::string& code) {
        Host::Transform* t = dialog->transform()->Find("Panel/Grid/" + code);
        return t ? t->gameObject()->GetComponent<Host::UI::Toggle>() : nullptr;
    }

    Host::HeadlessDriver driver{0.05f};
    Host::UI::Canvas* canvas = nullptr;
};

TEST_F(DialogLangueTest, OffersEveryLanguageTheLauncherCanName) {
    DialogLangue* dialog = Open("ja");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_Toggles.size(), std::size(kCodes));
    for (const char* code : kCodes) {
        SCOPED_TRACE(code);
        EXPECT_NE(Launcher::LanguageName(code), code);
        ASSERT_NE(Toggle(dialog, code), nullptr);
        EXPECT_EQ(Toggle(dialog, code)->isOn(), std::string(code) == "ja");
    }
    struct Case {
        const char* code;
        const char* play;
    };
    for (Case c : {Case{"ko", "플레이"}, Case{"zh", "开始游戏"}, Case{"ja", "プレイ"}}) {
        ASSERT_TRUE(Host::UI::Press(Toggle(dialog, c.code)));
        EXPECT_EQ(Host::I18n::Catalogue::Locale(), c.code);
        EXPECT_EQ(Host::I18n::Catalogue::Get("play"), c.play);
    }
}

TEST_F(DialogLangueTest, DrawsTheJapaneseKoreanAndChineseNamesWithAFontThatHasThem) {
    if (!Host::Render::Fonts::Available()) GTEST_SKIP() << "no fonts installed";
    DialogLangue* dialog = Open("en");
    ASSERT_NE(dialog, nullptr);
    Host::Render::OffscreenRenderer renderer;
    Host::Render::DrawList::RenderFrame(renderer);
    std::filesystem::path file = Host::Testing::OutputDir() / "language-dialog.png";
    EXPECT_TRUE(renderer.SavePng(file));

    for (const char* code : {"ja", "ko", "zh", "en"}) {
        SCOPED_TRACE(code);
        auto* label = dialog->transform()->Find(std::string("Panel/Grid/") + code + "/Label");
        ASSERT_NE(label, nullptr);
        const std::string& text = label->gameObject()->GetComponent<Host::UI::Text>()->text();
        EXPECT_EQ(text, Launcher::LanguageName(code));
        // Every character has a glyph in one of the fonts (none would draw as an empty box).
        for (char32_t ch : CodePoints(text)) EXPECT_GT(Host::Render::Fonts::GlyphAdvance(ch, 26), 0) << int(ch);
        // The label's dark ink covers a fair part of its box on the light button.
        auto corners = static_cast<Host::UI::RectTransform*>(label)->GetWorldCorners();
        Host::Vector2 a = canvas->CanvasToScreenPoint(corners[0]), b = canvas->CanvasToScreenPoint(corners[2]);
        int ink = 0;
        for (float y = std::min(a.y, b.y); y < std::max(a.y, b.y); y += 1)
            for (float x = std::min(a.x, b.x); x < std::max(a.x, b.x); x += 1) {
                Host::Color p = renderer.ScreenPixel({x, y});
                if (p.r < 0.6f && p.b < 0.4f) ++ink;
            }
        EXPECT_GT(ink, 150);
    }
}

}  // namespace
