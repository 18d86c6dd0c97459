#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/entities/EntityType.h"
#include "game/dialog/Dialog.h"
#include "game/utils/TimeSpan.h"
#include "host/render/Sprite.h"
#include "host/scene/Fields.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

class UpgradeControl;

namespace Engine::Strategy::Skill {
class EntitySkill;
class ISkillManager;
}  // namespace Engine::Strategy::Skill
namespace Engine::UI {
class EntityUpgrade;
}
namespace Ironvale {
class DialogUpgradeLayout;
class UIUpgradeMercenary;
}  // namespace Ironvale
namespace Ironvale::UI {
class CreatorConfig;
class GemBar;
}  // namespace Ironvale::UI
namespace Ironvale::Manager {
class ConfigManager;
class IDialogCaching;
class IPreloadManager;
class LevelStoreManager;
class StoreManager;
class UpgradeManager;
}  // namespace Ironvale::Manager

namespace Ironvale::Dialog {

/// The unit upgrade screen of the selected empire: a row per unit type with four skill buttons
/// and the mercenary panel (from the empire's layout template), the selected skill's name,
/// description, next-level gain, level and price with Buy (a timed upgrade, UpgradeControl), the
/// unlock of locked soldiers for 5000 coins or a rewarded ad, the next level and its cost with
/// Play, the currency bar and the ways to the shops, the empire carousel and the mercenaries.
///
/// Levels of the minotaur, the troll and the werewolf are read and raised in the mercenary store,
/// all others in the regular store. A purchase is checked whole (coins, a free place in the queue,
/// the skill not upgrading and below its maximum) before anything is paid. Shown without pausing;
/// destroyed when hidden. Main thread only.
class DialogUpgrade : public Dialog<DialogUpgrade> {
public:
    using EntityType = Engine::Entities::EntityType;
    using TimeSpan = Utils::TimeSpan;
    using NotEnoughCallback = std::function<void(std::function<void()> followUp)>;

    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogUpgrade";
    static constexpr int32_t UnlockPrice = 5000;
    static constexpr const char* kCategory = "dialog_shop_upgrade";

    static void Reflect(Host::Fields<DialogUpgrade>& f);

    /// The price of the next level: the skill's price plus 500 per level it has (levels from the
    /// mercenary store for mercenaries, else from `upgradeManager`); the largest int for a skill
    /// the tables lack, which nothing can pay.
    static int32_t GetUpgradeCost(const Engine::Strategy::Skill::ISkillManager& skillManager,
                                  Manager::UpgradeManager& upgradeManager, EntityType entityType, int32_t index);
    /// The same for the selected skill.
    int32_t GetUpgradeCost();

    EntityType EntityChoice() const { return entityChoice; }
    int32_t SkillChoice() const { return skillChoice; }
    /// The store of the selected type.
    Manager::UpgradeManager* UpgradeManager() const;

    /// Selects a skill: the panel shows it and the timed-upgrade panels follow it.
    void OnSkillClicked(EntityType entityType, int32_t index, const Host::Render::SpriteRef& icon);
    /// The countdown of a running upgrade on its row (rows only).
    void ShowUpgradingSkill(EntityType entityType, int32_t skillIndex, TimeSpan timeSpan, bool isShow);
    /// A timed upgrade ended with display: the level rises (at most to the maximum) and the screen
    /// shows it.
    void OnUpgradeCompleted(EntityType entityType, int32_t skillIndex);

    void OnGemsButtonClicked();
    void OnCoinButtonClicked();
    void UpdateAllRedDot();
    void UpdateMercenaryRedDot();
    int32_t GetCurrentLevel(EntityType type, int32_t index);
    float GetTrainingTime(EntityType type, int32_t index);
    std::string GetDescription(const Engine::Strategy::Skill::EntitySkill& entitySkill, int32_t index);
    std::string GetBonus(const Engine::Strategy::Skill::EntitySkill& entitySkill, int32_t index);
    /// The name key of a unit type on this screen; the empty text (logged) for others.
    static std::string Convert(EntityType type);
    bool CanUnlock(Engine::UI::EntityUpgrade* entity);

    // Button handlers.
    void OnUpgradeButtonClicked();
    void OnPlayButtonClicked();
    void OnBackButtonClicked();
    void OnEmpireButtonClicked();
    void OnButtonUnlockSoldierClicked();
    void OnButtonUnlockSoldierByAdClicked();
    void OnLockedSoldierClicked(Engine::UI::EntityUpgrade* entity);
    void UpdateButtonUnlock();
    void OnChangeMercenary();

    void SetOnGoToPlay(std::function<void()> callback) { OnGoToPlayCallback = std::move(callback); }
    void SetOnNotEnough(NotEnoughCallback callback) { OnNotEnoughCallback = std::move(callback); }

    /// The rows and the mercenary panel of the instantiated layout.
    const std::vector<Host::Ref<Engine::UI::EntityUpgrade>>& Entities() const { return _entities; }
    UIUpgradeMercenary* Mercenary() const;
    DialogUpgradeLayout* Layout() const;
    ::UpgradeControl* Control() const;
    Engine::UI::EntityUpgrade* SelectedEntity() const;

    // Set in the template.
    Host::Ref<UI::GemBar> gemBar;
    Host::Ref<Host::UI::Text> skillTitle;
    Host::Ref<Host::UI::Image> skillIcon;
    Host::Ref<Host::UI::Text> skillDescription, skillDescriptionBonus, skillLevelText, skillPriceText;
    Host::Ref<Host::GameObject> SkillPrice, SkillMax;
    Host::Ref<Host::UI::Button> upgradeButton;
    Host::Ref<Host::Transform> entityLayoutContainer;
    Host::TemplateRef entityLayoutBase, entityLayoutRoman, entityLayoutViking, entityLayoutJapan, entityLayoutEgypt,
        entityLayoutMongolia;
    Host::Ref<Host::UI::Text> m_Level, m_PlayCost;
    Host::Ref<Host::GameObject> m_SoldierLayout;
    Host::Ref<Host::UI::Text> m_SoldierTitle, m_SoldierText;
    Host::Ref<Host::UI::Button> m_UnlockSoldier, m_UnlockSoldierByAd;
    Host::Ref<::UpgradeControl> upgradeControl;
    Host::Ref<Host::GameObject> m_SkipButton;
    Host::Ref<Host::UI::Button> playButton, backButton, empireButton;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void InstantiateLayout();
    void Init();
    void UpdateButtonUpgrade(bool canBuy);
    void OnSoldierUnlocked();
    // The rows of a type, or the mercenary panel when its type matches; null otherwise.
    Engine::UI::EntityUpgrade* RowOf(EntityType type) const;

    EntityType entityChoice = EntityType::Statue;
    int32_t skillChoice = 0;
    NotEnoughCallback OnNotEnoughCallback;
    std::function<void()> OnGoToPlayCallback;

    std::unique_ptr<Engine::Strategy::Skill::ISkillManager> skillManager;
    Host::Ref<DialogUpgradeLayout> _upgradeLayout;
    std::shared_ptr<Manager::UpgradeManager> upgradeManager;
    std::shared_ptr<Manager::StoreManager> storeManager;
    std::shared_ptr<Manager::LevelStoreManager> levelStoreManager;
    std::shared_ptr<Manager::IDialogCaching> _dialogCaching;
    std::shared_ptr<Manager::ConfigManager> _configManager;
    std::shared_ptr<Manager::IPreloadManager> _preloadManager;
    Host::Ref<Engine::UI::EntityUpgrade> m_SelectedEntity;
    std::shared_ptr<const UI::CreatorConfig> _creatorConfig;
    std::string _selectedEmpireName;
    std::vector<Host::Ref<Engine::UI::EntityUpgrade>> _entities;
    Host::Ref<UIUpgradeMercenary> _mercenary;
    int unlockedUiSubscription_ = -1, selectChangeSubscription_ = -1, coinSubscription_ = -1;
};

}  // namespace Ironvale::Dialog
