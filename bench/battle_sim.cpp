// Whole battles played headless through the battle scene by the scripted plain player, per empire
// and level: one line each with the result, the battle's game time and the wall time it took, then
// how many times faster than real time the battles ran.
//
//   battle_sim [--levels 1,2,3] [--empires base,roman] [--frame-steps 16] [--limit 1800] [--trace 5]
//
// --trace N prints the battle every N game seconds: the commands (0 retreat, 1 defence, 2 attack),
// the player's gold, both statues' health and every unit as kind@x,y:state (its place in the view, state as in
// SoldierState, >target), miners as m@x.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/components/Health.h"
#include "engine/components/Soldiering.h"
#include "engine/entities/Miner.h"
#include "engine/entities/Soldier.h"
#include "engine/entities/Statue.h"
#include "engine/manager/IControlManager.h"
#include "engine/manager/IEntityManager.h"
#include "game/Module.h"
#include "game/ModuleEmpire.h"
#include "game/Record.h"
#include "game/launcher/Launcher.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameDifficultManager.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/SceneLoader.h"
#include "game/manager/ServiceLocator.h"
#include "game/manager/ServiceUtils.h"
#include "game/ui/LevelScene.h"
#include "game/ui/MainMenu.h"
#include "game/ui/ScriptedPlayer.h"
#include "game/utils/TaskExtensions.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/i18n/Catalogue.h"
#include "host/native/DesktopNativeHalf.h"
#include "host/notify/NotificationScheduler.h"
#include "host/prefs/Preferences.h"
#include "host/render/Screen.h"
#include "host/scene/SceneManager.h"
#include "host/ui/EventSystem.h"

namespace {

using Ironvale::UI::LevelScene;
namespace fs = std::filesystem;

struct Options {
    // Only levels up to 10 have to be won for a zero exit code; 20, 60 and 120 are played for
    // their figures.
    std::vector<int> levels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 60, 120};
    std::vector<std::string> empires{"base", "roman", "viking", "japan", "egypt", "mongolia"};
    // Simulation steps packed into one driven frame; the scripted player acts once per frame, so a
    // larger value also makes it react less often.
    int frameSteps = 16;
    // Measured in game time, not wall time; a battle still running then is reported as unfinished.
    float limitSeconds = 1800;
    float traceSeconds = 0;
};

// Empty pieces are dropped, so "1,,3," gives "1" and "3", and an empty text gives an empty list.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        if (comma > at) out.push_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    return out;
}

// Other names come back as a pointer into the argument, so the result must not outlive that
// string.
const char* Shown(const std::string& empire) {
    if (empire == "roman") return "rome";
    if (empire == "base") return "basic";
    return empire.c_str();
}

// The loader is taken by value so that the coroutine holds its own reference while suspended; the
// caller does not await it.
Host::Task<void> LoadBattle(std::shared_ptr<Ironvale::Manager::SceneLoader> loader) {
    co_await loader->LoadScene<LevelScene>("LevelScene");
}

/// One line of the battle's state (--trace).
void Trace(LevelScene& scene) {
    using Engine::Components::FactionType;
    auto* view = scene.levelView();
    auto* hub = view->EntityManager();
    std::string sides[2];
    auto sideOf = [](Engine::Entities::Entity* e) {
        auto* f = e->GetComponent<Engine::Components::FactionComponent>();
        // Index 0 is the ally side; an entity without a faction component is counted with the
        // enemies.
        return f && f->Faction() == FactionType::Ally ? 0 : 1;
    };
    for (auto* s : hub->FindEntities<Engine::Entities::Soldier>()) {
        if (!s->IsAlive()) continue;
        auto* target = s->Enemy();
        sides[sideOf(s)] += fmt::format(" {}@{:.1f},{:.1f}:{}{}", static_cast<int>(s->Type()), s->LocalPosition().x, s->LocalPosition().y,
                                        s->soldiering() ? static_cast<int>(s->soldiering()->State()) : -1,
                                        target ? fmt::format(">{}", static_cast<int>(target->Type())) : "");
    }
    for (auto* m : hub->FindEntities<Engine::Entities::Miner>())
        if (m->IsAlive()) sides[sideOf(m)] += fmt::format(" m@{:.1f}", m->transform()->localPosition().x);
    // A missing statue, or one without a health component, prints as 0 rather than stopping the
    // trace.
    auto health = [](Engine::Entities::Statue* s) {
        auto* h = s ? s->GetComponent<Engine::Components::Health>() : nullptr;
        return h ? h->CurrentHealth() : 0.0f;
    };
    // The time is the count of simulation steps times the step length, so it does not depend on
    // how fast the machine runs.
    std::printf("  t %.0f cmd %d/%d gold %d statues %.0f/%.0f | ours%s | theirs%s\n",
                static_cast<double>(view->StepsRun()) * Ironvale::UI::LevelView::TimeStep,
                static_cast<int>(hub->ControlManager()->Command()), static_cast<int>(hub->EnemyControlManager()->Command()),
                view->Gold(FactionType::Ally), health(view->GetAllyStatue()), health(view->GetEnemyStatue()),
                sides[0].c_str(), sides[1].c_str());
}

/// One launch of the game on its own data folder with `empire` selected.
class Game {
public:
    // Sets process-wide state (data folder, preferences, screen, events, services), so two Games
    // must not be alive at once. The empire is written to the preferences before the launcher
    // scene loads.
    Game(const fs::path& data, const std::string& empire) {
        fs::create_directories(data);
        Host::Paths::SetDataDir(data);
        Host::Preferences::Open(data / "prefs.db");
        Host::Preferences::SetString("SelectedEmpire", empire);
        Host::Notify::NotificationScheduler::SetFile(data / "notifications.json");
        Host::Render::Screen::Reset();
        Host::UI::EventSystem::Reset();
        Host::I18n::Catalogue::Reset();
        Ironvale::Manager::ServiceUtils::ResetForTests();
        Host::Native::DesktopNativeHalf::Install();
        driver_ = std::make_unique<Host::HeadlessDriver>(1.0f / 30.0f);
        // Start-up gets at most 900 frames, which is 30 seconds of game time at 30 frames a
        // second. If the scene fails to load or the time runs out, Ok() is false and the caller
        // must not play.
        ok_ = Host::SceneManager::LoadSceneNow("Launcher") &&
              driver_->RunUntil(
                  [] {
                      auto* l = Host::Runtime::Current().FindObjectOfType<Launcher>();
                      return l && l->StartUpDone();
                  },
                  900);
        // The scripted player answers no dialog: battles start at once and end without one.
        LevelScene::DialogsFactory() = nullptr;
        // A player who has unlocked the soldiers of the army.
        for (const char* id : {"archer", "spear", "wizard", "giant", "catapult"})
            if (!Ironvale::Module::Empire().IsSoldierUnlocked(id)) Ironvale::Module::Empire().UnlockSoldier(id);
    }
    ~Game() {
        // Reset by hand because members are destroyed only after this body: otherwise the driver
        // would still exist while the native half and the preferences are taken away.
        driver_.reset();
        Host::Native::DesktopNativeHalf::Uninstall();
        Host::Notify::NotificationScheduler::SetFile({});
        Host::Preferences::Close();
        Host::Paths::SetDataDir({});
    }
    bool Ok() const { return ok_; }

    // A battle that never started keeps these defaults, so it adds nothing to the totals.
    struct Outcome {
        bool started = false, ended = false, won = false;
        double gameSeconds = 0, wallMs = 0;
    };

    // Runs one battle from loading its scene to the return to the menu. The game stays up between
    // calls, so anything that must not carry over from the last level is set again here.
    Outcome Play(int level, const Options& o) {
        Outcome out;
        // The same battle on every run, each level on its own: no win or loss streak carried over
        // from the levels before (the difficulty service would make the enemy stronger or weaker).
        Host::Random::SetDefault(std::make_shared<Host::Random>(1000 + level));
        auto data = Ironvale::Manager::ServiceLocator::Resolve<Ironvale::Manager::DataManager>();
        data->SetString(Ironvale::Manager::GameDifficultManager::difficult_save_key, "{}");
        (void)Ironvale::Manager::ServiceLocator::Resolve<Ironvale::Manager::GameDifficultManager>()->Initialize();
        auto store = Ironvale::Manager::ServiceLocator::Resolve<Ironvale::Manager::LevelStoreManager>();
        store->Setlevel(level);
        auto loader = Ironvale::Manager::ServiceLocator::Resolve<Ironvale::Manager::SceneLoader>();
        // The load is started without waiting for it; the driver's frames below carry on until the
        // scene reports itself initialized, for at most 300 frames.
        Ironvale::Utils::TaskExtensions::Forget(LoadBattle(loader));
        out.started = driver_->RunUntil(
            [] { return LevelScene::Instance() && LevelScene::Instance()->Initialized; }, 300);
        if (!out.started) return out;
        LevelScene* scene = LevelScene::Instance();
        // The catch-up limit must match the frame length used below, so that the view may run all
        // the steps of one long frame.
        scene->levelView()->maxCatchUpSteps = o.frameSteps;
        float frame = static_cast<float>(o.frameSteps) * Ironvale::UI::LevelView::TimeStep;
        Ironvale::UI::ScriptedPlayer player;
        int64_t stepsBefore = scene->levelView()->StepsRun();
        auto start = std::chrono::steady_clock::now();
        // With a step of 1/60 s, 16 steps make a frame of about 0.267 s, and a limit of 1800 s
        // gives about 6750 frames.
        int frames = static_cast<int>(o.limitSeconds / frame);
        // Rounded to the nearest whole frame: 5 s at 0.267 s a frame is 18.75, so every 19th
        // frame. The minimum of 1 keeps a very short interval from becoming 0, which means no
        // trace.
        int traceEvery = o.traceSeconds > 0 ? std::max(1, static_cast<int>(o.traceSeconds / frame + 0.5f)) : 0;
        for (int i = 0; i < frames && !scene->Completed(); ++i) {
            if (traceEvery && i % traceEvery == 0) Trace(*scene);
            // The player acts before the step, so its orders are in place for the steps of this
            // same frame.
            player.Tick(*scene);
            driver_->Step(frame);
        }
        // Covers the player, the frames and any trace output, but not the scene's loading.
        out.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Steps run before the timed loop are subtracted, so game time and wall time cover the
        // same stretch.
        out.gameSeconds = static_cast<double>(scene->levelView()->StepsRun() - stepsBefore) * Ironvale::UI::LevelView::TimeStep;
        out.ended = scene->Completed();
        // The result is read only from a completed battle, and before the scene is left below.
        out.won = out.ended && scene->Result().win;
        // Back to the menu before the next battle (an unfinished one is quit).
        if (!out.ended) scene->OnQuit();
        driver_->RunUntil([] { return Host::Runtime::Current().FindObjectOfType<MainMenu>() != nullptr; }, 300);
        return out;
    }

private:
    // Held by pointer because it is created only after the folders and the native half are set up,
    // and released before they go.
    std::unique_ptr<Host::HeadlessDriver> driver_;
    bool ok_ = false;
};

}  // namespace

// Exits with 2 for an unknown option, 1 when a game did not start or a level up to 10 was not won,
// and 0 otherwise.
int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--levels") {
            o.levels.clear();
            for (const auto& l : Split(value)) o.levels.push_back(std::atoi(l.c_str()));
        } else if (key == "--empires") {
            o.empires = Split(value);
        } else if (key == "--frame-steps") {
            // At least one step, since a frame of zero length would never advance the battle and
            // is also the divisor for the frame count.
            o.frameSteps = std::max(1, std::atoi(value.c_str()));
        } else if (key == "--limit") {
            o.limitSeconds = static_cast<float>(std::atof(value.c_str()));
        } else if (key == "--trace") {
            o.traceSeconds = static_cast<float>(std::atof(value.c_str()));
        } else {
            std::fprintf(stderr, "unknown option %s\n", key.c_str());
            return 2;
        }
    }
    // Console logging is off unless SIM_LOG exists in the environment, whatever its value.
    Host::Log::SetConsoleEnabled(std::getenv("SIM_LOG") != nullptr);
    // The process id keeps runs going on at the same time out of each other's data.
    fs::path root = fs::temp_directory_path() / ("ironvale-battle-sim-" + std::to_string(::getpid()));
    double game = 0, wall = 0;
    int failures = 0;
    for (const auto& empire : o.empires) {
        // Lives for one pass of the loop, so its shared state is torn down before the next
        // empire's game is built, also on continue.
        Game g(root / empire, empire);
        if (!g.Ok()) {
            std::printf("%s: the game did not start\n", Shown(empire));
            ++failures;
            continue;
        }
        for (int level : o.levels) {
            auto r = g.Play(level, o);
            // The order matters: ended is also false for a battle that did not start, and won is
            // also false for an unfinished one.
            const char* result = !r.started ? "did not start" : !r.ended ? "unfinished" : r.won ? "won" : "lost";
            std::printf("%s level %d: %s, game %.1f s, wall %.0f ms\n", Shown(empire), level, result, r.gameSeconds, r.wallMs);
            // Flushed after each battle so that progress shows even when the output goes to a pipe
            // or file.
            std::fflush(stdout);
            game += r.gameSeconds;
            // Converted to seconds to match the game time: 600 game seconds played in 3 wall
            // seconds print as 200x.
            wall += r.wallMs / 1000.0;
            if (level <= 10 && !r.won) ++failures;
        }
    }
    std::error_code ignored;
    // The error_code form does not throw, so a folder that cannot be removed does not change the
    // exit code. By now the last game has closed its files there.
    fs::remove_all(root, ignored);
    // Wall time is zero when no battle started; the test avoids dividing by it.
    std::printf("%.0fx real time\n", wall > 0 ? game / wall : 0.0);
    return failures == 0 ? 0 : 1;
}
