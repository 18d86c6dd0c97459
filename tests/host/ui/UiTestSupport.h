/*
 * Gives UI tests a headless runtime and short builders for canvases, images and buttons. The
 * builders stack: a button is made from a panel, and a panel from a child rectangle. Screen size
 * and pointer state are global, so the fixture resets them on both sides of a test.
 */
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/core/TempDir.h"
#include "host/render/Screen.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace UiTest {

using namespace Host;
using namespace Host::UI;

inline std::filesystem::path OutputDir() { return Host::Testing::OutputDir("ui"); }

/// A runtime with a 1280 x 720 screen and no pointer state.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        Render::Screen::Reset();
        EventSystem::Reset();
    }
    ~UiFixture() override {
        EventSystem::Reset();
        Render::Screen::Reset();
    }

    Canvas* MakeCanvas(const std::string& name, int order = 0) {
        RectTransform* rt = CreateUIObject(name);
        auto* c = rt->gameObject()->AddComponent<Canvas>();
        c->SetSortingOrder(order);
        rt->gameObject()->AddComponent<CanvasScaler>();
        return c;
    }
    /// A child pinned at the parent's centre, `size` big, at `pos`.
    RectTransform* Child(Transform* parent, const std::string& name, Vector2 pos, Vector2 size) {
        // Both setters work on the anchors CreateUIObject gave. With coinciding anchors the size
        // delta is the size itself.
        RectTransform* rt = CreateUIObject(name, parent);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    Image* Panel(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, Color c = Color::White()) {
        auto* img = Child(parent, name, pos, size)->gameObject()->AddComponent<Image>();
        img->SetColor(c);
        return img;
    }
    // The click handler keeps the pointer, so the counter must outlive the button. A null pointer
    // leaves the button without a handler.
    Button* MakeButton(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, int* clicks) {
        Image* img = Panel(parent, name, pos, size);
        auto* b = img->gameObject()->AddComponent<Button>();
        if (clicks) b->onClick.Subscribe([clicks] { ++*clicks; });
        return b;
    }
    /// Screen point of a canvas point (screens here are 1280 x 720, canvas origin at the centre).
    static Vector2 Screen(Vector2 canvas) { return {canvas.x + 640, canvas.y + 360}; }

    // As a member it is built before the constructor's resets and destroyed after the
    // destructor's, so both run while the driver exists.
    HeadlessDriver driver_;
};

}  // namespace UiTest
