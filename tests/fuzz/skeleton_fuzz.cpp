// libFuzzer target for the skeleton loader and player.
//
// Build with the "fuzz" preset, which builds every *_fuzz.cpp with clang and -fsanitize=fuzzer:
//   cmake --preset fuzz && cmake --build --preset fuzz --target skeleton_fuzz
//   mkdir -p build/fuzz/corpus/skeleton
//   ./build/fuzz/tests/fuzz/skeleton_fuzz -max_len=262144 build/fuzz/corpus/skeleton
//   tests/fuzz/corpus/skeleton
// (new inputs go to the first folder, so the committed seeds, copies of the shipped skeletons among
// them, stay read-only; tools/run-fuzzers runs it so.)
//
// Any text must either parse or fail with SkeletonError; a parsed skeleton must take every skin,
// play every clip (looping or not, through its events and completions, with updates steered by the
// input), pose to finite placements and draw without crashing.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/core/Log.h"
#include "host/render/Renderer.h"
#include "host/skeleton/AnimationState.h"
#include "host/skeleton/Skeleton.h"
#include "host/skeleton/SkeletonData.h"
#include "host/skeleton/SkeletonRenderer.h"

using namespace Host;
using namespace Host::Skeleton;

namespace {

// Every bone's placement, and every value a clip posed, is a finite number.
void CheckFinite(const Host::Skeleton::Skeleton& skeleton) {
    for (size_t i = 0; i < skeleton.bones().size(); ++i) {
        const BonePose& pose = skeleton.bones()[i];
        const Render::Affine2& world = skeleton.BoneWorld(static_cast<int>(i));
        for (float v : {pose.x, pose.y, pose.rotation, pose.scaleX, pose.scaleY, world.a, world.b, world.c,
                        world.d, world.tx, world.ty})
            if (!std::isfinite(v)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<const SkeletonData> skeletonData;
    try {
        skeletonData = SkeletonData::Parse("Skeletons/Fuzz", text);
    } catch (const SkeletonError&) {
        return 0;
    }
    Host::Skeleton::Skeleton skeleton(skeletonData);
    skeleton.UpdateWorldTransform();
    CheckFinite(skeleton);  // the setup pose
    Render::NullRenderer renderer;
    for (const auto& skin : skeletonData->skins()) skeleton.SetSkin(skin.name);
    skeleton.SetSkin("no such skin");
    size_t at = 0;
    auto next = [&] { return size ? data[at++ % size] : uint8_t(0); };
    for (const auto& clip : skeletonData->clips()) {
        AnimationState state(skeletonData);
        int reports = 0;
        state.Complete.Subscribe([&](const TrackEntry&) { ++reports; });
        state.EventFired.Subscribe([&](const TrackEntry&, const EventKey&) {
            // Handlers may replace or clear the clip.
            if (++reports % 7 == 0) state.SetAnimation(0, clip.name, next() & 1);
            if (reports % 11 == 0) state.ClearTracks();
        });
        state.SetAnimation(0, clip.name, next() & 1);
        for (int i = 0; i < 16; ++i) {
            state.Update(static_cast<float>(next()) / 32.0f);
            state.Apply(skeleton);
            skeleton.SetFlipX(next() & 1);
            skeleton.UpdateWorldTransform();
            CheckFinite(skeleton);
            renderer.BeginFrame(Color::Black());
            DrawSkeleton(renderer, skeleton);
            renderer.EndFrame();
        }
    }
    AnimationState missing(skeletonData);
    missing.SetAnimation(0, "no such clip", true);
    missing.Update(1);
    return 0;
}
