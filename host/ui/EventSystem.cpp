/*
 * Turns pointer positions into handler calls on UI objects. Each entry point raycasts through the
 * root canvases, climbs from the hit graphic to the nearest object with a suitable handler, and
 * sends the event to that object's enabled components. One static PointerState links the calls:
 * PointerDown picks the press, click and drag targets, PointerMove may turn the press into a drag,
 * and PointerUp delivers the outcome and clears them. Hover is tracked separately and survives a
 * release.
 */
#include "host/ui/EventSystem.h"

#include <algorithm>

#include "host/core/GameObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"

namespace Host::UI {

template <typename Handler>
GameObject* FindHandlerObject(GameObject* go) {
    // A null start skips the loop and returns null. Disabled components are ignored, so the search
    // continues to the parent when an object has only disabled handlers.
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (Component* c : t->gameObject()->Components())
            if (dynamic_cast<Handler*>(c) && c->isActiveAndEnabled()) return t->gameObject();
    return nullptr;
}

// The template body lives in this source file, so other sources can link only against handler
// types instantiated here. A new type used elsewhere needs its own line.
template GameObject* FindHandlerObject<IPointerClickHandler>(GameObject*);
template GameObject* FindHandlerObject<IPointerDownHandler>(GameObject*);
template GameObject* FindHandlerObject<IDragHandler>(GameObject*);

namespace {

// The three press targets are chosen at PointerDown and kept until release, even when the pointer
// leaves them.
struct PointerState {
    bool down = false;
    bool dragging = false;
    Vector2 pressPosition;
    Vector2 lastPosition;
    Ref<GameObject> downObject;   // got OnPointerDown
    Ref<GameObject> clickObject;  // would get the click
    Ref<GameObject> dragObject;   // would get the drag
    Ref<GameObject> hoverObject;  // got OnPointerEnter
};

PointerState& P() {
    static PointerState p;
    return p;
}

/// Calls `fn` on every live, enabled component of `go` implementing Handler.
template <typename Handler, typename Fn>
void Send(GameObject* go, Fn fn) {
    if (!go) return;
    for (Component* c : go->Components())
        if (auto* h = dynamic_cast<Handler*>(c); h && c->isActiveAndEnabled()) fn(h);
}

PointerEventData Data(Vector2 position, Graphic* hit) {
    auto& p = P();
    PointerEventData e;
    e.position = position;
    e.pressPosition = p.pressPosition;
    // Measured from the previous position, so lastPosition may be advanced only after a move's
    // events are built.
    e.delta = position - p.lastPosition;
    e.hit = hit;
    return e;
}

void UpdateHover(Vector2 position, Graphic* hit) {
    auto& p = P();
    GameObject* now = hit ? FindHandlerObject<IPointerEnterHandler>(hit->gameObject()) : nullptr;
    GameObject* before = p.hoverObject.Get();
    // Moving between graphics that share one enter handler sends nothing.
    if (now == before) return;
    auto e = Data(position, hit);
    Send<IPointerExitHandler>(before, [&](IPointerExitHandler* h) { h->OnPointerExit(e); });
    // Stored between the two sends, so the old object hears its exit before the new one hears its
    // enter.
    p.hoverObject = now;
    Send<IPointerEnterHandler>(now, [&](IPointerEnterHandler* h) { h->OnPointerEnter(e); });
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) {
    std::vector<RaycastResult> out;
    auto roots = Canvas::RootCanvases();
    // Walks canvases and their hits backwards, because both lists are in drawing order and the
    // topmost must come first.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        Canvas* c = *it;
        // Hit tests read rectangles, so layout has to be current before CollectHits.
        c->UpdateLayout();
        std::vector<Graphic*> hits;
        c->CollectHits(c->ScreenToCanvasPoint(screen), hits);
        for (auto h = hits.rbegin(); h != hits.rend(); ++h) out.push_back({*h, c->sortingOrder()});
    }
    return out;
}

Graphic* EventSystem::Raycast(Vector2 screen) {
    auto all = RaycastAll(screen);
    return all.empty() ? nullptr : all.front().graphic;
}

void EventSystem::PointerDown(Vector2 screen, int) {
    auto& p = P();
    // A press arriving while another is held first completes the old one at its last position, so
    // its handlers still get their release.
    if (p.down) PointerUp(p.lastPosition);
    Graphic* hit = Raycast(screen);
    GameObject* go = hit ? hit->gameObject() : nullptr;
    p.down = true;
    p.dragging = false;
    // Set before any event data is built, so a press reports a zero delta.
    p.pressPosition = p.lastPosition = screen;
    UpdateHover(screen, hit);
    auto e = Data(screen, hit);
    p.downObject = FindHandlerObject<IPointerDownHandler>(go);
    p.clickObject = FindHandlerObject<IPointerClickHandler>(go);
    p.dragObject = FindHandlerObject<IDragHandler>(go);
    Send<IPointerDownHandler>(p.downObject.Get(), [&](IPointerDownHandler* h) { h->OnPointerDown(e); });
}

void EventSystem::PointerMove(Vector2 screen, int) {
    auto& p = P();
    Graphic* hit = Raycast(screen);
    UpdateHover(screen, hit);
    if (p.down) {
        auto e = Data(screen, hit);
        // Distance is taken from the press point and must exceed the threshold of 10: after a
        // press at (100, 100), a move to (110, 100) is no drag but (111, 100) is. Without a drag
        // handler the click stays possible at any distance.
        if (!p.dragging && p.dragObject && Vector2::Distance(screen, p.pressPosition) > kDragThreshold) {
            p.dragging = true;
            p.clickObject.Reset();  // a drag is not a click
            Send<IBeginDragHandler>(p.dragObject.Get(), [&](IBeginDragHandler* h) { h->OnBeginDrag(e); });
        }
        // Also runs on the move that began the drag, so OnBeginDrag is followed at once by OnDrag.
        if (p.dragging) Send<IDragHandler>(p.dragObject.Get(), [&](IDragHandler* h) { h->OnDrag(e); });
    }
    p.lastPosition = screen;
}

void EventSystem::PointerUp(Vector2 screen, int) {
    auto& p = P();
    if (!p.down) return;
    // A release at a new position counts as a move first, so hover is updated and a long jump
    // becomes a drag instead of a click.
    if (screen != p.lastPosition) PointerMove(screen);
    Graphic* hit = Raycast(screen);
    auto e = Data(screen, hit);
    p.down = false;
    // Targets are copied out and the state cleared before any handler runs, so a handler that
    // feeds in new pointer events does not meet the old press.
    GameObject* downObject = p.downObject.Get();
    GameObject* clickObject = p.clickObject.Get();
    GameObject* dragObject = p.dragging ? p.dragObject.Get() : nullptr;
    p.downObject.Reset();
    p.clickObject.Reset();
    p.dragObject.Reset();
    p.dragging = false;
    Send<IPointerUpHandler>(downObject, [&](IPointerUpHandler* h) { h->OnPointerUp(e); });
    if (dragObject) {
        Send<IEndDragHandler>(dragObject, [&](IEndDragHandler* h) { h->OnEndDrag(e); });
        // A finished drag ends here and never reaches the click.
        return;
    }
    // Compares handler objects, not graphics: pressing a button's label and releasing on its
    // background is still a click.
    GameObject* upClick = FindHandlerObject<IPointerClickHandler>(hit ? hit->gameObject() : nullptr);
    if (clickObject && upClick == clickObject)
        Send<IPointerClickHandler>(clickObject, [&](IPointerClickHandler* h) { h->OnPointerClick(e); });
}

void EventSystem::Scroll(Vector2 screen, float delta) {
    Graphic* hit = Raycast(screen);
    GameObject* go = FindHandlerObject<IScrollHandler>(hit ? hit->gameObject() : nullptr);
    auto e = Data(screen, hit);
    e.scrollDelta = delta;
    Send<IScrollHandler>(go, [&](IScrollHandler* h) { h->OnScroll(e); });
}

// PointerUp raycasts again, so no click follows if a down handler hides the target.
void EventSystem::Tap(Vector2 screen) {
    PointerDown(screen);
    PointerUp(screen);
}

// Sends no exit, release or end-drag events; handlers are not told.
void EventSystem::Reset() { P() = PointerState{}; }

}  // namespace Host::UI
