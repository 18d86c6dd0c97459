/*
 * Shows one page of a list by activating its object and deactivating the previous one. Awake hides
 * all pages and brings the starting index into range, which Select relies on when it looks up the
 * current page.
 */
#include "game/ui/TabSystem.h"

#include "host/core/GameObject.h"
#include "host/scene/ComponentRegistry.h"

namespace Engine::UI {

HOST_REGISTER_COMPONENT(TabSystem, "TabSystem");

void TabSystem::Reflect(Host::Fields<TabSystem>& f) {
    f.Field("m_Tabs", &TabSystem::m_Tabs).Field("m_TabSelected", &TabSystem::m_TabSelected);
}

void TabSystem::Awake() {
    for (auto& tab : m_Tabs)
        if (tab) tab->gameObject()->SetActive(false);
    const int n = static_cast<int>(m_Tabs.size());
    if (n == 0) return;
    // A template index outside the tabs starts at the first.
    if (m_TabSelected < 0 || m_TabSelected >= n) m_TabSelected = 0;
    Select(m_TabSelected);
}

void TabSystem::Select(int tab) {
    const int n = static_cast<int>(m_Tabs.size());
    if (n == 0) return;
    if (auto* current = m_Tabs[static_cast<size_t>(m_TabSelected)].Get()) current->gameObject()->SetActive(false);
    // Adding n before the second remainder handles negative steps: with 3 tabs, -1 gives 2, and 3
    // gives 0.
    m_TabSelected = ((tab % n) + n) % n;
    if (auto* next = m_Tabs[static_cast<size_t>(m_TabSelected)].Get()) next->gameObject()->SetActive(true);
}

void TabSystem::NextTab() { Select(m_TabSelected + 1); }

void TabSystem::PrevTab() { Select(m_TabSelected - 1); }

}  // namespace Engine::UI
