#pragma once

#include "host/render/Sprite.h"
#include "host/ui/Graphic.h"

namespace Host::UI {

/// A picture or a plain coloured rectangle in the object's rectangle. (In templates the type is the
/// field "imageType", as "type" names the component.)
///   Simple: the sprite stretched (or fitted, with preserveAspect); no sprite: a filled rectangle.
///   Sliced: the sprite's borders keep their size (times pixelsPerUnitMultiplier), the rest stretches.
///   Filled: only fillAmount (0..1) of it shows, growing from fillOrigin: Horizontal (0 left,
///   1 right), Vertical (0 bottom, 1 top), Radial360 around the centre (0 bottom, 1 right, 2 top,
///   3 left), clockwise unless fillClockwise is false.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    static void Reflect(Fields<Image>& f);

    const Render::SpriteRef& sprite() const { return sprite_; }
    void SetSprite(Render::SpriteRef s) { sprite_ = std::move(s); }
    /// The sprite at a resource path ("UI/RoundedRect", "Textures/UI/x").
    void SetSprite(const std::string& path) { sprite_ = Render::SpriteRef(path); }
    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v) { fillAmount_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int v) { fillOrigin_ = v; }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v) { fillClockwise_ = v; }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v) { preserveAspect_ = v; }
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool v) { fillCenter_ = v; }
    float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
    void SetPixelsPerUnitMultiplier(float v) { ppuMultiplier_ = v; }

    /// The sprite's own size (0 without a sprite).
    Vector2 PreferredSize() const override;
    /// Sizes the rectangle to the sprite's own size.
    void SetNativeSize();

protected:
    void DrawGraphic(Render::Renderer& r, Rect rect, Color c) override;

private:
    Rect AspectFitted(Rect rect, const Render::Sprite* s) const;
    void DrawFilled(Render::Renderer& r, Rect rect, Color c, const Render::Sprite* s);

    Render::SpriteRef sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    float ppuMultiplier_ = 1;
};

}  // namespace Host::UI

template <>
struct Host::EnumNames<Host::UI::Image::Type> {
    static constexpr std::pair<Host::UI::Image::Type, const char*> values[] = {
        {Host::UI::Image::Type::Simple, "Simple"},
        {Host::UI::Image::Type::Sliced, "Sliced"},
        {Host::UI::Image::Type::Filled, "Filled"}};
};

template <>
struct Host::EnumNames<Host::UI::Image::FillMethod> {
    static constexpr std::pair<Host::UI::Image::FillMethod, const char*> values[] = {
        {Host::UI::Image::FillMethod::Horizontal, "Horizontal"},
        {Host::UI::Image::FillMethod::Vertical, "Vertical"},
        {Host::UI::Image::FillMethod::Radial360, "Radial360"}};
};
