#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/Math.h"
#include "host/render/Texture.h"
#include "host/scene/Fields.h"

namespace Host::Render {
class Renderer;
}

namespace Host::Render {

/// A picture to draw: a rectangle of a texture, with the borders that stay unscaled when the
/// sprite is drawn sliced. Immutable once made; shared by std::shared_ptr.
struct Sprite {
    std::string name;
    std::shared_ptr<const Texture> texture;
    /// The sprite's pixels inside the texture (x, y from the texture's top-left corner).
    int x = 0, y = 0, width = 0, height = 0;
    /// Slicing borders in pixels: left, bottom, right, top.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    /// Pixels per world unit for sprites drawn in the world.
    float pixelsPerUnit = 100;
    /// Set for sprites drawn as vector shapes (the built-in ones): the renderer calls it with the
    /// destination box instead of stretching the texture, so they stay sharp at any size; the
    /// texture is then a rendering of it used where a picture is needed (radial fills).
    std::function<void(class Renderer&, Rect dest, Color tint)> vector;

    Vector2 Size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
    bool HasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
    /// A sprite covering the whole texture.
    static std::shared_ptr<Sprite> FromTexture(std::string name, std::shared_ptr<const Texture> texture);
};

/// Sprites by resource path. A path resolves, in order, to a sprite registered under that name,
/// a built-in generated sprite ("UI/RoundedRect", "UI/Circle", "Icons/Coin", ...; see BuiltinSpriteNames),
/// or the file assets/<path>.png with optional slicing data in assets/<path>.json
/// ({"border": [left, bottom, right, top], "pixelsPerUnit": 100}; slicing data that does not read,
/// or holds a negative border or a number beyond 1e6, is logged and ignored). Loaded once and cached.
/// Main thread only.
class Sprites {
public:
    /// The sprite, or null with one log line per missing path.
    static std::shared_ptr<const Sprite> Load(const std::string& path);
    /// Makes `sprite` answer to `path` (generated art, tests).
    static void Register(const std::string& path, std::shared_ptr<const Sprite> sprite);
    /// Forgets loaded and registered sprites (tests that write files).
    static void Clear();
    /// Names of the sprites generated in code.
    static std::vector<std::string> BuiltinSpriteNames();
};

/// A sprite named by resource path in a template field; loads on first use.
class SpriteRef {
public:
    SpriteRef() = default;
    explicit SpriteRef(std::string path) : path_(std::move(path)) {}
    /// Holds a sprite made in code (no path).
    explicit SpriteRef(std::shared_ptr<const Sprite> sprite) : sprite_(std::move(sprite)) {}

    const std::string& path() const { return path_; }
    bool empty() const { return path_.empty() && !sprite_; }
    /// The sprite, or null when the path names none (logged once by Sprites).
    const Sprite* Get() const;
    std::shared_ptr<const Sprite> Shared() const;
    friend bool operator==(const SpriteRef& a, const SpriteRef& b) { return a.path_ == b.path_ && a.sprite_ == b.sprite_; }

private:
    std::string path_;
    mutable std::shared_ptr<const Sprite> sprite_;
    mutable bool resolved_ = false;
};

}  // namespace Host::Render

namespace Host {

/// Template form of a sprite field: its resource path, or null for none.
template <>
struct FieldTraits<Render::SpriteRef> {
    static void Read(const nlohmann::ordered_json& j, Render::SpriteRef& v, BindContext&) {
        if (j.is_null()) {
            v = Render::SpriteRef();
            return;
        }
        if (!j.is_string()) Detail::Expected("a sprite path", j);
        v = Render::SpriteRef(j.get<std::string>());
    }
    static nlohmann::ordered_json Write(const Render::SpriteRef& v, const WriteContext&) {
        if (v.path().empty()) return nullptr;
        return v.path();
    }
};

}  // namespace Host
