#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/dialog/Dialog.h"
#include "host/scene/Fields.h"
#include "host/task/Task.h"
#include "host/tween/Tween.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Ironvale::UI {
class GemBar;
}  // namespace Ironvale::UI
namespace Ironvale::Manager {
class IDialogCaching;
class IPreloadManager;
class SceneLoader;
}  // namespace Ironvale::Manager

namespace Ironvale {

/// One empire with a tab per empire: a free first choice while no empire is unlocked, an unlock
/// for 150 gems, a trial battle for a rewarded ad, and the choice of an unlocked empire.
///
/// With nothing unlocked the basic army's tab is hidden and the free choice is never the basic
/// army (which every player has): the dialog then opens on the empire it was given, or on roman
/// when that was the basic army, and the highlighted tab is the one Free unlocks. Every button
/// acts once per state: a second Unlock, Free or Trial press does nothing. Main thread only.
class DialogEmpire : public Dialog::Dialog<DialogEmpire> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogEmpire";
    static constexpr const char* kCategory = "dialog_empire";
    static constexpr int32_t kUnlockGems = 150;

    static void Reflect(Host::Fields<DialogEmpire>& f);

    /// Made by the dialog cache under `parent` for the current empire, or for `empire`; not shown.
    static Host::Task<Host::Ref<DialogEmpire>> Create(Host::Transform* parent);
    static Host::Task<Host::Ref<DialogEmpire>> Create(Host::Transform* parent, std::string empire);

    const std::string& SelectedEmpireName() const { return _selectedEmpireName; }
    void SetSelectedEmpireName(std::string empire) { _selectedEmpireName = std::move(empire); }

    void OnButtonBackClicked();
    void OnButtonFreeClicked();
    void OnButtonSelectClicked();
    void OnButtonUnlockClicked();
    void OnTryButtonClicked();
    void OnGemsButtonClicked();
    void OnCoinButtonClicked();

    Host::UI::Toggle* UpdateToggle(const std::string& empire);
    void UpdateUI();
    void UpdateTab(Host::UI::Toggle* toggle);
    void UpdateButton();
    void UnlockEmpire(const std::string& empire);
    void GetTryReward();
    void ShowNoVideoDialog(const std::string& text);

    // Set in the template.
    Host::Ref<Host::UI::Button> m_ButtonBack, m_ButtonFree, m_ButtonSelect, m_ButtonTrial, m_ButtonUnlock;
    Host::Ref<Host::Transform> m_LayoutEmpire;
    std::vector<Host::Ref<Host::UI::Toggle>> m_Toggles;
    Host::Ref<UI::GemBar> gemBar;

protected:
    void Awake() override;
    void Start() override;

private:
    void OnToggleClicked(bool value, Host::UI::Toggle* tab);

    std::shared_ptr<Manager::IDialogCaching> _dialogCaching;
    std::shared_ptr<Manager::IPreloadManager> _preloadManager;
    std::shared_ptr<Manager::SceneLoader> _sceneLoader;
    std::string _selectedEmpireName;
    bool trialStarted_ = false;
    bool shopOpening_ = false;
};

/// One card of the empire carousel.
class UIEmpireSelectionToggle : public Host::Component {
public:
    static void Reflect(Host::Fields<UIEmpireSelectionToggle>& f);

    bool Value() const;
    Host::UI::RectTransform* Background() const { return m_GraphicTransform.Get(); }
    const std::string& EmpireId() const { return m_Id; }

    void Init(std::function<void(Host::UI::RectTransform*)> onFocused) { _onFocused = std::move(onFocused); }
    void SetValue(bool value);
    void OnValueChanged(bool value);

    // Set in the template.
    /// The card's emblem: full colour while the card is on, dimmed while off.
    Host::Ref<Host::UI::Image> m_Graphic;
    Host::Ref<Host::UI::RectTransform> m_Layout, m_GraphicTransform, m_Transform;
    Host::Ref<Host::UI::Toggle> toggle;
    Host::Ref<Host::UI::Button> button;
    std::string m_Id;

protected:
    void Awake() override;

private:
    std::function<void(Host::UI::RectTransform*)> _onFocused;
};

/// The six empires side by side, snapping to one card at a time; a tap on a card opens that
/// empire's dialog, during which the carousel steps aside (it is kept, not destroyed).
class DialogEmpireSelection : public Dialog::Dialog<DialogEmpireSelection> {
public:
    static constexpr const char* TemplatePath = "Prefabs/Dialog/DialogEmpireSelection";
    static constexpr float MinX = -40.0f;
    static constexpr float ChildWidth = 502.0f;

    static void Reflect(Host::Fields<DialogEmpireSelection>& f);

    /// The content's x that shows child `index` of `siblings`, within the carousel's travel.
    static float CalcSnapTo(int index, int siblings);
    /// The child a release at content x `x` snaps to.
    static int DragTarget(float x, int siblings);

    void OnEmpireClicked(const std::string& empire);
    void OnButtonBackClicked();
    void OnBeginDrag();
    void OnEndDrag();
    void SnapScrollTo(Host::UI::RectTransform* targetChild);
    void ToggleCurrentEmpire();
    bool Scrolling() const { return scrolling_; }
    Host::UI::RectTransform* Content() const;
    UIEmpireSelectionToggle* Card(const std::string& empire) const;

    // Set in the template.
    Host::Ref<UIEmpireSelectionToggle> empireBaseToggle, empireRomanToggle, empireVikingToggle, empireJapanToggle,
        empireEgyptToggle, empireMongoliaToggle;
    Host::Ref<Host::UI::ScrollRect> scrollRect;
    Host::Ref<Host::UI::Image> frameImg;
    float scrollSpeed = 700;
    Host::Ref<Host::UI::Button> backButton;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StopScroll();
    std::vector<UIEmpireSelectionToggle*> Cards() const;

    std::shared_ptr<Manager::IDialogCaching> _dialogCaching;
    bool scrolling_ = false;
    float scrollTarget_ = 0;
    std::function<void()> scrollDone_;
    bool wasDragging_ = false;
    bool opening_ = false;
    Host::Tween frameTween_;
};

/// A "Select"/"Selected" label of an empire, following the current empire.
class UIEmpireSelectionSelect : public Host::Component {
public:
    static void Reflect(Host::Fields<UIEmpireSelectionSelect>& f);
    std::string m_Id;
    Host::Ref<Host::UI::Text> m_Text;

protected:
    void Awake() override;

private:
    void Refresh();
};

/// A row of an empire's talent: an icon loaded by resource path, a header and a text. Made from
/// "Prefabs/UI/DialogEmpireTalenEntry"; no screen lists talents yet.
class DialogEmpireTalentEntry : public Host::Component {
public:
    static void Reflect(Host::Fields<DialogEmpireTalentEntry>& f);
    void Set(const std::string& iconPath, const std::string& header, const std::string& text);

    Host::Ref<Host::UI::Image> m_Icon;
    Host::Ref<Host::UI::Text> m_HeaderText;
    Host::Ref<Host::UI::Text> m_Text;
};

/// A row of an empire's troop: an icon loaded by resource path and a text. Made from
/// "Prefabs/UI/DialogEmpireTroopEntry"; no screen lists troops yet.
class DialogEmpireTroopEntry : public Host::Component {
public:
    static void Reflect(Host::Fields<DialogEmpireTroopEntry>& f);
    void Set(const std::string& iconPath, const std::string& text);

    Host::Ref<Host::UI::Image> m_Icon;
    Host::Ref<Host::UI::Text> m_Text;
};

/// The soldier preview of an empire: one soldier at a time, stepped with two arrows.
class UILayoutEmpire : public Host::Component {
public:
    static void Reflect(Host::Fields<UILayoutEmpire>& f);
    void OnNextSoldier();
    void OnPrevSoldier();
    int Shown() const { return m_Soldier; }

    Host::Ref<Host::Transform> m_LayoutSoldier;
    int m_Soldier = 0;
    Host::Ref<Host::UI::Button> nextButton, prevButton;

protected:
    void Awake() override;

private:
    void Show(int index);
};

}  // namespace Ironvale
