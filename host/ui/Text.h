#pragma once

#include <string>
#include <vector>

#include "host/render/Sprite.h"
#include "host/render/TextLayout.h"
#include "host/ui/Graphic.h"

namespace Host::UI {

/// A label in the object's rectangle: DejaVu Sans at fontSize canvas units, aligned in the box,
/// wrapped at spaces unless wrap is off. bestFit shrinks the size (from fontSize down to
/// minSize) until the text fits. With richText, inline icons are written <sprite=N> or
/// <sprite index=N> (the Nth entry of `sprites`) or <sprite name="coin"> (an entry of `sprites`
/// whose last path segment is the name, else the built-in "Icons/Coin"). With a translationKey the
/// text comes from the translation catalogue and follows language changes.
class Text : public Graphic {
public:
    static void Reflect(Fields<Text>& f);

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    Render::FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(Render::FontStyle s) { fontStyle_ = s; }
    Render::TextAnchor alignment() const { return alignment_; }
    void SetAlignment(Render::TextAnchor a) { alignment_ = a; }
    bool wrap() const { return wrap_; }
    void SetWrap(bool v) { wrap_ = v; }
    bool bestFit() const { return bestFit_; }
    void SetBestFit(bool v) { bestFit_ = v; }
    int minSize() const { return minSize_; }
    void SetMinSize(int v) { minSize_ = v; }
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float v) { lineSpacing_ = v; }
    bool richText() const { return richText_; }
    void SetRichText(bool v) { richText_ = v; }
    const std::vector<Render::SpriteRef>& sprites() const { return sprites_; }
    void SetSprites(std::vector<Render::SpriteRef> s) { sprites_ = std::move(s); }

    const std::string& translationKey() const { return translationKey_; }
    /// Sets the text from the catalogue now and on every language change; "" stops following.
    void SetTranslationKey(std::string key);

    /// The layout as it would be drawn now (tests and layout groups).
    Render::TextLayout Layout() const;
    /// The font size in use after best fit.
    float EffectiveFontSize() const;
    /// Width of the text on one line, and height when wrapped at the current width.
    float preferredWidth() const;
    float preferredHeight() const;
    Vector2 PreferredSize() const override { return {preferredWidth(), preferredHeight()}; }

    /// Splits markup into text and icon pieces.
    std::vector<Render::TextSpan> Spans() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void DrawGraphic(Render::Renderer& r, Rect rect, Color c) override;

private:
    Render::TextSettings Settings(float size) const;
    void Retranslate();

    std::string text_;
    int fontSize_ = 24;
    Render::FontStyle fontStyle_ = Render::FontStyle::Normal;
    Render::TextAnchor alignment_ = Render::TextAnchor::UpperLeft;
    bool wrap_ = true;
    bool bestFit_ = false;
    int minSize_ = 10;
    float lineSpacing_ = 1;
    bool richText_ = true;
    std::vector<Render::SpriteRef> sprites_;
    std::string translationKey_;
    int localeSubscription_ = -1;
};

}  // namespace Host::UI

