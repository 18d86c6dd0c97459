/*
 * Holds registered drawables and one-frame callbacks in a shared static state and turns them into
 * a sorted frame. RenderFrame gathers both kinds into a world and a screen list, sorts each by the
 * same rule, then draws the world list under the camera's transform and the screen list over it.
 * Drawable components enter and leave the registry through OnEnable and OnDisable.
 */
#include "host/render/DrawList.h"

#include <algorithm>
#include <vector>

#include "host/core/Transform.h"
#include "host/render/Camera.h"
#include "host/render/Screen.h"

namespace Host::Render {
namespace {

struct OneFrame {
    DrawSpace space;
    int layer, order;
    std::function<void(Renderer&)> draw;
};

struct State {
    std::vector<IDrawable*> drawables;
    std::vector<OneFrame> submitted;
};

State& S() {
    static State s;
    return s;
}

struct Item {
    int layer, order;
    float depth;
    size_t seq;
    IDrawable* drawable;
    const OneFrame* once;
};

}  // namespace

void DrawList::Add(IDrawable* d) {
    auto& v = S().drawables;
    if (std::find(v.begin(), v.end(), d) == v.end()) v.push_back(d);
}

void DrawList::Remove(IDrawable* d) { std::erase(S().drawables, d); }

// The callback runs later, inside RenderFrame, so whatever it captures must live until then.
void DrawList::Submit(DrawSpace space, int layer, int order, std::function<void(Renderer&)> draw) {
    S().submitted.push_back({space, layer, order, std::move(draw)});
}

size_t DrawList::Count() { return S().drawables.size(); }

void DrawList::Clear() {
    S().drawables.clear();
    S().submitted.clear();
}

void DrawList::RenderFrame(Renderer& r) {
    auto& s = S();
    Camera* cam = Camera::main();
    r.BeginFrame(cam ? cam->backgroundColor : Color{0.1f, 0.12f, 0.16f, 1});

    std::vector<Item> world, screen;
    // Numbers items as they are gathered. Callbacks are numbered after the registered drawables,
    // so on equal layer, order and depth they draw on top.
    size_t seq = 0;
    // A copy: drawing may register or remove drawables.
    auto drawables = s.drawables;
    for (IDrawable* d : drawables) {
        Item it{d->SortingLayer(), d->SortingOrder(), d->SortingDepth(), seq++, d, nullptr};
        (d->Space() == DrawSpace::World ? world : screen).push_back(it);
    }
    // Taking the list out first means a Submit made while drawing waits for the next frame and
    // cannot move the entries that Item::once points to.
    auto submitted = std::move(s.submitted);
    s.submitted.clear();
    for (auto& o : submitted) (o.space == DrawSpace::World ? world : screen).push_back({o.layer, o.order, 0, seq++, nullptr, &o});

    auto less = [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        // std::sort is not stable; the unique number keeps equal items from swapping places
        // between frames.
        return a.seq < b.seq;
    };
    std::sort(world.begin(), world.end(), less);
    std::sort(screen.begin(), screen.end(), less);

    auto drawItem = [&](const Item& it) {
        // Skip drawables removed while earlier ones drew.
        if (it.drawable && std::find(s.drawables.begin(), s.drawables.end(), it.drawable) == s.drawables.end()) return;
        if (it.drawable)
            it.drawable->Draw(r);
        else
            it.once->draw(r);
    };
    if (!world.empty()) {
        // Without a camera the view is 600 units high around the world origin, as with a default
        // camera placed there.
        Affine2 worldToScreen = cam ? cam->WorldToScreenMatrix()
                                    : Affine2::Translate(Screen::width() / 2, Screen::height() / 2) *
                                          Affine2::Scale(Screen::height() / 600, Screen::height() / 600);
        // Converts screen pixels to the renderer's reference size: a screen twice the reference
        // width halves x.
        r.PushTransform(Affine2::Scale(Renderer::kReferenceWidth / Screen::width(),
                                       Renderer::kReferenceHeight / Screen::height()) *
                        worldToScreen);
        for (auto& it : world) drawItem(it);
        r.PopTransform();
    }
    r.PushTransform(
        Affine2::Scale(Renderer::kReferenceWidth / Screen::width(), Renderer::kReferenceHeight / Screen::height()));
    for (auto& it : screen) drawItem(it);
    r.PopTransform();
    r.EndFrame();
}

float Drawable::SortingDepth() const { return transform()->position().z; }

}  // namespace Host::Render
