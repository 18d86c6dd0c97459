#pragma once

#include "host/core/Event.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Graphic.h"

namespace Host::UI {

class RectTransform;

/// Scrolls `content` inside `viewport` (its own rectangle when not set) by dragging and the mouse
/// wheel, along the allowed axes. Clamped keeps the content covering the view; Elastic lets it
/// go past and springs back; with inertia a released drag glides and slows down. Moves on real
/// time, so it works while the game is paused. normalizedPosition is (0, 0) at the lower-left
/// end of the content and (1, 1) at the upper-right.
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    static void Reflect(Fields<ScrollRect>& f);

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 30;

    /// Raised with normalizedPosition whenever the content moved.
    Event<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool IsDragging() const { return dragging_; }

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnScroll(const PointerEventData& e) override;

protected:
    void LateUpdate() override;

private:
    RectTransform* View() const;
    /// Content and view bounds in the view's local space.
    void Bounds(Rect& view, Rect& content) const;
    /// How far the content must move to be back in bounds after moving it by `delta`.
    Vector2 OutOfBounds(Vector2 delta) const;
    Vector2 ScreenToView(Vector2 screen) const;
    void SetContentPosition(Vector2 p);

    bool dragging_ = false;
    Vector2 velocity_;
    Vector2 dragStartPointer_;
    Vector2 dragStartContent_;
    Vector2 lastPosition_;
    bool havePosition_ = false;
};

}  // namespace Host::UI

template <>
struct Host::EnumNames<Host::UI::ScrollRect::MovementType> {
    using M = Host::UI::ScrollRect::MovementType;
    static constexpr std::pair<M, const char*> values[] = {
        {M::Unrestricted, "Unrestricted"}, {M::Elastic, "Elastic"}, {M::Clamped, "Clamped"}};
};
