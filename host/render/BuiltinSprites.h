#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/render/Sprite.h"

namespace Host::Render {

/// The sprites drawn in code, since the game ships no art: white UI shapes meant to be tinted
/// ("UI/RoundedRect", "UI/Circle", "UI/Check", ...) and coloured icons ("Icons/Coin", "Icons/Gem",
/// ...). Each is a vector sprite with a 64-pixel rendering as its texture. Null for other names.
std::shared_ptr<const Sprite> MakeBuiltinSprite(const std::string& name);
std::vector<std::string> BuiltinSpriteNames();

/// Renders a vector drawing into a transparent texture of `width` x `height` pixels (y up, one
/// unit per pixel); for generated sprites.
std::shared_ptr<Texture> RenderToTexture(int width, int height, const std::function<void(Renderer&, Rect)>& draw);

}  // namespace Host::Render
