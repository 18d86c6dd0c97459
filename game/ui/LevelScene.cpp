/*
 * Runs one battle from loading to its result. Start launches InitAtStart, which loads the level
 * template, connects the LevelView to this scene through callbacks, lays out the HUD and then sets
 * Initialized, which lets Update step the battle. Orders go down to the LevelView; gold,
 * population, music and the outcome come back through the callbacks. Paused stops the stepping,
 * completed_ lets one result through and leaving_ one scene change. Tasks and callbacks hold a
 * reference to the scene and test it, since the scene can go away while they wait.
 */
#include "game/ui/LevelScene.h"

#include <algorithm>
#include <filesystem>

#include "engine/components/CreatingBonus.h"
#include "engine/entities/Statue.h"
#include "engine/strategy/BalanceTable.h"
#include "engine/strategy/provider/EntityCreator.h"
#include "game/Record.h"
#include "game/launcher/Loading.h"
#include "game/manager/BonusManager.h"
#include "game/manager/ConfigManager.h"
#include "game/manager/GameDifficultManager.h"
#include "game/manager/LevelStoreManager.h"
#include "game/manager/PendingServices.h"
#include "game/manager/SceneLoader.h"
#include "game/manager/ShellBattleServices.h"
#include "engine/manager/IBattleServices.h"
#include "game/manager/StoreManager.h"
#include "game/ModuleEmpire.h"
#include "game/ModuleTracking.h"
#include "game/manager/AnalyticsController.h"
#include "game/services/GameplayStatistical.h"
#include "game/utils/Time.h"
#include "game/MercenaryManager.h"
#include "game/Module.h"
#include "game/ui/BattleHud.h"
#include "game/ui/GameplayBanner.h"
#include "game/ui/GemBar.h"
#include "game/ui/MainMenu.h"
#include "game/utils/BlinkEffect.h"
#include "game/utils/TaskExtensions.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/Template.h"
#include "host/task/Scheduler.h"
#include "host/ui/RectTransform.h"

namespace Ironvale::UI {

HOST_REGISTER_COMPONENT(LevelScene, "LevelScene");

Host::Ref<LevelScene> LevelScene::instance_;

using Manager::Audio;
using Manager::PendingServices;

namespace {

// A free function that takes the loader by value: the task's own frame keeps the loader alive and
// needs nothing from the scene being replaced.
Host::Task<void> LoadBattle(std::shared_ptr<Manager::SceneLoader> loader) {
    co_await loader->LoadScene<LevelScene>("LevelScene");
}

constexpr int32_t kLastLevel = 120;
// The pan speed of the arrow keys, in world units per second.
constexpr float kKeyPanSpeed = 12.0f;

// An entry's place is its code: 1 is Miner at index 0, 10 is Werewolf at index 9. CodeOf searches
// this same table, so the two directions agree; a new entry needs the bound of 10 raised in both.
EntityType ConvertCode(int32_t code) {
    // The train buttons' unit codes 1..10.
    static const EntityType table[] = {EntityType::Miner,    EntityType::Sword,    EntityType::Archer, EntityType::Spear,
                                       EntityType::Wizard,   EntityType::Giant,    EntityType::Catapult,
                                       EntityType::Minotaur, EntityType::Troll,    EntityType::Werewolf};
    if (code < 1 || code > 10) return EntityType::Unknown;
    return table[code - 1];
}

// These types are exempt from the population cap in OnCreateButtonClicked.
bool IsMercenary(EntityType type) {
    return type == EntityType::Minotaur || type == EntityType::Troll || type == EntityType::Werewolf;
}

// The answer 0 means that no train button code exists, as for Statue; BindButtons leaves such a
// button without handlers.
int32_t CodeOf(EntityType type) {
    for (int32_t code = 1; code <= 10; ++code)
        if (ConvertCode(code) == type) return code;
    return 0;
}

}  // namespace

void LevelScene::Reflect(Host::Fields<LevelScene>& f) {
    f.Field("BackgroundLayers", &LevelScene::BackgroundLayers)
        .Field("minScrollX", &LevelScene::minScrollX)
        .Field("creatingBonus", &LevelScene::creatingBonus)
        .Field("HightLights", &LevelScene::HightLights)
        .Field("goldBar", &LevelScene::goldBar)
        .Field("soldierCount", &LevelScene::soldierCount)
        .Field("gemBar", &LevelScene::gemBar)
        .Field("canvasDialog", &LevelScene::canvasDialog)
        .Field("blinkBlood", &LevelScene::blinkBlood)
        .Field("myCamera", &LevelScene::myCamera)
        .Field("m_CreateButtons", &LevelScene::m_CreateButtons)
        .Field("m_CreateButtonsBasic", &LevelScene::m_CreateButtonsBasic)
        .Field("m_CreateButtonsRoman", &LevelScene::m_CreateButtonsRoman)
        .Field("m_CreateButtonsViking", &LevelScene::m_CreateButtonsViking)
        .Field("m_CreateButtonsJapan", &LevelScene::m_CreateButtonsJapan)
        .Field("m_CreateButtonsEgypt", &LevelScene::m_CreateButtonsEgypt)
        .Field("m_CreateButtonsMongolia", &LevelScene::m_CreateButtonsMongolia)
        .Field("m_GameplayBanner", &LevelScene::m_GameplayBanner)
        .Field("m_Blocker", &LevelScene::m_Blocker)
        .Field("panTarget", &LevelScene::panTarget)
        .Field("retreatButton", &LevelScene::retreatButton)
        .Field("defenseButton", &LevelScene::defenseButton)
        .Field("attackButton", &LevelScene::attackButton)
        .Field("pauseButton", &LevelScene::pauseButton);
}

// Returned by reference so that the caller can assign it. It is read in Awake, so it has to be set
// before the scene is created.
std::function<std::shared_ptr<IBattleDialogs>()>& LevelScene::DialogsFactory() {
    static std::function<std::shared_ptr<IBattleDialogs>()> factory;
    return factory;
}

std::function<double()>& LevelScene::BattleClock() {
    static std::function<double()> clock;
    return clock;
}

// Without a replacement clock this is the steady clock, which a change of the system time does not
// move. Its starting point is arbitrary, so only differences between two readings mean anything.
double LevelScene::Now() {
    if (BattleClock()) return BattleClock()();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void LevelScene::Awake() {
    instance_ = Host::Ref<LevelScene>(this);
    audio_ = PendingServices::TryResolve<Manager::AudioManager>();
    // Dialogs that are already set win, then the factory, then the defaults, which also step in
    // when the factory returns null. The rest of the class uses dialogs_ without a null test and
    // relies on this.
    if (!dialogs_ && DialogsFactory()) dialogs_ = DialogsFactory()();
    if (!dialogs_) dialogs_ = std::make_shared<DefaultBattleDialogs>();
    BindButtons();
    // A boss's death (the last statue of a boss level) blocks the HUD while it falls.
    if (auto* services = dynamic_cast<Manager::ShellBattleServices*>(&Engine::Manager::IBattleServices::Current())) {
        Host::Ref<LevelScene> self(this);
        services->onStatueDestroy = [self] { if (self) self->OnStatueDestroy(); };
    }
}

void LevelScene::BindButtons() {
    Host::Ref<LevelScene> self(this);
    auto bind = [&](Host::UI::Button* b, void (LevelScene::*handler)()) {
        if (b) b->onClick.Subscribe(self, [self, handler] { if (self) (self.Get()->*handler)(); });
    };
    bind(retreatButton.Get(), &LevelScene::OnRetreatButtonClicked);
    bind(defenseButton.Get(), &LevelScene::OnDefenseButtonClicked);
    bind(attackButton.Get(), &LevelScene::OnAttackButtonClicked);
    bind(pauseButton.Get(), &LevelScene::OnPauseButtonClicked);
    // Goes over m_CreateButtons, not the per-empire lists. A button that stands only in an
    // empire's list gets no handler here and is not hidden by SetMenuSoldier.
    for (auto& ref : m_CreateButtons) {
        auto* b = ref.Get();
        if (!b) continue;
        int32_t code = CodeOf(b->EntityType());
        if (code == 0) continue;
        if (auto* press = b->button.Get())
            press->onClick.Subscribe(self, [self, code] { if (self) self->OnCreateButtonClicked(code); });
        if (auto* cancel = b->cancelButton.Get())
            cancel->onClick.Subscribe(self, [self, code] { if (self) self->OnCancelCreateButtonClicked(code); });
        b->HideCancelButton();
        b->UpdateCurrentEntityOnScene(0);
    }
}

// Start cannot wait, so the task is let go and goes on over the next frames; Update stays idle
// until it sets Initialized.
void LevelScene::Start() { Utils::TaskExtensions::Forget(InitAtStart()); }

Host::Task<void> LevelScene::InitAtStart() {
    Host::Ref<LevelScene> self(this);
    // The result's elapsedSeconds counts from here, so loading and pauses are part of it.
    startSeconds_ = Now();
    InitGembar();
    bool ready = false;
    try {
        co_await LoadLevel();
        // The scene may have been destroyed during the wait. Nothing of this object may be touched
        // before the test, and the same holds after each wait below.
        if (!self) co_return;
        co_await SetUpSceneCallBack();
        if (!self) co_return;
        ready = true;
    } catch (const std::exception& error) {
        // Exceptions from LoadLevel, such as a missing template, end here. ready stays false and
        // the code below returns to the menu.
        Host::Log::Errorf("[LevelScene] the battle could not start: {}; back to the menu", error.what());
    }
    if (!ready) {
        // A battle that cannot start must not leave the player under the loading overlay.
        GoToMainMenu();
        co_return;
    }
    LoadBackground();
    levelView_->InitReforcementButton(dialogs_->ReinforcementOffer(), dialogs_->AdSoldiersOffer());
    levelView_->InitAdsSoldierButton(dialogs_->AdSoldiersOffer());
    auto loader = PendingServices::TryResolve<Manager::SceneLoader>();
    // With an overlay the begin dialog waits until it has gone; without one it opens at once.
    if (auto* overlay = loader ? loader->Loading() : nullptr)
        overlay->Hide([self] { if (self) self->OnShowDialogBeginGame(); });
    else
        OnShowDialogBeginGame();
    if (auto store = PendingServices::TryResolve<Manager::LevelStoreManager>()) store->StartGame();
    // Set only after the view, the buttons and the offers are in place, because Update starts
    // stepping the battle as soon as it sees this.
    Initialized = true;
    Host::Time::SetTargetFrameRate(60);
}

void LevelScene::InitGembar() {
    auto* bar = gemBar.Get();
    if (!bar) return;
    Host::Ref<LevelScene> self(this);
    bar->SetOnGemsClicked([self] {
        if (self && !self->completed_) self->dialogs_->ShowGemShop(*self.Get());
    });
    bar->SetOnCoinsClicked([self] {
        if (self && !self->completed_) self->dialogs_->ShowCoinShop(*self.Get());
    });
    auto wallet = PendingServices::TryResolve<Manager::StoreManager>();
    if (!wallet) return;
    // The opening amounts are written directly, before the bar subscribes to the wallet, so the
    // bar counts only for later changes.
    bar->SetGems(wallet->Gems());
    bar->SetCoins(wallet->Coins());
    // OnDestroy clears these same four slots; a slot added here must be added there.
    for (auto d : {Manager::StoreDialog::DialogGems, Manager::StoreDialog::DialogCoins,
                   Manager::StoreDialog::DialogBooster, Manager::StoreDialog::DialogUpgrade})
        bar->SetOnGemsCoinsChanged(d);
}

void LevelScene::SetGameplayBannerActive(bool active) {
    if (auto* banner = m_GameplayBanner.Get()) banner->gameObject()->SetActive(active);
}

// Chooses the level and its mode, loads the template for the mode and places its LevelView at the
// left edge of the view. The waits for the next frame spread the work over several frames. Errors
// that leave no playable level are thrown to InitAtStart.
Host::Task<void> LevelScene::LoadLevel() {
    Host::Ref<LevelScene> self(this);
    Engine::Strategy::Level::LevelModeConfig modes;
    if (auto config = PendingServices::TryResolve<Manager::ConfigManager>())
        modes = Engine::Strategy::LoadTable(*config, "level_mode", "Configs/level_mode",
                                            &Engine::Strategy::Level::LevelModeConfig::Read);
    auto store = PendingServices::TryResolve<Manager::LevelStoreManager>();
    level = store ? store->GetLastLevel() : 1;
    lowLevel = store ? store->LowLevel() : 25;
    // The clamp must come before the mode lookup, which uses the corrected number: 125 is played
    // as 120, 0 as 1.
    if (level < 1 || level > kLastLevel) {
        int32_t given = level;
        level = std::clamp(level, 1, kLastLevel);
        Host::Log::Errorf("[LevelScene] level {} is outside 1..{}; playing level {}", given, kLastLevel, level);
    }
    levelMode = modes.GetLevelMode(level);
    // The trial replaces both values after the lookup, so the stored level and the mode table have
    // no say in it.
    if (Record::IsTrial()) {
        levelMode = LevelMode::Defense;
        level = 30;
    }
    std::string path = levelMode == LevelMode::Defense ? "Prefabs/Levels/LevelDefense"
                       : levelMode == LevelMode::Boss  ? "Prefabs/Levels/LevelBoss"
                                                       : "Prefabs/Levels/Level";
    co_await Host::NextFrame();
    if (!self) co_return;
    auto tpl = Host::Resources::LoadTemplate(path);
    // Only the Defense and Boss templates have something to fall back to. The mode itself stays,
    // so such a battle keeps its rules on the plain level.
    if (!tpl && path != "Prefabs/Levels/Level") {
        Host::Log::Errorf("[LevelScene] no level template '{}'; playing on 'Prefabs/Levels/Level'", path);
        tpl = Host::Resources::LoadTemplate("Prefabs/Levels/Level");
    }
    if (!tpl) throw std::runtime_error("no level template '" + path + "'");
    co_await Host::NextFrame();
    if (!self) co_return;
    Host::GameObject* go = Host::Instantiate(*tpl, transform());
    auto* view = go->GetComponent<LevelView>();
    if (!view) {
        // The instance is already a child of this scene and would stay there after the throw.
        Host::Destroy(go);
        throw std::runtime_error("the level template '" + path + "' has no LevelView on its root");
    }
    levelView_ = Host::Ref<LevelView>(view);
    co_await Host::NextFrame();
    if (!self || !levelView_) co_return;
    // Viewport (0, 0) is the lower left corner of the view. A corner at y -5 puts the level at y
    // -3.5; without a camera it stands at (0, 1.5).
    Host::Vector2 corner{0, 0};
    if (auto* camera = myCamera.Get()) corner = camera->ViewportToWorldPoint({0, 0});
    levelView_->transform()->SetPosition({corner.x, corner.y + 1.5f, 0});
}

// Defined here, where GameplayStatistical, owned through statistics_, is a complete type.
LevelScene::~LevelScene() = default;

// Builds the callbacks through which the battle reports back, then waits for the view to
// initialize. The steps after the wait need the initialized view for the soldier cap and the level
// length.
Host::Task<void> LevelScene::SetUpSceneCallBack() {
    Host::Ref<LevelScene> self(this);
    statistics_ = std::make_unique<Services::GameplayStatistical>();
    if (auto* count = soldierCount.Get()) count->SetAmount(0);
    SceneCallback callbacks;
    callbacks.GoldCallback = [self](int32_t gold) {
        if (self && self->goldBar) self->goldBar->SetAmount(gold);
    };
    callbacks.GoldNotEnoughCallback = [self] {
        if (self && self->goldBar) self->goldBar->AlarmNotEnough();
    };
    callbacks.OnLevelCompleted = [self](bool win) {
        if (self) self->OnLevelCompleted(win);
    };
    callbacks.ShowDialogReinforcements = [self] {
        if (self) self->dialogs_->ShowReinforcement(*self.Get());
    };
    callbacks.BoosterProcess = [self](BoosterType t, float v) {
        if (self) self->dialogs_->UpdateBoosterProcess(static_cast<int32_t>(t), v);
    };
    callbacks.ChangeMusic = [self](ControlCommand a, ControlCommand e, bool boss) {
        if (self) self->ChangeMusic(a, e, boss);
    };
    callbacks.AlarmFull = [self] {
        if (self && self->soldierCount) self->soldierCount->AlarmFull();
    };
    callbacks.DoDefense = [self] {
        // Goes through the button's handler, so the tap sound and the highlight match an order
        // given by hand.
        if (self) self->OnDefenseButtonClicked();
    };
    callbacks.BlinkBlood = [self] {
        if (self) self->BlinkBlood();
    };
    SoldierCountCallback population;
    population.IsFull = [self] {
        auto* c = self ? self->soldierCount.Get() : nullptr;
        // Without the counter widget the population never counts as full here.
        return c && c->Amount() >= c->MaxSoldier();
    };
    population.SetCount = [self](int32_t n) {
        if (self && self->soldierCount) self->soldierCount->SetAmount(n);
    };
    auto buttons = CreateButtons();
    co_await levelView_->Initialize(level, levelMode, buttons, creatingBonus.Get(), std::move(callbacks),
                                    std::move(population));
    if (!self || !levelView_) co_return;
    if (auto* count = soldierCount.Get()) {
        count->SetMaxSoldier(Record::IsTrial() ? 30 : levelView_->MaxSoldier());
        count->UpdateDisplay();
    }
    SetMaxScrollX();
    // Must come before the layout, which gives places only to the buttons that are active.
    SetMenuSoldier();
    LayOutTrainButtons();
}

// Puts the active train buttons in one row from the left and shrinks them together when they do
// not fit. Six buttons 100 wide need 6 * 108 - 8 = 640. In a parent 356 wide the room is 320, so
// the scale is 0.5 and the first two centres stand at x 43 and 97.
void LevelScene::LayOutTrainButtons() {
    // Hidden kinds leave no gaps; the row keeps this margin to the screen's edges.
    constexpr float kMargin = 18, kGap = 8, kBottom = 16;
    std::vector<Host::UI::RectTransform*> row;
    for (CreateButton* b : CreateButtons())
        if (b->gameObject()->activeSelf())
            if (auto* rt = dynamic_cast<Host::UI::RectTransform*>(b->transform())) row.push_back(rt);
    if (row.empty()) return;
    auto* parent = dynamic_cast<Host::UI::RectTransform*>(row.front()->parent());
    if (auto* canvas = row.front()->GetComponentInParent<Host::UI::Canvas>()) {
        // Brings the canvas up to date first, since its width and the parent's rectangle are read
        // right after.
        canvas->UpdateLayout();
        laidOutWidth_ = canvas->size().x;
    }
    // The first button's size stands for the whole row, so the buttons are taken to be equally
    // large.
    const Host::Vector2 size = row.front()->sizeDelta();
    const float needed = row.size() * (size.x + kGap) - kGap;
    const float room = parent ? parent->rect().width - 2 * kMargin : needed;
    // Never above 1, so a wide screen does not enlarge the buttons. A parent too narrow to leave
    // any room keeps the scale at 1 instead of a zero or negative one.
    const float scale = room > 0 && needed > room ? room / needed : 1.0f;
    for (size_t i = 0; i < row.size(); ++i) {
        Host::UI::RectTransform* rt = row[i];
        // Anchored to the parent's lower left corner with the pivot in the centre, which is why
        // the position below adds half a button to the margin.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetLocalScale({scale, scale, 1});
        rt->SetAnchoredPosition({kMargin + scale * (size.x / 2 + i * (size.x + kGap)), kBottom + scale * size.y / 2});
    }
}

void LevelScene::SetMaxScrollX() {
    float aspect = 16.0f / 9.0f, size = 5;
    if (auto* camera = myCamera.Get()) {
        aspect = camera->aspect();
        size = camera->orthographicSize;
    }
    // The farthest camera position: the level's length less half the view's width and one unit. At
    // 16:9 and size 5 half the view is 8.89, so a length of 40 gives 30.11. A level shorter than
    // the view falls back to minScrollX, which leaves nothing to scroll.
    maxScrollX_ = levelView_->GetLevelLength() + (aspect * -2 * size) * 0.5f - 1;
    if (maxScrollX_ < minScrollX) maxScrollX_ = minScrollX;
}

void LevelScene::LoadBackground() {
    int32_t index = 1;
    if (auto store = PendingServices::TryResolve<Manager::LevelStoreManager>()) index = store->GetBackgroundIndex();
    LoadBackgroundLayers(index);
}

// Each layer goes under the parent of the same position in BackgroundLayers; index 3 makes the
// first path "Prefabs/Background/Layer1/near3". A missing template or parent costs that layer
// alone.
void LevelScene::LoadBackgroundLayers(int32_t index) {
    static const char* const layers[] = {"Layer1/near", "Layer2/far", "Layer3/faraway", "Layer4/farfaraway"};
    for (size_t i = 0; i < 4; ++i) {
        std::string path = std::string("Prefabs/Background/") + layers[i] + std::to_string(index);
        auto* parent = i < BackgroundLayers.size() ? BackgroundLayers[i].Get() : nullptr;
        // Probed first: a missing layer is one line, not the loader's and ours.
        bool exists = std::filesystem::exists(Host::Resources::FilePath(path, ".json"));
        auto tpl = exists ? Host::Resources::LoadTemplate(path) : nullptr;
        if (!tpl || !parent) {
            Host::Log::Errorf("[LevelScene] no background layer '{}'; the battle goes on without it", path);
            continue;
        }
        Host::Instantiate(*tpl, parent->transform());
    }
}

// Picks the list of the current empire, with the basic one when no other matches, and drops empty
// references. The list is built anew on each call and includes buttons that are hidden.
std::vector<CreateButton*> LevelScene::CreateButtons() const {
    const std::vector<Host::Ref<CreateButton>>* set = &m_CreateButtonsBasic;
    if (Record::IsRoman()) set = &m_CreateButtonsRoman;
    else if (Record::IsViking()) set = &m_CreateButtonsViking;
    else if (Record::IsJapan()) set = &m_CreateButtonsJapan;
    else if (Record::IsEgypt()) set = &m_CreateButtonsEgypt;
    else if (Record::IsMongolia()) set = &m_CreateButtonsMongolia;
    std::vector<CreateButton*> out;
    for (const auto& b : *set)
        if (b) out.push_back(b.Get());
    return out;
}

void LevelScene::SetMenuSoldier() {
    // Hides the buttons of the other empires as well; the loop below then shows only those of the
    // current one.
    for (auto& b : m_CreateButtons)
        if (b) b->gameObject()->SetActive(false);
    auto store = PendingServices::TryResolve<Manager::LevelStoreManager>();
    int32_t last = store ? store->GetLastLevel() : level;
    std::string mercenary;
    if (auto* mercenaries = MercenaryManager::Instance()) mercenary = mercenaries->SelectedMercenary();
    for (CreateButton* b : CreateButtons()) {
        std::string id = b->ButtonId();
        // The trial shows each kind except the three mercenaries. Otherwise a button shows if its
        // soldier is unlocked, or if it is the selected mercenary and the stored level is at least
        // 10.
        bool show;
        if (Record::IsTrial())
            show = id != "minotaur" && id != "troll" && id != "werewolf";
        else
            show = Module::Empire().IsSoldierUnlocked(id) || (!mercenary.empty() && id == mercenary && last > 9);
        b->gameObject()->SetActive(show);
    }
}

void LevelScene::Update() {
    if (!Initialized) return;
    // A resized window lays the row out again.
    if (auto* hud = pauseButton ? pauseButton->GetComponentInParent<Host::UI::Canvas>() : nullptr)
        if (hud->size().x != laidOutWidth_) {
            // Stored before the call because LayOutTrainButtons returns early on an empty row
            // without noting the width, and the comparison would then fail again every frame.
            laidOutWidth_ = hud->size().x;
            LayOutTrainButtons();
        }
    // Comes after the layout check, so a window resized during a pause still gets its row in
    // order.
    if (Paused || !levelView_) return;
    levelView_->Step(Host::Time::DeltaTime());
    // Left and right held together cancel out.
    float dx = 0;
    if (Host::Input::GetKey(Host::Input::Key::Left) || Host::Input::GetKey(Host::Input::KeyForChar('a'))) dx -= 1;
    if (Host::Input::GetKey(Host::Input::Key::Right) || Host::Input::GetKey(Host::Input::KeyForChar('d'))) dx += 1;
    // Unscaled time keeps the pan speed the same at any time scale, unlike the step above: at 60
    // frames per second a held key moves 0.2 units a frame.
    Pan(dx * kKeyPanSpeed * Host::Time::UnscaledDeltaTime());
}

void LevelScene::Pan(float dx) {
    auto* target = panTarget.Get();
    if (!target) return;
    Host::Vector3 p = target->position();
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined.
    p.x = std::clamp(p.x + dx, minScrollX, std::max(minScrollX, maxScrollX_));
    target->SetPosition(p);
}

// Orders a unit if the population allows it. With a cap of 20 and 20 soldiers a Sword is refused
// with a sound and the full alarm, while a Troll still goes through. In the trial the cap is the
// counter's own, which SetUpSceneCallBack set to 30.
void LevelScene::OnCreateButtonClicked(int32_t code) {
    if (!levelView_ || !levelView_->Initialized()) return;
    EntityType type = ConvertCode(code);
    if (type == EntityType::Unknown) return;
    auto* count = soldierCount.Get();
    int32_t cap = Record::IsTrial() && count ? count->MaxSoldier() : levelView_->MaxSoldier();
    int32_t amount = count ? count->Amount() : levelView_->SoldierCount;
    if (amount < cap || IsMercenary(type)) {
        levelView_->CreateNewCreator(type, FactionType::Ally, "class_buy_done");
        return;
    }
    if (audio_) audio_->PlaySound(Audio::BuyWrong);
    if (count) count->AlarmFull();
}

void LevelScene::OnCancelCreateButtonClicked(int32_t code) {
    if (audio_) audio_->PlaySound(Audio::Tap);
    EntityType type = ConvertCode(code);
    if (levelView_ && type != EntityType::Unknown) levelView_->CancelCreateNewCreator(type);
}

// Lights the entry at the index and turns the others off. The order handlers fix the meaning: 0
// retreat, 1 defense, 2 attack.
void LevelScene::ShowHighlight(int index) {
    for (size_t i = 0; i < HightLights.size(); ++i)
        if (auto* h = HightLights[i].Get()) h->gameObject()->SetActive(static_cast<int>(i) == index);
}

void LevelScene::OnRetreatButtonClicked() {
    if (audio_) audio_->PlaySound(Audio::Tap);
    if (levelView_) levelView_->Retreat();
    ShowHighlight(0);
}

void LevelScene::OnDefenseButtonClicked() {
    if (audio_) audio_->PlaySound(Audio::Tap);
    if (levelView_) levelView_->Defense();
    ShowHighlight(1);
}

void LevelScene::OnAttackButtonClicked() {
    if (audio_) audio_->PlaySound(Audio::Tap);
    if (levelView_) levelView_->Attack();
    ShowHighlight(2);
}

void LevelScene::OnEnemyCreate(int32_t code) {
    if (levelView_) levelView_->CreateNewEnemyCreator(ConvertCode(code));
}
// The enemy's orders go straight to the view, without the tap sound and the highlight of the
// player's own.
void LevelScene::OnEnemyRetreatButtonClicked() {
    if (levelView_) levelView_->EnemyRetreat();
}
void LevelScene::OnEnemyDefenseButtonClicked() {
    if (levelView_) levelView_->EnemyDefense();
}
void LevelScene::OnEnemyAttackButtonClicked() {
    if (levelView_) levelView_->EnemyAttack();
}

// The first match wins: a boss, then an attack by either side, then a defense level, then the
// standard track. An attack on a defense level therefore plays the attack music.
void LevelScene::ChangeMusic(ControlCommand ally, ControlCommand enemy, bool hasBoss) {
    Audio music = Audio::PlayingDual;
    if (hasBoss)
        music = Audio::PlayingReforce;
    else if (ally == ControlCommand::Attack || enemy == ControlCommand::Attack)
        music = Audio::PlayingAttack;
    else if (levelMode == LevelMode::Defense)
        music = Audio::PlayingDefense;
    music_ = music;
    if (audio_) audio_->ChangeMusic(music);
}

void LevelScene::OnShowDialogBeginGame() {
    music_ = levelMode == LevelMode::Defense ? Audio::PlayingDefense : Audio::PlayingDual;
    if (audio_) audio_->ChangeMusic(music_);
    std::string title = "dual_mode", description = "destroy_enemy_statue";
    if (levelMode == LevelMode::Defense) {
        title = "defense_mode";
        description = "survive_attack";
    } else if (levelMode == LevelMode::Boss) {
        title = "boss_mode";
        description = "destroy_statue_boss";
    }
    Host::Ref<LevelScene> self(this);
    // The banner object is switched on only when the dialog reports the start, so no banner is
    // requested through it while the dialog is open, provided the template leaves it off.
    dialogs_->ShowBegin(*this, title, description, [self] { if (self) self->SetGameplayBannerActive(true); });
}

void LevelScene::BlinkBlood() {
    auto* effect = blinkBlood.Get();
    if (!effect) return;
    auto config = PendingServices::TryResolve<Manager::ConfigManager>();
    // The blink runs only if the config holds the value 1; without a config service it stays off.
    if (config && config->GetIntFromKeyConfig("function_config", "blood_effect") == 1) effect->StartBlink(2.4f);
}

void LevelScene::OnBoosterClicked(BoosterType type) {
    if (levelView_) levelView_->ApplyBooster(type);
}

void LevelScene::OnPauseButtonClicked() {
    if (completed_) return;
    if (audio_) audio_->PlaySound(Audio::Tap);
    // Set before the dialog opens because resume may run inside the call, as it does in
    // DefaultBattleDialogs. Set afterwards, it would leave the battle paused with nobody left to
    // resume it.
    Paused = true;
    Host::Ref<LevelScene> self(this);
    dialogs_->ShowPause(
        *this, [self] { if (self) self->OnResume(); }, [self] { if (self) self->OnRestart(); },
        [self] { if (self) self->OnQuit(); });
}

void LevelScene::OnRestart() {
    auto wallet = PendingServices::TryResolve<Manager::StoreManager>();
    auto store = PendingServices::TryResolve<Manager::LevelStoreManager>();
    Host::Ref<LevelScene> self(this);
    // Only checks the price; GoToLevelScene takes the coins. A missing service is handled like a
    // lack of coins.
    if (!wallet || !store || wallet->Coins() < store->GetLevelCost()) {
        // The pause dialog is gone by now: the battle goes on once the notice closes.
        dialogs_->ShowNotEnough(*this, "not_enough_coins", [self] { if (self) self->OnResume(); });
        return;
    }
    auto loader = PendingServices::TryResolve<Manager::SceneLoader>();
    if (auto* overlay = loader ? loader->Loading() : nullptr)
        overlay->Show([self] { if (self) self->GoToLevelScene(); });
    else
        GoToLevelScene();
}

void LevelScene::GoToLevelScene() {
    // The time scale is global and outlives the scene, so a slowed or stopped clock would carry
    // over into the next battle.
    Host::Time::SetTimeScale(1);
    auto wallet = PendingServices::TryResolve<Manager::StoreManager>();
    auto store = PendingServices::TryResolve<Manager::LevelStoreManager>();
    auto loader = PendingServices::TryResolve<Manager::SceneLoader>();
    if (!wallet || !store || !loader || wallet->Coins() < store->GetLevelCost()) {
        // The coins ran short while the overlay went up: take it down again and say so, the
        // battle goes on when the notice closes.
        Host::Ref<LevelScene> self(this);
        // Passed to the overlay's Hide, so that the notice opens once the overlay has gone.
        auto resume = [self] {
            if (self) self->dialogs_->ShowNotEnough(*self.Get(), "not_enough_coins", [self] {
                if (self) self->OnResume();
            });
        };
        if (auto* overlay = loader ? loader->Loading() : nullptr)
            overlay->Hide(resume);
        else
            resume();
        return;
    }
    // Tested before the payment, so a second call cannot charge twice: 500 coins at a cost of 100
    // become 400 once.
    if (leaving_) return;
    leaving_ = true;
    wallet->SetCoins(wallet->Coins() - store->GetLevelCost());
    Utils::TaskExtensions::Forget(LoadBattle(loader));
}

void LevelScene::OnQuit() {
    Paused = true;
    // Destroying the banner's object runs GameplayBanner::OnDisable, which hides the ad before the
    // menu loads.
    if (auto* banner = m_GameplayBanner.Get()) Host::Destroy(banner->gameObject());
    GoToMainMenu();
}

void LevelScene::GoToMainMenu() {
    if (leaving_) return;
    leaving_ = true;
    // Trial mode and empire are kept in Record, outside the scene, and would otherwise still apply
    // to the next battle.
    Record::SetIsTrial(false);
    Record::ResetEmpire();
    Host::Time::SetTimeScale(1);
    Utils::TaskExtensions::Forget(MainMenu::LoadAndShow(true, false));
}

void LevelScene::OnLevelCompleted(bool win) {
    if (completed_) return;
    // Stops Update from stepping the battle while the result is worked out and shown.
    Paused = true;
    ShowDialogLevelComplete(win);
}

// Settles the battle once. The trial leaves early, before coins, store, statistics and difficulty
// are touched. A normal battle clears the bonuses, pays the coins, records the win or defeat and
// then hands result_ to the dialog, whose end leads to the menu.
void LevelScene::ShowDialogLevelComplete(bool win) {
    if (completed_) return;
    completed_ = true;
    result_.win = win;
    result_.level = level;
    result_.elapsedSeconds = std::max(0.0, Now() - startSeconds_);
    Host::Log::Infof("[LevelScene] level {} {}", level, win ? "won" : "lost");
    if (Record::IsTrial()) {
        Record::SetIsTrial(false);
        Record::ResetEmpire();
        // Makes any later GoToMainMenu or GoToLevelScene return, since the menu is already on its
        // way.
        leaving_ = true;
        Utils::TaskExtensions::Forget(MainMenu::LoadAndShow(true, true));
        return;
    }
    if (auto bonus = PendingServices::TryResolve<Manager::BonusManager>()) {
        // The bonuses live in a service that outlasts the scene; left set, they would count in the
        // next battle too.
        bonus->SetBonusDamage(0);
        bonus->SetBonusGiant(0);
        bonus->SetBonusHealer(0);
    }
    auto store = PendingServices::TryResolve<Manager::LevelStoreManager>();
    if (store) store->EndGame();
    // Asked for after a defeat as well, so the store decides what a lost battle pays. Without a
    // store the result shows 0 coins.
    int32_t coins = store ? store->GetBonusCoins(win) : 0;
    if (coins > 0) {
        if (auto wallet = PendingServices::TryResolve<Manager::StoreManager>()) wallet->SetCoins(wallet->Coins() + coins);
        Manager::AnalyticsController::GetInstance().TrackEventSoftCurrency(
            "scene_playing", std::to_string(Utils::Time::Instance().Milliseconds()), "sink_free", "source_coin", coins,
            "complete_level_soft_currency");
    }
    result_.coins = coins;
    if (auto* offer = dialogs_->ReinforcementOffer()) offer->Hide();
    auto difficulty = PendingServices::TryResolve<Manager::GameDifficultManager>();
    if (win) {
        // Read before FinishLevel, which may move the stored level, so the tests for 1 and 2 see
        // the level as it was during the battle.
        int32_t last = store ? store->GetLastLevel() : level;
        if (last == 2) Module::Tracking().TrackConversionCompleteLevel2();
        if (last == 1) Module::Tracking().TrackConversionCompleteLevel1();
        if (statistics_) statistics_->OnGameOver("scene_playing", "play_completed");
        if (store) store->FinishLevel(level);
        if (audio_) audio_->PlaySound(Audio::PopupWin);
        if (difficulty) difficulty->OnVictory();
    } else {
        if (statistics_) statistics_->OnGameOver("scene_playing", "play_fail");
        if (audio_) audio_->PlaySound(Audio::PopupDefeated);
        if (difficulty) difficulty->OnDefeated();
    }
    Host::Ref<LevelScene> self(this);
    dialogs_->ShowLevelComplete(*this, result_, [self] { if (self) self->GoToMainMenu(); });
}

void LevelScene::OnStatueDestroy() {
    if (auto* blocker = m_Blocker.Get()) {
        blocker->SetActive(true);
        // As the last sibling the blocker lies over the other widgets of its parent and catches
        // their presses.
        blocker->transform()->SetAsLastSibling();
    }
}

void LevelScene::OnDestroy() {
    // The next scene's Awake may already have run and put itself here; only the scene that still
    // holds the place clears it.
    if (instance_.Get() == this) instance_ = {};
    if (auto* services = dynamic_cast<Manager::ShellBattleServices*>(&Engine::Manager::IBattleServices::Current()))
        services->onStatueDestroy = nullptr;
    // Takes the bar's callbacks out of the wallet service, which lives on after the scene.
    if (auto* bar = gemBar.Get())
        for (auto d : {Manager::StoreDialog::DialogGems, Manager::StoreDialog::DialogCoins,
                       Manager::StoreDialog::DialogBooster, Manager::StoreDialog::DialogUpgrade})
            bar->RemoveOnGemsCoinsChanged(d);
}

// The dialogs as the battle has them without the dialog screens.
void DefaultBattleDialogs::ShowBegin(LevelScene&, const std::string&, const std::string&, std::function<void()> start) {
    // No dialog opens, so the start is reported at once and the battle goes on.
    if (start) start();
}

void DefaultBattleDialogs::ShowPause(LevelScene&, std::function<void()> resume, std::function<void()>,
                                     std::function<void()>) {
    // Resumes inside the call, so a press on pause has no lasting effect with these dialogs;
    // restart and quit are ignored.
    if (resume) resume();
}

void DefaultBattleDialogs::ShowReinforcement(LevelScene&) {}

void DefaultBattleDialogs::ShowNotEnough(LevelScene&, const std::string& key, std::function<void()> closed) {
    Host::Log::Infof("[LevelScene] {}", key);
    // Reports the notice as closed at once, so the battle that asked for it resumes.
    if (closed) closed();
}

void DefaultBattleDialogs::ShowLevelComplete(LevelScene&, const LevelResult& result, std::function<void()> next) {
    Host::Log::Infof("[LevelScene] result: level {} {}, {} coins", result.level, result.win ? "won" : "lost",
                     result.coins);
    // Moves on without waiting for a press; from ShowDialogLevelComplete this goes straight to the
    // menu.
    if (next) next();
}

}  // namespace Ironvale::UI
