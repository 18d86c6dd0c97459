/*
 * Keeps one object's pose over shared, read-only skeleton data. Callers change local bone poses
 * and slot attachments, then UpdateWorldTransform turns the bones into matrices; until it runs
 * again, BoneWorld still gives the earlier placement. The setup pose is worked out once for each
 * skin change, so going back to it is a plain copy. Slots and the skin are raw pointers into the
 * shared data, which data_ keeps alive.
 */
#include "host/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace Host::Skeleton {

// The arrays get their sizes first because the setup copies write into existing elements and never
// grow them.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    bones_.resize(data_->bones().size());
    world_.resize(data_->bones().size());
    slots_.resize(data_->slots().size());
    palette_ = data_->palette();
    ResolveSetupPose();
    SetToSetupPose();
    UpdateWorldTransform();
}

void Skeleton::ResolveSetupPose() {
    const auto& bones = data_->bones();
    setupBones_.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
        setupBones_[i] = {bones[i].x, bones[i].y, bones[i].rotation, bones[i].scaleX, bones[i].scaleY};
    const auto& slots = data_->slots();
    setupSlots_.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        std::optional<std::string> name;
        if (!slots[i].attachment.empty()) name = slots[i].attachment;
        // A skin entry without a name hides the slot, while a slot the skin doesn't mention keeps
        // its setup attachment.
        if (skin_) {
            auto it = skin_->attachments.find(static_cast<int>(i));
            if (it != skin_->attachments.end()) name = it->second;
        }
        setupSlots_[i] = name ? slots[i].Find(*name) : nullptr;
    }
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() { std::copy(setupBones_.begin(), setupBones_.end(), bones_.begin()); }

void Skeleton::SetSlotsToSetupPose() { std::copy(setupSlots_.begin(), setupSlots_.end(), slots_.begin()); }

bool Skeleton::SetSkin(std::string_view name) {
    const SkinData* skin = nullptr;
    if (!name.empty() && name != "default") {
        skin = data_->FindSkin(name);
        if (!skin) {
            data_->ReportMissingSkin(name);
            return false;
        }
    }
    // An unknown name has returned by now with nothing changed. The palette restarts from the base
    // colours, so none of the previous skin's overrides linger.
    skin_ = skin;
    skinName_ = std::string(name);
    palette_ = data_->palette();
    if (skin_)
        for (const auto& [index, color] : skin_->colors) palette_[index] = color;
    ResolveSetupPose();
    // Bones keep their current pose; slots lose whatever was set on them since the last reset.
    SetSlotsToSetupPose();
    return true;
}

const AttachmentData* Skeleton::SlotAttachment(int slot) const {
    return slot >= 0 && slot < static_cast<int>(slots_.size()) ? slots_[slot] : nullptr;
}

void Skeleton::SetSlotAttachment(int slot, const std::optional<std::string>& name) {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
    slots_[slot] = name ? data_->slots()[slot].Find(*name) : nullptr;
}

void Skeleton::SetSlotAttachment(int slot, int attachment) {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
    const auto& atts = data_->slots()[slot].attachments;
    slots_[slot] = attachment >= 0 && attachment < static_cast<int>(atts.size()) ? &atts[attachment] : nullptr;
}

void Skeleton::UpdateWorldTransform() {
    const auto& defs = data_->bones();
    // Parents come before their children in the bone list, so world_[parent] already belongs to
    // this pass.
    for (size_t i = 0; i < defs.size(); ++i) {
        const BonePose& b = bones_[i];
        // TRS written out: the same products without the multiplies by 0 and 1; many bones are unrotated.
        float cs = 1, sn = 0;
        if (b.rotation != 0) {
            float r = b.rotation * Mathf::Deg2Rad;
            cs = std::cos(r);
            sn = std::sin(r);
        }
        // With rotation 90 and scaleX 2, cs is about 0 and sn is 1, so the bone's x axis becomes
        // about (0, 2). The flip is applied to the root alone and children inherit it: a root at x
        // = 3 lands at -3.
        Render::Affine2 local{cs * b.scaleX, sn * b.scaleX, -sn * b.scaleY, cs * b.scaleY, b.x, b.y};
        if (defs[i].parent >= 0)
            world_[i] = world_[defs[i].parent] * local;
        else
            world_[i] = (flipX_ ? Render::Affine2::Scale(-1, 1) : Render::Affine2::Identity()) * local;
    }
}

Color Skeleton::Resolve(const ColorRef& ref) const {
    if (ref.none) return Color::Clear();
    if (ref.palette >= 0 && ref.palette < static_cast<int>(palette_.size())) return palette_[ref.palette];
    return ref.literal;
}

}  // namespace Host::Skeleton
