#pragma once

#include <cstdint>
#include <string_view>

namespace Ironvale::Tutorial {

/// How far the player got in the first battle's tutorial, stored as "tutorial_level1" =
/// {"step": n} in the preferences: the step a new run begins at (0 the welcome, 1 the miners,
/// 2 the troops, 3 the attack) or kSteps once it is over (finished or declined).
///
/// A record that does not read starts from the welcome; one whose step lies past the end skips
/// the tutorial and one below 0 starts from the welcome, each with one log line and the text kept
/// under "tutorial_level1.unreadable". Main thread only.
class TutorialProgress {
public:
    static constexpr std::string_view Key = "tutorial_level1";
    static constexpr int32_t kSteps = 4;

    /// The step to begin at, 0 to kSteps.
    static int32_t Load();
    /// Stores `step` (clamped to 0..kSteps) when it differs from what is stored.
    static void Save(int32_t step);
};

}  // namespace Ironvale::Tutorial
