#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/Math.h"

namespace Host::UI {
class RectTransform;
}

namespace Ironvale::Dialog {

/// What the battle's dialogs and offers share: the rectangle banner's space in a panel, the check
/// of a reward before it is paid, and the analytics and tracking events the shell has no facade
/// for yet (each writes one "[Analytics]" or "[Tracking]" info line).
class BattleDialogKit {
public:
    /// The battle layouts are drawn for a canvas 1080 units high; ours is 720.
    static constexpr float kLayoutScale = 720.0f / 1080.0f;

    /// The rectangle banner's size in canvas units, at the layouts' scale.
    static Host::Vector2 BannerPlaceholderSize();
    /// A panel around the banner: (placeholder width + extraWidth, the larger of minHeight and
    /// placeholder height + extraHeight), the extras given at the 1080-unit scale.
    static Host::Vector2 PanelSize(Host::Vector2 placeholder, float extraWidth, float minHeight, float extraHeight);
    /// Sizes `placeholder` to the banner and `panel` around it by PanelSize; either may be null.
    static void SizeBannerPanel(Host::UI::RectTransform* placeholder, Host::UI::RectTransform* panel, float extraWidth,
                                float minHeight, float extraHeight);
    /// With no rectangle banner to show (the facade has none), the placeholder stands in its place.
    static void ShowPlaceholder(Host::UI::RectTransform* placeholder);

    /// True when `amount` can be paid: present and not negative. Otherwise one warning line naming
    /// `what` and false: nothing is paid.
    static bool Payable(std::optional<int64_t> amount, std::string_view what);

    /// have + more, held within the 32-bit range.
    static int32_t AddClamped(int32_t have, int64_t more);

    /// The game clock's milliseconds as text: the id of an analytics event.
    static std::string EventId();

    // Events without a facade of their own.
    static void TrackEventBoosterRewarded(const std::string& category, const std::string& boosterName, int64_t value);
    static void TrackEventGemsRewarded(const std::string& category, const std::string& package, int64_t value);
    static void TrackEventGemsBuyBooster(const std::string& category, const std::string& boosterName, int64_t gems,
                                         int64_t boosters, const std::string& reason);
    static void TrackEventGemsBuyReinforcements(const std::string& category, const std::string& id, int64_t gems,
                                                const std::string& reason);
    /// One of the tracking module's conversions ("revive_by_ads", ...).
    static void TrackConversion(const std::string& name);
};

}  // namespace Ironvale::Dialog
