/*
 * Turns a string, optionally holding sprite tags, into spans and lays them out for drawing and
 * measuring. Spans does the parsing, Settings supplies the style for a given size, and
 * Render::LayoutText does the layout. Spans and layouts are rebuilt on each call, so changed
 * fields take effect without invalidation. A translation key replaces the text when the component
 * is enabled and again at each locale change until it is disabled.
 */
#include "host/ui/Text.h"

#include <algorithm>
#include <cctype>

#include "host/i18n/Catalogue.h"
#include "host/scene/ComponentRegistry.h"
#include "host/ui/RectTransform.h"

namespace Host::UI {
namespace {

std::string Lower(std::string s) {
    // The cast matters because std::tolower is undefined for negative char values other than EOF.
    for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

/// Reads the attributes of a "<sprite ...>" tag body (after "sprite").
bool ParseSpriteTag(std::string_view body, int& index, std::string& name) {
    // -1 means no index was given, which the caller tests to choose between index and name.
    index = -1;
    name.clear();
    auto trim = [](std::string_view s) {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        return s;
    };
    auto unquote = [&](std::string_view s) {
        s = trim(s);
        // Strips one matching pair; a lone quote stays part of the value.
        if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
        return std::string(s);
    };
    auto number = [](const std::string& s, int& out) {
        // Digits only, so an empty value or a sign makes the whole tag invalid.
        if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return false;
        out = std::stoi(s);
        return true;
    };
    body = trim(body);
    // Short form: "<sprite=3>" arrives here as "=3" and sets index to 3.
    if (!body.empty() && body.front() == '=') return number(unquote(body.substr(1)), index);
    while (!body.empty()) {
        size_t eq = body.find('=');
        if (eq == std::string_view::npos) return false;
        std::string key = Lower(std::string(trim(body.substr(0, eq))));
        body = trim(body.substr(eq + 1));
        size_t end;
        if (!body.empty() && (body.front() == '"' || body.front() == '\'')) {
            // A quoted value runs to its closing quote, so spaces inside survive: name="gold coin"
            // index=2 gives the name "gold coin", then index 2. Without a closing quote the value
            // takes the rest of the body.
            end = body.find(body.front(), 1);
            end = end == std::string_view::npos ? body.size() : end + 1;
        } else {
            end = body.find(' ');
            if (end == std::string_view::npos) end = body.size();
        }
        std::string value = unquote(body.substr(0, end));
        body = trim(body.substr(end));
        // Unknown keys are skipped, but a malformed index rejects the tag.
        if (key == "index" && !number(value, index)) return false;
        if (key == "name") name = value;
    }
    return index >= 0 || !name.empty();
}

}  // namespace

HOST_REGISTER_COMPONENT(Text, "Text");

void Text::Reflect(Fields<Text>& f) {
    ReflectGraphic(f);
    f.Property<std::string>("text", [](const Text& t) { return t.text_; }, [](Text& t, std::string v) { t.text_ = std::move(v); })
        .Field("fontSize", &Text::fontSize_)
        .Field("fontStyle", &Text::fontStyle_)
        .Field("alignment", &Text::alignment_)
        .Field("wrap", &Text::wrap_)
        .Field("bestFit", &Text::bestFit_)
        .Field("minSize", &Text::minSize_)
        .Field("lineSpacing", &Text::lineSpacing_)
        .Field("richText", &Text::richText_)
        .Field("sprites", &Text::sprites_)
        .Field("translationKey", &Text::translationKey_);
}

// A translation key stays in force, so the next Retranslate overwrites this text.
void Text::SetText(std::string text) { text_ = std::move(text); }

void Text::SetTranslationKey(std::string key) {
    translationKey_ = std::move(key);
    // Cycling the pair drops the old subscription and translates at once. An inactive object waits
    // for OnEnable. An empty key ends the subscription and keeps the current text.
    if (isActiveAndEnabled()) {
        OnDisable();
        OnEnable();
    }
}

void Text::Retranslate() {
    if (!translationKey_.empty()) text_ = I18n::Catalogue::Get(translationKey_);
}

void Text::OnEnable() {
    if (translationKey_.empty()) return;
    Retranslate();
    localeSubscription_ = I18n::Catalogue::LocaleChanged().Subscribe(Ref<Object>(this), [this](const std::string&) { Retranslate(); });
}

void Text::OnDisable() {
    if (localeSubscription_ >= 0) I18n::Catalogue::LocaleChanged().Unsubscribe(localeSubscription_);
    // -1 marks no subscription, so a repeated call does not unsubscribe twice.
    localeSubscription_ = -1;
}

std::vector<Render::TextSpan> Text::Spans() const {
    std::vector<Render::TextSpan> spans;
    if (!richText_) {
        spans.push_back({text_, nullptr});
        return spans;
    }
    // Plain text gathers here across rejected tags and missing icons, so it stays one span until a
    // sprite interrupts it.
    std::string pending;
    size_t i = 0;
    while (i < text_.size()) {
        size_t open = text_.find("<sprite", i);
        if (open == std::string::npos) break;
        size_t close = text_.find('>', open);
        // An unclosed tag ends the scan, and the tail is then shown as written.
        if (close == std::string::npos) break;
        int index;
        std::string name;
        // The 7 skips "<sprite". In "A<sprite=2>B" open is 1 and close is 10, so the body is the
        // two characters "=2".
        std::string_view body(text_.data() + open + 7, close - open - 7);
        pending += text_.substr(i, open - i);
        i = close + 1;
        if (!ParseSpriteTag(body, index, name)) {
            pending += text_.substr(open, close + 1 - open);  // not a tag we know: shown as written
            continue;
        }
        std::shared_ptr<const Render::Sprite> sprite;
        if (index >= 0) {
            // An index beyond the list leaves the sprite null, with no fallback to a name.
            if (index < static_cast<int>(sprites_.size())) sprite = sprites_[index].Shared();
        } else {
            std::string want = Lower(name);
            for (auto& s : sprites_) {
                std::string p = Lower(s.path());
                // Compares the whole last path segment without regard to case, so "UI/Coin"
                // answers to "coin". If several match, the last one wins.
                std::string last = p.substr(p.find_last_of('/') == std::string::npos ? 0 : p.find_last_of('/') + 1);
                if (last == want) sprite = s.Shared();
            }
            if (!sprite && !name.empty()) {
                std::string builtin = name;
                // A plain name is looked up as a built-in icon with its first letter raised,
                // "coin" becoming "Icons/Coin"; a name with a slash is loaded as given.
                builtin[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(builtin[0])));
                sprite = Render::Sprites::Load(name.find('/') != std::string::npos ? name : "Icons/" + builtin);
            }
        }
        if (!sprite) continue;  // an icon that does not exist takes no room
        if (!pending.empty()) spans.push_back({std::move(pending), nullptr});
        // A moved-from string has no specified content, so it is cleared before reuse.
        pending.clear();
        spans.push_back({{}, sprite});
    }
    // After a tag that ends the text, i equals the length and substr yields an empty string.
    pending += text_.substr(std::min(i, text_.size()));
    if (!pending.empty()) spans.push_back({std::move(pending), nullptr});
    return spans;
}

Render::TextSettings Text::Settings(float size) const {
    Render::TextSettings s;
    s.fontSize = size;
    s.style = fontStyle_;
    s.alignment = alignment_;
    s.wrap = wrap_;
    s.lineSpacing = lineSpacing_;
    return s;
}

float Text::EffectiveFontSize() const {
    if (!bestFit_) return static_cast<float>(fontSize_);
    auto* rt = rectTransform();
    if (!rt) return static_cast<float>(fontSize_);
    Vector2 box = rt->size();
    auto spans = Spans();
    // Tries sizes downward in steps of one, laying out the text each time. With fontSize_ 20 and
    // minSize_ 10 it tests 20 to 11.
    for (int size = fontSize_; size > minSize_; --size)
        if (!Render::LayoutText(spans, Settings(static_cast<float>(size)), box).overflows) return static_cast<float>(size);
    // The smallest size is returned untested, so text may still overflow. The minimum of the two
    // keeps a minSize_ above fontSize_ from enlarging the text.
    return static_cast<float>(std::min(minSize_, fontSize_));
}

Render::TextLayout Text::Layout() const {
    auto* rt = rectTransform();
    Vector2 box = rt ? rt->size() : Vector2{};
    return Render::LayoutText(Spans(), Settings(EffectiveFontSize()), box);
}

float Text::preferredWidth() const {
    auto s = Settings(static_cast<float>(fontSize_));
    // Without wrapping and in a huge box, the width depends on the text and the set font size, not
    // on the current rectangle or best fit.
    s.wrap = false;
    return Render::LayoutText(Spans(), s, {1e6f, 1e6f}).width;
}

float Text::preferredHeight() const {
    auto* rt = rectTransform();
    // Wrapping follows the current width, so the width must be settled before this height is
    // meaningful.
    float width = rt ? rt->size().x : 1e6f;
    return Render::LayoutText(Spans(), Settings(static_cast<float>(fontSize_)), {width, 1e6f}).height;
}

void Text::DrawGraphic(Render::Renderer& r, Rect rect, Color c) {
    if (text_.empty()) return;
    // The box is the rectangle passed in, while best fit measures against the RectTransform's own
    // size.
    r.DrawTextLayout(Render::LayoutText(Spans(), Settings(EffectiveFontSize()), {rect.width, rect.height}), rect, c);
}

}  // namespace Host::UI
