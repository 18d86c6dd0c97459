// Every host reader of outside text (data folder, remote configuration, assets) fed text that is
// nested far too deep before a sibling member, or a huge damaged value: each refuses it with one
// short log line (or an error naming the file, where the caller reports it) and goes on from its
// default or fresh state.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "host/behavior/BehaviorAsset.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/firebase/Firebase.h"
#include "host/firebase/RemoteConfig.h"
#include "host/i18n/Catalogue.h"
#include "host/json/Json.h"
#include "host/notify/NotificationSchedule.h"
#include "host/render/Sprite.h"
#include "host/render/Texture.h"
#include "host/scene/SceneManager.h"
#include "host/scene/Template.h"
#include "host/skeleton/SkeletonData.h"
#include "tests/host/core/TempDir.h"

namespace Host {
namespace {

// The nesting that used to overflow the stack: arrays (or objects) 60,000 deep, then a sibling.
std::string DeepArrays() {
    return R"({"a":)" + std::string(60000, '[') + std::string(60000, ']') + R"(,"b":0})";
}
// The same depth made of objects. Two passes of the loop would give {"a":{"a":{"b":0}}}.
std::string DeepObjects() {
    std::string text = R"({"b":0})";
    // Each level adds six characters, five in front and one behind. Moving the text into the sum
    // lets the string insert into its own buffer, so this one reservation serves the whole loop.
    text.reserve(60000 * 6 + 16);
    for (int i = 0; i < 60000; ++i) text = R"({"a":)" + std::move(text) + "}";
    // The deep value becomes member a, and b comes after it, so the outermost object has to grow
    // while it already holds the deep part.
    return R"({"a":)" + text + R"(,"b":0})";
}
// A 2 MB string value that never ends: its text reaches the error message.
std::string HugeUnterminated() { return R"({"a":")" + std::string(2 << 20, 'x'); }

// One temporary folder serves as both the assets folder and the Firebase folder. The readers keep
// static caches, so the destructor clears them along with the paths, and nothing read here is left
// for a later test.
class OutsideTextReadersTest : public ::testing::Test {
protected:
    OutsideTextReadersTest() {
        Log::SetConsoleEnabled(false);
        std::filesystem::create_directories(dir_ / "Scenes");
        std::filesystem::create_directories(dir_ / "Prefabs");
        std::filesystem::create_directories(dir_ / "Skeletons");
        std::filesystem::create_directories(dir_ / "Behaviors");
        std::filesystem::create_directories(dir_ / "Localization");
        Paths::SetAssetsDir(dir_.Path());
        Firebase::Settings settings;
        settings.folder = dir_.Path();
        Firebase::Configure(settings);
    }
    ~OutsideTextReadersTest() override {
        Firebase::Configure(Firebase::Settings());
        Paths::SetAssetsDir({});
        Resources::ClearCache();
        Skeleton::SkeletonData::ClearCache();
        Behavior::BehaviorAsset::ClearCache();
        I18n::Catalogue::Reset();
        Render::Sprites::Clear();
        Log::SetConsoleEnabled(true);
    }

    void Write(const std::string& name, const std::string& text) {
        // Binary mode writes the bytes unchanged, so the file is exactly text.size() bytes long,
        // which the notifications reader compares with the copy kept aside. Truncating lets each
        // input reuse the same file name.
        std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << text;
    }

    // Declared before driver_, so it is ready when the constructor body makes the folders and is
    // destroyed after the driver.
    Testing::TempDir dir_;
    HeadlessDriver driver_{0.1f};
};

// Runs nine readers on three inputs each. For each run it counts the log entries at Warning or
// above: exactly one from a reader that logs, none from one that raises its error to the caller.
// The length limit matters most for the 2 MB string, which a careless message would quote whole.
TEST_F(OutsideTextReadersTest, DeepOrHugeBadTextIsRefusedWithOneShortLineAndTheDefaultIsUsed) {
    using Notify::NotificationSchedule;
    // A fixed time keeps the schedule independent of the machine's clock.
    const auto now = std::chrono::system_clock::time_point(std::chrono::hours(500000));
    struct Reader {
        const char* name;
        bool logs;  // false: the failure is raised to the caller, who reports it
        // Feeds `text` to the reader; true when it went on from its default or fresh state.
        std::function<bool(const std::string&)> readsAsDefault;
    };
    const Reader readers[] = {
        {"notifications file", true,
         [&](const std::string& text) {
             Write("notifications.json", text);
             NotificationSchedule schedule(dir_ / "notifications.json", now);
             const bool fresh = schedule.Pending().empty() && schedule.Channels().empty();
             // The damaged text is kept aside, and the schedule writes a fresh file.
             schedule.RegisterChannel({"c", "C", "d"});
             // A second schedule reads what the first one wrote: one channel shows that the fresh
             // file was saved and can be read again.
             const bool reopened = NotificationSchedule(dir_ / "notifications.json", now).Channels().size() == 1;
             // Equal sizes show that the damaged text was kept whole. If there is no such file,
             // file_size throws and the test fails.
             const bool kept = std::filesystem::file_size(dir_ / "notifications.json.corrupt") == text.size();
             // The next input uses the same names in the same folder and must not meet files left
             // by this one.
             std::filesystem::remove(dir_ / "notifications.json");
             std::filesystem::remove(dir_ / "notifications.json.corrupt");
             return fresh && reopened && kept;
         }},
        {"remote-configuration cache", true,
         [this](const std::string& text) {
             Write("remote_config_cache.json", text);
             // The configuration is shared static state, so it has to be told to take up the file
             // just written.
             Firebase::RemoteConfig::Reload();
             auto& config = Firebase::RemoteConfig::DefaultInstance();
             config.SetDefaultsAsync({{"coins", 100}});
             // With nothing usable in the cache, no fetch is on record, so the status is Pending
             // and coins comes from the defaults set above.
             const bool fresh = config.Info().lastFetchStatus == Firebase::LastFetchStatus::Pending &&
                                config.GetValue("coins").Source() == Firebase::ValueSource::DefaultValue;
             // The file goes before the reload. In the other order the damaged text could be read
             // a second time and add a second log line.
             std::filesystem::remove(dir_ / "remote_config_cache.json");
             Firebase::RemoteConfig::Reload();
             return fresh;
         }},
        {"remote configuration", false,
         [this](const std::string& text) {
             Write("remote_config.json", text);
             Firebase::RemoteConfig::Reload();
             auto& config = Firebase::RemoteConfig::DefaultInstance();
             config.SetDefaultsAsync({{"coins", 100}});
             Task<void> fetch = config.FetchAsync(std::chrono::seconds(0));
             // The wait is bounded, so a fetch that never completes fails this reader here and
             // Result is not called on an unfinished task.
             if (!driver_.RunUntil([&] { return fetch.IsCompleted(); }, 100)) return false;
             bool failed = false;
             try {
                 fetch.Result();
             } catch (const Firebase::FetchFailedException& e) {
                 // The length is checked here because this reader logs no warning for the loop at
                 // the end to measure.
                 failed = std::string(e.what()).size() < 1000;
             }
             // A failed fetch leaves nothing to activate, so ActivateAsync answers false and coins
             // keeps its default of 100.
             const bool fresh = failed && !config.ActivateAsync().Result() &&
                                config.GetValue("coins").LongValue() == 100;
             std::filesystem::remove(dir_ / "remote_config.json");
             std::filesystem::remove(dir_ / "remote_config_cache.json");
             Firebase::RemoteConfig::Reload();
             return fresh;
         }},
        {"scene", true,
         [this](const std::string& text) {
             Write("Scenes/Deep.json", text);
             const std::string before = SceneManager::ActiveSceneName();
             // A refused scene must leave the active one in place, so the name is taken before the
             // attempt and compared after it.
             return !SceneManager::LoadSceneNow("Deep") && SceneManager::ActiveSceneName() == before;
         }},
        {"template", true,
         [this](const std::string& text) {
             Write("Prefabs/Deep.json", text);
             // The three inputs share one template name, so the cache is emptied to make the
             // reader open the new text.
             Resources::ClearCache();
             return Resources::LoadTemplate("Prefabs/Deep") == nullptr;
         }},
        {"skeleton", true,
         [this](const std::string& text) {
             Write("Skeletons/Deep.json", text);
             Skeleton::SkeletonData::ClearCache();
             return Skeleton::SkeletonData::TryLoad("Skeletons/Deep") == nullptr;
         }},
        {"behaviour tree", false,
         [this](const std::string& text) {
             Write("Behaviors/Deep.json", text);
             Behavior::BehaviorAsset::ClearCache();
             try {
                 Behavior::BehaviorAsset::Load("Behaviors/Deep");
             } catch (const Behavior::BehaviorError& e) {
                 const std::string message = e.what();
                 // The caller has nothing but this message to report, so it has to name the file
                 // and stay short.
                 return message.find("Behaviors/Deep.json") != std::string::npos && message.size() < 1000;
             }
             // Reached only when Load returned normally, which means that the bad text was
             // accepted.
             return false;
         }},
        {"text catalogue", true,
         [this](const std::string& text) {
             Write("Localization/en.json", text);
             I18n::Catalogue::Reset();
             // Each input opens with a member named a. Finding that key would mean that part of a
             // refused file had been kept.
             const bool fresh = !I18n::Catalogue::Has("a");
             I18n::Catalogue::Reset();
             std::filesystem::remove(dir_ / "Localization/en.json");
             return fresh;
         }},
        {"sprite slicing", true,
         [this](const std::string& text) {
             // The picture itself is good and only the slicing text beside it is bad, so the
             // sprite must still load, with no border. If the picture cannot be saved, the check
             // would prove nothing.
             if (!Render::Texture(2, 2).SavePng(dir_ / "Deep.png")) return false;
             Write("Deep.json", text);
             Render::Sprites::Clear();
             const auto sprite = Render::Sprites::Load("Deep");
             return sprite && sprite->borderLeft == 0 && sprite->borderTop == 0;
         }},
    };
    const struct {
        const char* name;
        std::string text;
    } inputs[] = {{"deep arrays", DeepArrays()}, {"deep objects", DeepObjects()}, {"huge", HugeUnterminated()}};

    for (const Reader& reader : readers) {
        for (const auto& input : inputs) {
            SCOPED_TRACE(std::string(reader.name) + ", " + input.name);
            LogCapture log;
            EXPECT_TRUE(reader.readsAsDefault(input.text));
            int lines = 0;
            for (const LogEntry& entry : log.Entries()) {
                // Entries below Warning are passed over, so a reader may log information freely
                // without upsetting the count.
                if (entry.level < LogLevel::Warning) continue;
                ++lines;
                EXPECT_LT(entry.message.size(), 1000u) << entry.message.substr(0, 200);
            }
            EXPECT_EQ(lines, reader.logs ? 1 : 0);
        }
    }
}

// One bad number discards the whole slicing text: a good border next to a pixelsPerUnit of 0 still
// gives border 0 and the default of 100. 1e300 and 1e39 are valid doubles but lie beyond the
// largest float, about 3.4e38.
TEST_F(OutsideTextReadersTest, SpriteSlicingNumbersAFloatCannotHoldAreIgnoredWhole) {
    ASSERT_TRUE(Render::Texture(2, 2).SavePng(dir_ / "Sliced.png"));
    const struct {
        const char* meta;
        // The border list starts with left and ends with top, so [1,2,3,4] gives left 1 and top 4.
        float left, top, pixelsPerUnit;
        int warnings;
    } cases[] = {
        {R"({"border":[1,2,3,4],"pixelsPerUnit":50})", 1, 4, 50, 0},
        {R"({"border":[1e300,2,3,4]})", 0, 0, 100, 1},
        {R"({"border":[1,2,3,-4]})", 0, 0, 100, 1},
        {R"({"border":[1,2,3,4],"pixelsPerUnit":0})", 0, 0, 100, 1},
        {R"({"border":[1,2,3,4],"pixelsPerUnit":1e39})", 0, 0, 100, 1},
        {R"({"border":[1,2,3,"4"]})", 0, 0, 100, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meta);
        Write("Sliced.json", c.meta);
        Render::Sprites::Clear();
        LogCapture log;
        const auto sprite = Render::Sprites::Load("Sliced");
        // Stops the test here, because the lines below read through the pointer.
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->borderLeft, c.left);
        EXPECT_EQ(sprite->borderTop, c.top);
        EXPECT_EQ(sprite->pixelsPerUnit, c.pixelsPerUnit);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
    }
}

}  // namespace
}  // namespace Host
