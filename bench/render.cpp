// Whole frames drawn off screen at 1280 x 720 by the software renderer, as a window without a GPU
// draws them.
//
//   BM_LauncherFrame      the launcher scene after its start-up: painted backdrop, title, buttons
//   BM_BattleFrame/N      N unit skeletons from assets/Skeletons, two armies facing each other on
//                         the battlefield backdrop, with a line of text over the field (N = 0:
//                         the backdrop and the text alone)
//
// Counters: triangles submitted per frame. With IRONVALE_BENCH_PICTURES set to a folder, each
// benchmark leaves its last frame there as a PNG, to look at.

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/launcher/Launcher.h"
#include "game/launcher/LauncherBackdrop.h"
#include "game/manager/ServiceUtils.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/i18n/Catalogue.h"
#include "host/native/DesktopNativeHalf.h"
#include "host/notify/NotificationScheduler.h"
#include "host/prefs/Preferences.h"
#include "host/render/DrawList.h"
#include "host/render/Screen.h"
#include "host/render/SdlRenderer.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/SceneManager.h"
#include "host/skeleton/AnimationState.h"
#include "host/skeleton/Skeleton.h"
#include "host/skeleton/SkeletonData.h"
#include "host/skeleton/SkeletonRenderer.h"
#include "host/ui/EventSystem.h"
#include "host/ui/RectTransform.h"

// The executable's marker of a first scene that runs; the launcher scene carries it.
class BootReady : public Host::Component {};
HOST_REGISTER_COMPONENT(BootReady, "BootReady");

namespace {

using namespace Host;
using Ironvale::Manager::ServiceUtils;

void KeepPicture(Render::OffscreenRenderer& renderer, const std::string& name) {
    const char* dir = std::getenv("IRONVALE_BENCH_PICTURES");
    if (dir && *dir) renderer.SavePng(std::filesystem::path(dir) / (name + ".png"));
}

/// A data folder of its own, removed afterwards.
struct ScratchDir {
    ScratchDir()
        : path(std::filesystem::temp_directory_path() /
               ("ironvale-bench-render-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

void BM_LauncherFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    ScratchDir dir;
    Paths::SetDataDir(dir.path);
    Preferences::Open(dir.path / "prefs.db");
    Notify::NotificationScheduler::SetFile(dir.path / "notifications.json");
    Render::Screen::Reset();
    UI::EventSystem::Reset();
    I18n::Catalogue::Reset();
    ServiceUtils::ResetForTests();
    Native::DesktopNativeHalf::Install();
    {
        HeadlessDriver driver(1.0f / 30.0f);
        if (!SceneManager::LoadSceneNow("Launcher")) {
            state.SkipWithError("the launcher scene did not load");
            return;
        }
        auto launcher = [] { return Runtime::Current().FindObjectOfType<Launcher>(); };
        if (!driver.RunUntil([&] { return launcher() && launcher()->StartUpDone(); }, 600)) {
            state.SkipWithError("the launcher did not start up");
            return;
        }
        driver.RunFrames(40);  // the bar slides away, the buttons zoom in

        Render::OffscreenRenderer renderer;
        for (auto _ : state) {
            Render::DrawList::RenderFrame(renderer);
            benchmark::DoNotOptimize(renderer.PixelAt(640, 360));
        }
        state.counters["triangles"] = renderer.TriangleCount();
        KeepPicture(renderer, "launcher");
        ServiceUtils::ResetForTests();
    }
    Native::DesktopNativeHalf::Uninstall();
    Notify::NotificationScheduler::SetFile({});
    Preferences::Close();
    Paths::SetDataDir({});
}
BENCHMARK(BM_LauncherFrame)->Unit(benchmark::kMillisecond);

struct Unit {
    std::unique_ptr<Skeleton::Skeleton> skeleton;
    float x, y, scale;
};

void BM_BattleFrame(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    struct Kind {
        const char* file;
        const char* skin;
        const char* clip;
    };
    const Kind kinds[] = {
        {"Sword", "Level2", "Slash"},    {"Archer", "Level1", "Shot"},    {"Spear", "Enemy_lama3", "Stab"},
        {"Miner", "Level0", "Working"},  {"Giant", "viking1", "Attack1"}, {"Wizard", "Level0", "Magic"},
        {"Healer", "Level0", "Healing"}, {"Minion", "ninja", "Run"},      {"Troll", "default", "Attack2"}};
    const int n = static_cast<int>(state.range(0));
    HeadlessDriver driver(1.0f / 30.0f);

    // The battlefield at noon behind the armies.
    auto* rt = UI::CreateUIObject("Backdrop");
    rt->SetSizeDelta({Render::Renderer::kReferenceWidth, Render::Renderer::kReferenceHeight});
    auto* backdrop = rt->gameObject()->AddComponent<LauncherBackdrop>();
    backdrop->variant = 1;

    std::vector<Unit> units;
    for (int i = 0; i < n; ++i) {
        const Kind& k = kinds[i % std::size(kinds)];
        auto data = Skeleton::SkeletonData::Load(std::string("Skeletons/") + k.file);
        if (!data) {
            state.SkipWithError("a skeleton did not load");
            return;
        }
        auto skeleton = std::make_unique<Skeleton::Skeleton>(data);
        skeleton->SetSkin(k.skin);
        Skeleton::AnimationState anim(data);
        anim.SetAnimation(0, k.clip, true);
        anim.Update(0.07f * static_cast<float>(i));
        anim.Apply(*skeleton);
        bool left = i % 2 == 0;
        skeleton->SetFlipX(!left);
        skeleton->UpdateWorldTransform();
        // Two crowds meeting in the middle, three rows deep.
        int rank = i / 2;
        float x = 640 + (left ? -1.0f : 1.0f) * (30 + static_cast<float>(rank % 16) * 34);
        float y = 40 + static_cast<float>(rank / 16 % 3) * 22;
        units.push_back({std::move(skeleton), x, y, 70});
    }

    Render::OffscreenRenderer renderer;
    for (auto _ : state) {
        renderer.BeginFrame(Color{0.55f, 0.72f, 0.86f, 1});
        renderer.PushTransform(Render::Affine2::Translate(640, 360));
        backdrop->Render(renderer);
        renderer.PopTransform();
        // Back rows first.
        for (int row = 2; row >= 0; --row)
            for (auto& u : units) {
                if (std::lround((u.y - 40) / 22) != row) continue;
                renderer.PushTransform(Render::Affine2::Translate(u.x, u.y) *
                                       Render::Affine2::Scale(u.scale, u.scale));
                Skeleton::DrawSkeleton(renderer, *u.skeleton);
                renderer.PopTransform();
            }
        renderer.DrawText("Wave 3 of 5", {640, 680}, 28, Color::White(), Render::TextAnchor::MiddleCenter,
                          Render::FontStyle::Bold);
        renderer.EndFrame();
        benchmark::DoNotOptimize(renderer.PixelAt(640, 360));
    }
    state.counters["triangles"] = renderer.TriangleCount();
    KeepPicture(renderer, "battle-" + std::to_string(n));
}
BENCHMARK(BM_BattleFrame)->Arg(0)->Arg(60)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
