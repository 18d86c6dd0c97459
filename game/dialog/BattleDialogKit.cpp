/*
 * Fits the rectangle banner into battle dialogs and guards reward amounts. The banner's pixel size
 * is converted to canvas units, which size the placeholder and then the panel around it. Showing
 * goes the other way, from the placeholder's centre on the canvas to a screen point for the ads
 * facade. Showing, hiding and reshowing do nothing without a banner.
 */
#include "game/dialog/BattleDialogKit.h"

#include <algorithm>
#include <cstdint>

#include "game/manager/AdsContoller.h"
#include "game/manager/PendingServices.h"
#include "game/utils/ScreenUtils.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"

namespace Ironvale::Dialog {

Host::Vector2 BattleDialogKit::BannerPlaceholderSize() {
    const Host::Vector2 pixels = Manager::PendingServices::RectangleBannerSizeInPixels();
    // On a screen 1440 pixels high a unit is two pixels, so a 600x500 banner takes 300x250 units.
    // An unknown height (0) leaves the pixel size as it is.
    const float screen = ScreenUtils::PhysicSreenHeight();
    // Canvas units per pixel: the canvas is 720 units high at any screen height.
    const float perPixel = screen > 0 ? 720.0f / screen : 1.0f;
    // The banner's own size: the ad is drawn at it, whatever the layout's scale.
    return {pixels.x * perPixel, pixels.y * perPixel};
}

// Only the extras and minHeight are scaled; the placeholder is in canvas units already. For
// 300x250 with extras 90 and 60 and minHeight 300, the width is 300 + 60 = 360 and the height is
// max(200, 250 + 40) = 290.
Host::Vector2 BattleDialogKit::PanelSize(Host::Vector2 placeholder, float extraWidth, float minHeight,
                                         float extraHeight) {
    // Never wider than the canvas (a banner of a dense screen and the wide defeat panel).
    return {std::min(placeholder.x + extraWidth * kLayoutScale, kMaxPanelWidth),
            std::max(minHeight * kLayoutScale, placeholder.y + extraHeight * kLayoutScale)};
}

void BattleDialogKit::SizeBannerPanel(Host::UI::RectTransform* placeholder, Host::UI::RectTransform* panel,
                                      float extraWidth, float minHeight, float extraHeight) {
    // Measured once, so the placeholder and the panel are sized from the same banner.
    const Host::Vector2 banner = BannerPlaceholderSize();
    if (placeholder) placeholder->SetSizeDelta(banner);
    if (panel) panel->SetSizeDelta(PanelSize(banner, extraWidth, minHeight, extraHeight));
}

bool BattleDialogKit::HasBanner() {
    return Manager::PendingServices::HasRectangleBanner();
}

void BattleDialogKit::ShowBanner(Host::UI::RectTransform* placeholder, Host::UI::Canvas* canvas) {
    if (!HasBanner()) return;
    Host::Vector2 point{0, 0};
    if (placeholder && canvas) {
        const auto corners = placeholder->GetWorldCorners();
        // Corners 0 and 2 are diagonal, so their mean is the centre. Without a placeholder or a
        // canvas the point stays (0, 0).
        point = canvas->CanvasToScreenPoint(
            {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    }
    Host::Log::Infof("[BattleDialogs] banner at [{}, {}]", point.x, point.y);
    // The halves pair with the centre point computed above: the banner is anchored by its middle.
    Manager::AdsContoller::GetInstance().ShowBannerAd(Manager::AdsContoller::AdSpaceId::rectangle_banner,
                                                      point.x, point.y, 0.5f, 0.5f);
}

void BattleDialogKit::HideBanner() {
    if (HasBanner())
        Manager::AdsContoller::GetInstance().HideBannerAd(Manager::AdsContoller::AdSpaceId::rectangle_banner);
}

void BattleDialogKit::ReshowBanner() {
    if (HasBanner())
        Manager::AdsContoller::GetInstance().ReshowBannerAd(
            Manager::AdsContoller::AdSpaceId::rectangle_banner);
}

bool BattleDialogKit::Payable(std::optional<int64_t> amount, std::string_view what) {
    if (!amount) {
        Host::Log::Warningf("[Reward] {}: no amount; nothing paid", what);
        return false;
    }
    // Zero passes: it is a valid amount, unlike a missing one.
    if (*amount < 0) {
        Host::Log::Warningf("[Reward] {}: negative amount {}; nothing paid", what, *amount);
        return false;
    }
    return true;
}

int32_t BattleDialogKit::AddClamped(int32_t have, int64_t more) {
    // Added in 64 bits because a 32-bit sum could overflow: 2147483647 + 1 becomes 2147483648 here
    // and is then held at 2147483647.
    const int64_t sum = static_cast<int64_t>(have) + more;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace Ironvale::Dialog
