/*
 * Checks text lookup against real JSON files in a temporary folder: a key is looked up in the
 * current locale, then in English, and at last comes back itself, and labels with a translation
 * key follow the locale. The fixture writes the files and points the assets folder at them before
 * it resets the catalogue. Catalogue and assets path are static state, so the destructor puts both
 * back.
 */
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/i18n/Catalogue.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace {

using namespace Host;
using Host::I18n::Catalogue;

class CatalogueTest : public ::testing::Test {
protected:
    CatalogueTest() {
        // One folder per test: ctest runs tests in parallel processes.
        dir_ = std::filesystem::temp_directory_path() /
               ("ironvale-i18n-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        // Makes the parent folder as well. An ofstream creates no folders, so without this the
        // writes below would fail silently.
        std::filesystem::create_directories(dir_ / "Localization");
        Write("en", R"({"play": "Play", "loading": "Loading", "only_en": "English only"})");
        Write("fr", R"({"play": "Jouer", "loading": "Chargement"})");
        Write("de", R"({"play": "Spielen", "loading": )");  // damaged
        Paths::SetAssetsDir(dir_);
        // Comes after the files and the path are in place, so whatever is read from here on comes
        // from this test's folder.
        Catalogue::Reset();
    }
    ~CatalogueTest() override {
        Catalogue::Reset();
        Paths::SetAssetsDir({});
        std::filesystem::remove_all(dir_);
    }
    void Write(const std::string& lang, const std::string& text) {
        std::ofstream(dir_ / "Localization" / (lang + ".json")) << text;
    }
    std::filesystem::path dir_;
};

TEST_F(CatalogueTest, FallsBackToEnglishThenToTheKey) {
    LogCapture log;
    EXPECT_EQ(Catalogue::Get("play"), "Play");
    Catalogue::SetLocale("fr");
    EXPECT_EQ(Catalogue::Get("play"), "Jouer");
    EXPECT_EQ(Catalogue::Get("only_en"), "English only");
    // Asked twice so that the count below can tell one log line per key from one per lookup.
    EXPECT_EQ(Catalogue::Get("nothing"), "nothing");
    EXPECT_EQ(Catalogue::Get("nothing"), "nothing");
    EXPECT_EQ(log.Count("'nothing'"), 1);  // logged once
    // A damaged catalogue is logged and read as empty: English shows.
    Catalogue::SetLocale("de");
    EXPECT_EQ(Catalogue::Get("play"), "Play");
    EXPECT_GE(log.Count("de.json"), 1);
    // A locale without a file, or one that is not a plain code.
    EXPECT_EQ(Catalogue::Get("loading", "xx"), "Loading");
    EXPECT_EQ(Catalogue::Get("loading", "../fr"), "Loading");
    // "de" is listed although its file is damaged, and the names come back sorted.
    EXPECT_EQ(Catalogue::AvailableLocales(), (std::vector<std::string>{"de", "en", "fr"}));
}

TEST_F(CatalogueTest, TextsWithAKeyFollowTheLanguage) {
    HeadlessDriver driver;
    std::vector<std::string> changes;
    Catalogue::LocaleChanged().Subscribe([&](const std::string& l) { changes.push_back(l); });
    auto* text = UI::CreateUIObject("Label")->gameObject()->AddComponent<UI::Text>();
    text->SetTranslationKey("loading");
    EXPECT_EQ(text->text(), "Loading");
    Catalogue::SetLocale("fr");
    EXPECT_EQ(text->text(), "Chargement");
    Catalogue::SetLocale("fr");  // no change, no event
    EXPECT_EQ(changes, (std::vector<std::string>{"fr"}));
    // A disabled label catches up when enabled again.
    text->SetEnabled(false);
    Catalogue::SetLocale("en");
    EXPECT_EQ(text->text(), "Chargement");
    text->SetEnabled(true);
    EXPECT_EQ(text->text(), "Loading");
    // The subscriber holds a reference to the local vector, so it must be gone before the vector
    // is.
    Catalogue::LocaleChanged().Clear();
}

}  // namespace
