#pragma once

#include <functional>

#include "host/core/Component.h"
#include "host/render/Renderer.h"

namespace Host::Render {

/// Where a drawable's coordinates live: world units under the main camera, or screen pixels.
enum class DrawSpace { World, Screen };

/// Something drawn every frame. World drawables are drawn first, under the main camera, sorted by
/// sorting layer, then order, then depth (larger z further back), then registration; screen
/// drawables (the UI canvases) come after them, sorted by order.
class IDrawable {
public:
    virtual ~IDrawable() = default;
    /// Draws in the drawable's space (the renderer's current transform is set for it).
    virtual void Draw(Renderer& renderer) = 0;
    virtual DrawSpace Space() const { return DrawSpace::World; }
    virtual int SortingLayer() const { return 0; }
    virtual int SortingOrder() const { return 0; }
    virtual float SortingDepth() const { return 0; }
};

/// The drawables of the frame. A registered drawable must unregister before it is destroyed; the
/// Drawable component does both itself. Main thread only.
class DrawList {
public:
    static void Add(IDrawable* drawable);
    static void Remove(IDrawable* drawable);
    /// Draws `draw` in this frame only (the next RenderFrame), in `space` at the given sorting.
    static void Submit(DrawSpace space, int sortingLayer, int sortingOrder, std::function<void(Renderer&)> draw);

    /// Draws a whole frame: BeginFrame with the main camera's background, world drawables, screen
    /// drawables, EndFrame. Drops the one-frame submissions.
    static void RenderFrame(Renderer& renderer);
    /// Number of registered drawables (tests).
    static size_t Count();
    /// Forgets every drawable and submission (a runtime ending).
    static void Clear();
};

/// A component drawn every frame while enabled and active. Subclasses implement Draw in world
/// units (or screen pixels with Space() = Screen); overriding OnEnable/OnDisable must call these.
class Drawable : public Component, public IDrawable {
public:
    /// Order among drawables of the same layer; set in templates as "sortingOrder".
    int sortingLayer = 0;
    int sortingOrder = 0;

    int SortingLayer() const override { return sortingLayer; }
    int SortingOrder() const override { return sortingOrder; }
    float SortingDepth() const override;

protected:
    void OnEnable() override { DrawList::Add(this); }
    void OnDisable() override { DrawList::Remove(this); }
};

}  // namespace Host::Render
