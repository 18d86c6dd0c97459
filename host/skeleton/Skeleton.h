#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/Affine2.h"
#include "host/skeleton/SkeletonData.h"

namespace Host::Skeleton {

/// A bone's pose relative to its parent.
struct BonePose {
    float x = 0, y = 0;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
};

/// One object's pose of a skeleton: bone placements, what each slot shows and the skin's colours.
/// Shares the immutable SkeletonData. Main thread only.
class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& dataPtr() const { return data_; }

    /// Bones back to their setup placement and slots to the skin's (or setup) attachments.
    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();

    /// Shows the skin of that name (palette and attachment swaps); an unknown name is logged once
    /// per skeleton and keeps the current look. "" or "default" is the setup look.
    bool SetSkin(std::string_view name);
    const std::string& skin() const { return skinName_; }

    /// Mirrors the whole pose left to right about the root.
    void SetFlipX(bool flip) { flipX_ = flip; }
    bool flipX() const { return flipX_; }

    std::vector<BonePose>& bones() { return bones_; }
    const std::vector<BonePose>& bones() const { return bones_; }
    /// The attachment a slot shows, or null.
    const AttachmentData* SlotAttachment(int slot) const;
    void SetSlotAttachment(int slot, const std::optional<std::string>& name);
    /// Shows the slot's attachment at that index in its SlotData (-1 or out of range hides it).
    void SetSlotAttachment(int slot, int attachment);

    /// Recomputes every bone's placement in the skeleton's space (after posing).
    void UpdateWorldTransform();
    /// A bone's placement in the skeleton's space (root at the origin, y up).
    const Render::Affine2& BoneWorld(int bone) const { return world_[bone]; }
    /// The colour a shape's reference stands for under the current skin.
    Color Resolve(const ColorRef& ref) const;

private:
    // The setup pose under the current skin, resolved once so posing copies it.
    void ResolveSetupPose();

    std::shared_ptr<const SkeletonData> data_;
    std::vector<BonePose> setupBones_;
    std::vector<const AttachmentData*> setupSlots_;
    std::vector<BonePose> bones_;
    std::vector<Render::Affine2> world_;
    std::vector<const AttachmentData*> slots_;
    std::vector<Color> palette_;
    const SkinData* skin_ = nullptr;
    std::string skinName_;
    bool flipX_ = false;
};

}  // namespace Host::Skeleton
