#pragma once

#include <memory>
#include <string>

#include "host/skeleton/AnimationState.h"
#include "host/skeleton/Skeleton.h"
#include "host/ui/Graphic.h"

namespace Ironvale::UI {

/// A skeleton drawn in a UI rectangle: the figure of a unit on a menu screen. The skeleton's setup
/// pose is fitted into the rectangle (kept in proportion, standing on its lower edge) and its clip
/// ("Idle" unless the template names another) loops on unscaled time. A missing skeleton, skin or
/// clip is logged once by the skeleton runtime and draws nothing or the setup look. Main thread only.
class SkeletonGraphic : public Host::UI::Graphic {
public:
    static void Reflect(Host::Fields<SkeletonGraphic>& f);

    const std::string& skeletonPath() const { return path_; }
    /// Loads another skeleton; the skin is kept.
    void SetSkeletonPath(const std::string& path);
    /// Shows the skin of that name (an unknown one keeps the look).
    void SetSkin(const std::string& skin);
    const std::string& skin() const { return skin_; }
    /// The pose, or null without a skeleton.
    Host::Skeleton::Skeleton* skeleton() const { return skeleton_.get(); }

protected:
    void Awake() override;
    void Update() override;
    void DrawGraphic(Host::Render::Renderer& r, Host::Rect rect, Host::Color c) override;

private:
    void Build();

    std::string path_;
    std::string skin_;
    std::string clip_ = "Idle";
    float timeScale_ = 1;
    std::unique_ptr<Host::Skeleton::Skeleton> skeleton_;
    std::unique_ptr<Host::Skeleton::AnimationState> state_;
    // The setup pose's extent in skeleton units.
    Host::Rect bounds_{};
};

}  // namespace Ironvale::UI
