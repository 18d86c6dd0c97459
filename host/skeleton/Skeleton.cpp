#include "host/skeleton/Skeleton.h"

namespace Host::Skeleton {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    bones_.resize(data_->bones().size());
    world_.resize(data_->bones().size());
    slots_.resize(data_->slots().size());
    palette_ = data_->palette();
    SetToSetupPose();
    UpdateWorldTransform();
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    const auto& defs = data_->bones();
    for (size_t i = 0; i < defs.size(); ++i)
        bones_[i] = {defs[i].x, defs[i].y, defs[i].rotation, defs[i].scaleX, defs[i].scaleY};
}

void Skeleton::SetSlotsToSetupPose() {
    const auto& defs = data_->slots();
    for (size_t i = 0; i < defs.size(); ++i) {
        std::optional<std::string> name;
        if (!defs[i].attachment.empty()) name = defs[i].attachment;
        if (skin_) {
            auto it = skin_->attachments.find(static_cast<int>(i));
            if (it != skin_->attachments.end()) name = it->second;
        }
        SetSlotAttachment(static_cast<int>(i), name);
    }
}

bool Skeleton::SetSkin(std::string_view name) {
    const SkinData* skin = nullptr;
    if (!name.empty() && name != "default") {
        skin = data_->FindSkin(name);
        if (!skin) {
            data_->ReportMissingSkin(name);
            return false;
        }
    }
    skin_ = skin;
    skinName_ = std::string(name);
    palette_ = data_->palette();
    if (skin_)
        for (const auto& [index, color] : skin_->colors) palette_[index] = color;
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

void Skeleton::UpdateWorldTransform() {
    const auto& defs = data_->bones();
    for (size_t i = 0; i < defs.size(); ++i) {
        const BonePose& b = bones_[i];
        Render::Affine2 local = Render::Affine2::TRS({b.x, b.y}, b.rotation, {b.scaleX, b.scaleY});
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
