/*
 * Loads a configured list of skeletons when the component starts, dropping what each Load returns
 * because the call is made only for the cache it fills.
 */
#include "game/utils/AnimationPreload.h"

#include <exception>
#include <string_view>

#include "host/core/Log.h"
#include "host/scene/ComponentRegistry.h"
#include "host/skeleton/SkeletonData.h"

HOST_REGISTER_COMPONENT(AnimationPreload, "AnimationPreload");

void AnimationPreload::Reflect(Host::Fields<AnimationPreload>& f) { f.Field("preload", &AnimationPreload::preload); }

void AnimationPreload::Start() {
    for (const std::string& path : preload) {
        try {
            Host::Skeleton::SkeletonData::Load(path);
        } catch (const std::exception& e) {
            // Cut: a parse message may quote the file.
            Host::Log::Errorf("[AnimationPreload] {}", std::string_view(e.what()).substr(0, 300));
            return;
        }
    }
}
