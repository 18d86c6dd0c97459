/*
 * Connects a skeleton and its clip player to a scene object. Loading happens on first use, and
 * Build replaces skeleton and state together, so pointers to the old ones end there. Each frame
 * Update moves the clip on and only notes which entry to pose for; the bone work waits until
 * skeleton() or Draw asks for it.
 */
#include "host/skeleton/SkeletonAnimation.h"

#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/scene/ComponentRegistry.h"
#include "host/skeleton/SkeletonRenderer.h"

namespace Host::Skeleton {

void SkeletonAnimation::Reflect(Fields<SkeletonAnimation>& f) {
    f.Field("skeleton", &SkeletonAnimation::path_)
        .Field("skin", &SkeletonAnimation::skin_)
        .Field("timeScale", &SkeletonAnimation::timeScale)
        .Property<int>("sortingOrder", [](const SkeletonAnimation& a) { return a.sortingOrder; },
                       [](SkeletonAnimation& a, int v) { a.sortingOrder = v; });
}

void SkeletonAnimation::Awake() { EnsureLoaded(); }

// The flag goes up before the load, so a path that fails is not tried again on every access;
// setting a path or data starts over.
void SkeletonAnimation::EnsureLoaded() const {
    if (loaded_) return;
    loaded_ = true;
    if (!data_ && !path_.empty()) data_ = SkeletonData::TryLoad(path_);
    Build();
}

const std::shared_ptr<const SkeletonData>& SkeletonAnimation::skeletonData() const {
    EnsureLoaded();
    return data_;
}

Host::Skeleton::Skeleton* SkeletonAnimation::skeleton() const {
    EnsureLoaded();
    CatchUpPose();
    return skeleton_.get();
}

// The flag drops first, so several readers in one frame pay for one pose.
void SkeletonAnimation::CatchUpPose() const {
    if (!poseDue_) return;
    poseDue_ = false;
    if (!state_ || !skeleton_) return;
    state_->Apply(*skeleton_, dueTrack_ ? &*dueTrack_ : nullptr);
    skeleton_->UpdateWorldTransform();
}

AnimationState* SkeletonAnimation::state() const {
    EnsureLoaded();
    return state_.get();
}

void SkeletonAnimation::SetSkeletonPath(std::string path) {
    path_ = std::move(path);
    data_ = path_.empty() ? nullptr : SkeletonData::TryLoad(path_);
    loaded_ = true;
    Build();
}

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    if (data_) path_ = data_->path();
    loaded_ = true;
    Build();
}

void SkeletonAnimation::Build() const {
    ++stateVersion_;
    // An owed pose refers to a clip inside the old data, so it is dropped before that data's
    // skeleton is replaced.
    poseDue_ = false;
    if (!data_) {
        skeleton_.reset();
        state_.reset();
        return;
    }
    skeleton_ = std::make_unique<Host::Skeleton::Skeleton>(data_);
    state_ = std::make_unique<AnimationState>(data_);
    if (!skin_.empty()) skeleton_->SetSkin(skin_);
    state_->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
}

// Without a skeleton the name is just stored, and Build applies it later. With one, only a name
// the skeleton accepts is remembered.
void SkeletonAnimation::SetSkin(const std::string& name) {
    EnsureLoaded();
    if (!skeleton_) {
        skin_ = name;
        return;
    }
    if (skeleton_->SetSkin(name)) skin_ = name;
    // Changing the skin resets the slots, so the clip is applied again to restore the attachments
    // it sets.
    Pose();
}

void SkeletonAnimation::Advance(float seconds) {
    EnsureLoaded();
    if (!state_) return;
    state_->Update(seconds * timeScale);
    // A report's handler may have swapped the skeleton out; the pose is for the clip as it is now.
    if (!skeleton_) return;
    // The entry is copied, so setting or clearing the clip before the next draw doesn't alter the
    // pose this step owes.
    const TrackEntry* track = state_->GetCurrent();
    if (track)
        dueTrack_ = *track;
    else
        dueTrack_.reset();
    poseDue_ = true;
}

void SkeletonAnimation::Pose() {
    EnsureLoaded();
    poseDue_ = false;
    if (!state_ || !skeleton_) return;
    state_->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
}

void SkeletonAnimation::Update() { Advance(Time::DeltaTime()); }

// Catches up on the owed pose before drawing, then places the shapes by the object's position,
// rotation and overall scale. A component that has not loaded yet draws nothing.
void SkeletonAnimation::Draw(Render::Renderer& renderer) {
    if (!skeleton_) return;
    CatchUpPose();
    Transform* t = transform();
    Vector3 p = t->position();
    Vector3 s = t->lossyScale();
    renderer.PushTransform(Render::Affine2::TRS({p.x, p.y}, t->rotation(), {s.x, s.y}));
    DrawSkeleton(renderer, *skeleton_);
    renderer.PopTransform();
}

HOST_REGISTER_COMPONENT(SkeletonAnimation, "SkeletonAnimation");

}  // namespace Host::Skeleton
