#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/render/DrawList.h"
#include "host/scene/Fields.h"
#include "host/skeleton/AnimationState.h"
#include "host/skeleton/Skeleton.h"

namespace Host::Skeleton {

/// The skeleton player on an object: loads a skeleton by resource path ("skeleton" field, e.g.
/// "Skeletons/Sword"), plays its clips every frame by the scaled frame time times `timeScale`, and
/// draws the posed shapes at the object's place (a world drawable). Owns its Skeleton and
/// AnimationState; both exist once the component is awake and its skeleton loaded, else they are
/// null (a missing or bad file is logged once). Completion and event reports come from its
/// Update (or Advance), on the main thread.
class SkeletonAnimation : public Render::Drawable {
public:
    static void Reflect(Fields<SkeletonAnimation>& fields);

    /// Multiplies the frame time of the clips.
    float timeScale = 1;

    /// The resource path of the skeleton file.
    const std::string& skeletonPath() const { return path_; }
    /// Loads another skeleton (the pose, clip and reports start over; the skin is kept).
    void SetSkeletonPath(std::string path);
    /// Uses an already parsed skeleton (tools and tests).
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
    /// The skeleton, its pose and its player; loaded on first use, so a sibling that is awoken first
    /// (a template's root) already finds them. The skeleton is handed out posed as of the last
    /// Update or Advance; ask for it again rather than keeping it across frames.
    const std::shared_ptr<const SkeletonData>& skeletonData() const;
    Host::Skeleton::Skeleton* skeleton() const;
    AnimationState* state() const;
    /// Moves on whenever the skeleton and state are made anew (listeners of the old state are gone).
    int stateVersion() const { return stateVersion_; }

    /// Shows the skin of that name; an unknown one is logged once per skeleton and leaves the look.
    void SetSkin(const std::string& name);
    const std::string& skin() const { return skin_; }

    /// Advances the clip by `seconds` (times timeScale) and poses the skeleton.
    void Advance(float seconds);
    /// Poses the skeleton for the clip's current time.
    void Pose();

    void Draw(Render::Renderer& renderer) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void Build() const;
    void EnsureLoaded() const;
    // Poses for the entry kept by the last Advance, when nothing posed since.
    void CatchUpPose() const;

    std::string path_;
    mutable std::string skin_;
    // Built from the path on first use.
    mutable std::shared_ptr<const SkeletonData> data_;
    mutable std::unique_ptr<Host::Skeleton::Skeleton> skeleton_;
    mutable std::unique_ptr<AnimationState> state_;
    mutable bool loaded_ = false;
    mutable int stateVersion_ = 0;
    // Advance keeps what to pose for and leaves the work to whoever reads the pose (drawing, most
    // often): a battle's skeletons step every frame but are not always drawn.
    mutable bool poseDue_ = false;
    mutable std::optional<TrackEntry> dueTrack_;
};

}  // namespace Host::Skeleton
