#pragma once

#include <memory>
#include <string>

#include "host/core/Object.h"
#include "host/task/Routine.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"

namespace Ironvale::Tutorial {

/// The seconds of the dimmed layer's fades.
inline constexpr float kFadeSeconds = 0.2f;

/// Puts `rect` where `original` shows on screen: its centre on the original's centre, the pivot in
/// the middle, the size the original is drawn at. Works across canvases of different scales.
void PlaceOver(Host::UI::RectTransform* rect, const Host::UI::RectTransform* original);
/// Moves `pointer` (its pivot) onto the centre of `target` on screen, keeping its own size.
void PointAt(Host::UI::RectTransform* pointer, const Host::UI::RectTransform* target);

/// Everything a RectTransform's placement and place in the hierarchy hold, to put a lifted object
/// back exactly where it was.
struct SavedPlacement {
    Host::Ref<Host::Transform> parent;
    int siblingIndex = 0;
    bool active = true;
    Host::Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Host::Vector3 localScale{1, 1, 1};
    float localRotation = 0;

    static SavedPlacement Of(Host::UI::RectTransform* rect);
    /// Back under the saved parent (when it still exists), at the saved index and placement.
    void Restore(Host::UI::RectTransform* rect) const;
};

/// What the welcome question ended with.
struct WelcomeAnswer {
    bool closed = false;  // the dialog has hidden (or is gone)
    bool no = false;      // "No" was chosen
};

/// Shows the welcome question on `canvas`, pausing the game, and runs until it has hidden. "No"
/// answers no; "Yes", and a dialog closed any other way (or one that cannot be made), go on.
Host::Routine AskWelcome(Host::Ref<Host::UI::Canvas> canvas, std::shared_ptr<WelcomeAnswer> answer);

/// Shows `message` with one "OK" on `canvas`, pausing the game, and runs until it has hidden.
Host::Routine ShowMessage(Host::Ref<Host::UI::Canvas> canvas, std::string message);

}  // namespace Ironvale::Tutorial
