/*
 * Keeps the tutorial step as a small JSON record in the preferences. Load turns whatever text is
 * stored into a step that is in range. When the text does not read or the number lies outside the
 * range, it also writes a repaired record through Save, so the next Load starts from a valid one.
 */
#include "game/ui/tutorial/TutorialProgress.h"

#include <algorithm>
#include <string>

#include "game/manager/StoredRecord.h"
#include "host/json/Record.h"
#include "host/prefs/Preferences.h"

namespace Ironvale::Tutorial {
namespace {

struct Stored {
    int32_t step = 0;
    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("step", &Stored::step));
    }
};

constexpr std::string_view kSource = "Tutorial";

}  // namespace

int32_t TutorialProgress::Load() {
    using Ironvale::Manager::RecordState;
    using Ironvale::Manager::StoredRecord;
    // A key that was never written reads as an empty record, which leads to step 0 because Stored
    // starts there.
    const std::string text = Host::Preferences::GetString(Key, "{}");
    Stored stored;
    const RecordState state = StoredRecord::Read(kSource, Key, text, stored, StoredRecord::InPreferences());
    if (state == RecordState::Unreadable) Save(0);  // kept aside by the read; start over
    if (state != RecordState::Loaded) return 0;
    if (stored.step > kSteps) {
        // Reported before Save replaces the record, with the text exactly as it was read. A stored
        // 7 is saved and returned as 4, while a stored 4 is in range and passes through.
        StoredRecord::ReportNormalised(kSource, Key, text,
                                       {"step " + std::to_string(stored.step) + " is past the last (" +
                                        std::to_string(kSteps) + " steps); the tutorial is skipped"},
                                       StoredRecord::InPreferences());
        Save(kSteps);
        return kSteps;
    }
    if (stored.step < 0) {
        StoredRecord::ReportNormalised(kSource, Key, text,
                                       {"step " + std::to_string(stored.step) + " is below 0; the tutorial starts over"},
                                       StoredRecord::InPreferences());
        Save(0);
        return 0;
    }
    return stored.step;
}

void TutorialProgress::Save(int32_t step) {
    const std::string text = Ironvale::Manager::StoredRecord::Write(Stored{std::clamp(step, 0, kSteps)});
    if (Host::Preferences::GetString(Key, "") != text) Host::Preferences::SetString(Key, text);
}

}  // namespace Ironvale::Tutorial
