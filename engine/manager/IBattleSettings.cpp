/*
 * Supplies the settings in force: the installed object, or built-in defaults while the shared
 * pointer is null.
 */
#include "engine/manager/IBattleSettings.h"

namespace Engine::Manager {

namespace {

class DefaultSettings : public IBattleSettings {
public:
    int32_t GetIntFromKeyConfig(std::string_view keyConfig, std::string_view key) const override {
        // The object name is tested before the member: "miner_attack" gives 1 under
        // "behavior_config" but 0 under any other object.
        if (keyConfig != "behavior_config") return 0;
        for (std::string_view on : {"swordman_combo", "beaten_thrown", "attack_random_y", "change_target",
                                    "miner_attack", "miner_change_soldier"})
            if (key == on) return 1;
        return 0;
    }
    bool SoundEnabled() const override { return true; }
    Host::Event<bool>& EventSFXChanged() override { return changed_; }

private:
    Host::Event<bool> changed_;
};

// A function-local static is built on first use, so its event is ready even if Current() runs
// during another file's static initialization.
DefaultSettings& Defaults() {
    static DefaultSettings settings;
    return settings;
}

IBattleSettings* current = nullptr;

}  // namespace

IBattleSettings& IBattleSettings::Current() { return current ? *current : Defaults(); }
void IBattleSettings::SetCurrent(IBattleSettings* settings) { current = settings; }

}  // namespace Engine::Manager
