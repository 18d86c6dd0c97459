#include "game/dialog/BattleDialogKit.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include <fmt/format.h>

#include "game/manager/PendingServices.h"
#include "game/utils/ScreenUtils.h"
#include "host/core/Clock.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/ui/RectTransform.h"

namespace Ironvale::Dialog {

Host::Vector2 BattleDialogKit::BannerPlaceholderSize() {
    const Host::Vector2 pixels = Manager::PendingServices::RectangleBannerSizeInPixels();
    const float screen = ScreenUtils::PhysicSreenHeight();
    // Canvas units per pixel: the canvas is 720 units high at any screen height.
    const float perPixel = screen > 0 ? 720.0f / screen : 1.0f;
    return {pixels.x * perPixel * kLayoutScale, pixels.y * perPixel * kLayoutScale};
}

Host::Vector2 BattleDialogKit::PanelSize(Host::Vector2 placeholder, float extraWidth, float minHeight,
                                         float extraHeight) {
    return {placeholder.x + extraWidth * kLayoutScale,
            std::max(minHeight * kLayoutScale, placeholder.y + extraHeight * kLayoutScale)};
}

void BattleDialogKit::SizeBannerPanel(Host::UI::RectTransform* placeholder, Host::UI::RectTransform* panel,
                                      float extraWidth, float minHeight, float extraHeight) {
    const Host::Vector2 banner = BannerPlaceholderSize();
    if (placeholder) placeholder->SetSizeDelta(banner);
    if (panel) panel->SetSizeDelta(PanelSize(banner, extraWidth, minHeight, extraHeight));
}

void BattleDialogKit::ShowPlaceholder(Host::UI::RectTransform* placeholder) {
    if (!placeholder) return;
    // The facade's banner calls join here once the ads facade shows banners.
    placeholder->gameObject()->SetActive(!Manager::PendingServices::HasRectangleBanner());
}

bool BattleDialogKit::Payable(std::optional<int64_t> amount, std::string_view what) {
    if (!amount) {
        Host::Log::Warningf("[Reward] {}: no amount; nothing paid", what);
        return false;
    }
    if (*amount < 0) {
        Host::Log::Warningf("[Reward] {}: negative amount {}; nothing paid", what, *amount);
        return false;
    }
    return true;
}

int32_t BattleDialogKit::AddClamped(int32_t have, int64_t more) {
    const int64_t sum = static_cast<int64_t>(have) + more;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::string BattleDialogKit::EventId() {
    const auto now = Host::WallClock::Current().UtcNow();
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
}

void BattleDialogKit::TrackEventBoosterRewarded(const std::string& category, const std::string& boosterName,
                                                int64_t value) {
    Manager::PendingServices::TrackEventBooster(category, boosterName, "booster_rewarded", value);
}

void BattleDialogKit::TrackEventGemsRewarded(const std::string& category, const std::string& package, int64_t value) {
    Host::Log::Infof("[Analytics] track_iap {} {} iap_rewarded sink_rewarded_ad source_gem {} {} hard_currency_by_ads",
                     EventId(), category, package, value);
}

void BattleDialogKit::TrackEventGemsBuyBooster(const std::string& category, const std::string& boosterName,
                                               int64_t gems, int64_t boosters, const std::string& reason) {
    Host::Log::Infof("[Analytics] track_iap {} {} iap_buy_done sink_gem source_booster {} {} {}", EventId(), category,
                     boosterName, gems, reason);
    Manager::PendingServices::TrackEventBooster(category, boosterName, "booster_buy_done", boosters);
}

void BattleDialogKit::TrackEventGemsBuyReinforcements(const std::string& category, const std::string& id,
                                                      int64_t gems, const std::string& reason) {
    Host::Log::Infof("[Analytics] track_iap {} {} iap_buy_done sink_gem source_reinforcements Reinforcements {} {}", id,
                     category, gems, reason);
}

void BattleDialogKit::TrackConversion(const std::string& name) { Host::Log::Infof("[Tracking] conversion_{}", name); }

}  // namespace Ironvale::Dialog
