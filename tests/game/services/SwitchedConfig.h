/*
 * Puts a test's own text in front of a wrapped ConfigManager for one string key and forwards each
 * other override unchanged. Defaults and start-up thus still reach the wrapped manager, and
 * neither can overwrite the text the test holds.
 */
#pragma once

// The game's remote configuration with "ads_settings" as a test sets it (as a fetch would), and
// the ad switches all on.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/manager/ConfigKey.h"
#include "game/manager/ConfigManager.h"

namespace Ironvale::Testing {

// A switch absent from the object reads as off, so each one is listed here.
constexpr const char* kSwitchOn =
    R"({"interstitial_on":1,"interstitial_start_game":1,"interstitial_intro":1,"interstitital_end_game":1,)"
    R"("banner_on":1,"banner_gameplay_on":1})";

class SwitchedConfig final : public Manager::ConfigManager {
public:
    // Shares ownership of real, which must not be null because the forwarding overrides
    // dereference it unchecked.
    explicit SwitchedConfig(std::shared_ptr<Manager::ConfigManager> real) : real_(std::move(real)) {}
    std::string adsSettings;

    Host::Task<bool> Initialize() override { return real_->Initialize(); }
    Host::WallClock::TimePoint Timestamp() override { return real_->Timestamp(); }
    void SetDefaultInt(std::string_view k, int32_t v) override { real_->SetDefaultInt(k, v); }
    void SetDefaultFloat(std::string_view k, float v) override { real_->SetDefaultFloat(k, v); }
    void SetDefaultString(std::string_view k, std::string_view v) override { real_->SetDefaultString(k, v); }
    void SetDefaultBool(std::string_view k, bool v) override { real_->SetDefaultBool(k, v); }
    bool GetBool(std::string_view k) override { return real_->GetBool(k); }
    int32_t GetInt(std::string_view k) override { return real_->GetInt(k); }
    float GetFloat(std::string_view k) override { return real_->GetFloat(k); }
    std::string GetString(std::string_view k) override {
        // adsSettings is read at each call, so a test may change it between reads. A default set
        // for this key goes to real_ and does not show here.
        return k == Manager::ConfigKey::AdsConfig ? adsSettings : real_->GetString(k);
    }
    // The getters that take a config and a key inside it bypass adsSettings, even when c names the
    // ads configuration.
    int32_t GetIntFromKeyConfig(std::string_view c, std::string_view k) override { return real_->GetIntFromKeyConfig(c, k); }
    float GetFloatFromKeyConfig(std::string_view c, std::string_view k) override {
        return real_->GetFloatFromKeyConfig(c, k);
    }
    std::optional<std::string> GetStringFromKeyConfig(std::string_view c, std::string_view k) override {
        return real_->GetStringFromKeyConfig(c, k);
    }
    std::vector<int32_t> GetIntArrayFromKeyConfig(std::string_view c, std::string_view k) override {
        return real_->GetIntArrayFromKeyConfig(c, k);
    }

private:
    std::shared_ptr<Manager::ConfigManager> real_;
};

}  // namespace Ironvale::Testing
