#pragma once

#include <utility>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/scene/Fields.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"

namespace Ironvale {

/// The player module on the UI root (reached as Module::UI() while a root is up): the reference
/// aspect of the root's canvas scaler, the screen's ratio to the reference resolution, and the
/// scaler set to match the width on screens narrower than the reference, the height otherwise.
class ModuleUI : public Host::Component {
public:
    static void Reflect(Host::Fields<ModuleUI>& f);

    /// Reference width / reference height.
    float Aspect = 0;
    /// (screen width / reference width, screen height / reference height).
    std::pair<float, float> Ratio{1, 1};
    /// The width and height of the root's rectangle.
    Host::Vector2 Size() const;

    Host::Ref<Host::UI::CanvasScaler> m_Scaler;
    Host::Ref<Host::UI::RectTransform> m_Transform;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Ironvale
