/*
 * Draws a skeleton figure inside a UI rectangle while one clip loops on it. Build loads the data,
 * measures the setup pose once into the stored bounds and only then starts the clip. Each Update
 * advances the clip and poses the bones. DrawGraphic scales by those stored bounds rather than the
 * current pose, so the figure keeps its size while it moves. Without loaded data the pose and the
 * clip state are both null, and updating and drawing do nothing.
 */
#include "game/ui/SkeletonGraphic.h"

#include <algorithm>
#include <limits>

#include "host/core/Time.h"
#include "host/scene/ComponentRegistry.h"
#include "host/skeleton/SkeletonRenderer.h"

namespace Ironvale::UI {

HOST_REGISTER_COMPONENT(SkeletonGraphic, "SkeletonGraphic");

namespace {

// The extent of what the pose shows, in the skeleton's space.
Host::Rect PoseBounds(const Host::Skeleton::Skeleton& skeleton) {
    // The box starts inside out, so the first point added sets all four sides. If no slot shows a
    // shape, x0 stays above x1 and the result is an empty rectangle.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    auto add = [&](Host::Vector2 p, float pad) {
        x0 = std::min(x0, p.x - pad);
        y0 = std::min(y0, p.y - pad);
        x1 = std::max(x1, p.x + pad);
        y1 = std::max(y1, p.y + pad);
    };
    const auto& slots = skeleton.data().slots();
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        const Host::Skeleton::AttachmentData* attachment = skeleton.SlotAttachment(i);
        if (!attachment) continue;
        const Host::Render::Affine2& world = skeleton.BoneWorld(slots[static_cast<size_t>(i)].bone);
        for (const auto& shape : attachment->shapes) {
            switch (shape.kind) {
                case Host::Skeleton::ShapeKind::Polygon:
                case Host::Skeleton::ShapeKind::Line:
                    for (auto p : shape.points) add(world.Apply(p), shape.width * 0.5f);
                    break;
                case Host::Skeleton::ShapeKind::Circle:
                    add(world.Apply(shape.center), shape.radius * world.UniformScale());
                    break;
                case Host::Skeleton::ShapeKind::Box: {
                    const Host::Rect& b = shape.rect;
                    // A bone may rotate the box, so any of its corners can become the outermost
                    // one; all four are transformed.
                    for (auto p : {Host::Vector2{b.x, b.y}, Host::Vector2{b.x + b.width, b.y},
                                   Host::Vector2{b.x, b.y + b.height}, Host::Vector2{b.x + b.width, b.y + b.height}})
                        add(world.Apply(p), 0);
                    break;
                }
            }
        }
    }
    if (x0 > x1) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void SkeletonGraphic::Reflect(Host::Fields<SkeletonGraphic>& f) {
    ReflectGraphic(f);
    f.Field("skeleton", &SkeletonGraphic::path_)
        .Field("skin", &SkeletonGraphic::skin_)
        .Field("clip", &SkeletonGraphic::clip_)
        .Field("timeScale", &SkeletonGraphic::timeScale_);
}

void SkeletonGraphic::Awake() {
    // Skips the build when SetSkeletonPath has already made a skeleton before Awake.
    if (!skeleton_ && !path_.empty()) Build();
}

void SkeletonGraphic::SetSkeletonPath(const std::string& path) {
    path_ = path;
    Build();
}

void SkeletonGraphic::Build() {
    // The old pose, clip state and bounds go first, so a path that fails to load leaves nothing of
    // the previous figure.
    skeleton_.reset();
    state_.reset();
    bounds_ = {};
    std::shared_ptr<const Host::Skeleton::SkeletonData> data =
        path_.empty() ? nullptr : Host::Skeleton::SkeletonData::TryLoad(path_);
    if (!data) return;
    skeleton_ = std::make_unique<Host::Skeleton::Skeleton>(data);
    if (!skin_.empty()) skeleton_->SetSkin(skin_);
    skeleton_->SetToSetupPose();
    // PoseBounds reads the bones' world transforms, so they are computed before it and again after
    // the clip is applied.
    skeleton_->UpdateWorldTransform();
    bounds_ = PoseBounds(*skeleton_);
    state_ = std::make_unique<Host::Skeleton::AnimationState>(data);
    if (!clip_.empty()) state_->SetAnimation(0, clip_, true);
    // Poses the clip's start at once, so a draw that comes before the next Update doesn't show the
    // setup pose.
    state_->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
}

// Before a skeleton exists the name is only stored, for Build to apply. Afterwards it is stored
// only if the skeleton accepted it, so a later Build never picks up a refused name.
void SkeletonGraphic::SetSkin(const std::string& skin) {
    if (!skeleton_) {
        skin_ = skin;
        return;
    }
    if (skeleton_->SetSkin(skin)) skin_ = skin;
}

void SkeletonGraphic::Update() {
    if (!state_ || !skeleton_) return;
    state_->Update(Host::Time::UnscaledDeltaTime() * timeScale_);
    state_->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
}

void SkeletonGraphic::DrawGraphic(Host::Render::Renderer& r, Host::Rect rect, Host::Color c) {
    if (!skeleton_ || bounds_.width <= 0 || bounds_.height <= 0 || c.a <= 0) return;
    // The smaller ratio keeps the whole figure inside: bounds of 200 by 400 in a 100 by 100
    // rectangle give min(0.5, 0.25) = 0.25, a figure 50 wide and 100 high.
    const float scale = std::min(rect.width / bounds_.width, rect.height / bounds_.height);
    // Centred across, standing on the lower edge.
    const Host::Vector2 origin{rect.x + rect.width * 0.5f - (bounds_.x + bounds_.width * 0.5f) * scale,
                               rect.y - bounds_.y * scale};
    r.PushAlpha(c.a);
    r.PushTransform(Host::Render::Affine2::TRS(origin, 0, {scale, scale}));
    Host::Skeleton::DrawSkeleton(r, *skeleton_);
    r.PopTransform();
    r.PopAlpha();
}

}  // namespace Ironvale::UI
