#pragma once

#include <string>
#include <vector>

#include "host/core/Math.h"
#include "host/core/Object.h"

namespace Host {
class GameObject;
}

namespace Host::UI {

class Graphic;

/// What a pointer handler is told. Positions are screen pixels (origin lower-left, y up).
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta;
    float scrollDelta = 0;
    /// The graphic under the pointer when the event was raised (may be null).
    Graphic* hit = nullptr;
};

// Handlers: a component implementing one of these receives the event when the pointer's target is
// its object or a child of it with no nearer handler. Every component of that object implementing
// the interface receives it.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
/// Press and release on the same object, without a drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& e) = 0;
};

/// One graphic under a screen point.
struct RaycastResult {
    Graphic* graphic = nullptr;
    int canvasOrder = 0;
};

/// Turns pointer input into UI events. The pointer's target is the topmost raycast target under
/// it: canvases by sorting order (highest first), then inside a canvas the last drawn; graphics
/// under a CanvasGroup that does not block raycasts, under a disabled canvas or outside a
/// RectMask2D are passed over. A press and a release on the same click handler is a click,
/// unless the pointer moved more than dragThreshold in between and a drag handler took it.
/// The window feeds it; tests call it directly. Main thread only.
class EventSystem {
public:
    static constexpr float kDragThreshold = 10;

    static void PointerDown(Vector2 screen, int pointerId = 0);
    static void PointerMove(Vector2 screen, int pointerId = 0);
    static void PointerUp(Vector2 screen, int pointerId = 0);
    /// Mouse wheel over a point; positive scrolls content up.
    static void Scroll(Vector2 screen, float delta);
    /// A press and release at one point (a tap).
    static void Tap(Vector2 screen);

    /// Every raycast target under the point, topmost first.
    static std::vector<RaycastResult> RaycastAll(Vector2 screen);
    /// The topmost raycast target under the point, or null.
    static Graphic* Raycast(Vector2 screen);
    /// True when a UI raycast target is under the point (the world should not take the touch).
    static bool IsPointerOverUI(Vector2 screen) { return Raycast(screen) != nullptr; }

    /// Drops presses, drags and hover state (a scene change, tests).
    static void Reset();
};

/// The nearest object from `go` upwards with a component implementing `Handler`, or null.
template <typename Handler>
GameObject* FindHandlerObject(GameObject* go);

}  // namespace Host::UI
