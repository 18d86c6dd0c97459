#pragma once

#include <optional>

#include "Runtime/Services/Platform.h"
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/scene/Fields.h"
#include "host/ui/RectTransform.h"

namespace Plexo {

/// Keeps the rectangle of its UI object inside the device's safe area: its anchors follow the
/// screen minus the insets the native half reports (Platform::GetSafeInset), refreshed when it is
/// created and whenever the screen's orientation or size changes. Template fields:
/// "mirrorEnabled" (the larger side inset on both sides), "conformX" and "conformY" (follow the
/// safe area on that axis; both on by default), "logEnabled" (a log line per new area).
/// An object without a RectTransform cannot carry one: it is logged and the object destroyed.
class SafeAreaLayer : public Host::Component {
public:
    static void Reflect(Host::Fields<SafeAreaLayer>& f) {
        f.Field("mirrorEnabled", &SafeAreaLayer::_mirrorEnabled)
            .Field("conformX", &SafeAreaLayer::_conformX)
            .Field("conformY", &SafeAreaLayer::_conformY)
            .Field("logEnabled", &SafeAreaLayer::_logEnabled);
    }

    void SetMirrorEnabled(bool enabled) { _mirrorEnabled = enabled; }
    void SetConformX(bool conform) { _conformX = conform; }
    void SetConformY(bool conform) { _conformY = conform; }
    void SetLogEnabled(bool enabled) { _logEnabled = enabled; }

    /// The insets applied last (after mirroring) and the safe rectangle before the conform rules.
    const SafeInset& Inset() const { return _inset; }
    const Host::Rect& SafeArea() const { return _safeArea; }

protected:
    void Awake() override;
    void Update() override { Refresh(); }

private:
    enum class Orientation { Portrait, Landscape };

    void Refresh();
    void ApplySafeArea(Host::Rect rect);

    // Set in templates.
    bool _mirrorEnabled = false;
    bool _conformX = true;
    bool _conformY = true;
    bool _logEnabled = false;

    // What was seen and applied last.
    Host::Ref<Host::UI::RectTransform> _panel;
    std::optional<Orientation> _orientation;
    int _screenWidth = 0;
    int _screenHeight = 0;
    SafeInset _inset;
    Host::Rect _safeArea;
};

}  // namespace Plexo
