#pragma once

#include <vector>

#include "host/core/Component.h"
#include "host/scene/Fields.h"
#include "host/core/Transform.h"

namespace Engine::UI {

/// Pages of a panel, one shown at a time; next and previous wrap around. Main thread only.
class TabSystem : public Host::Component {
public:
    static void Reflect(Host::Fields<TabSystem>& f);

    /// Bound to the arrows.
    void NextTab();
    void PrevTab();
    int Selected() const { return m_TabSelected; }

    // Set in the template.
    std::vector<Host::Ref<Host::Transform>> m_Tabs;
    int m_TabSelected = 0;

protected:
    void Awake() override;

private:
    void Select(int tab);
};

}  // namespace Engine::UI
