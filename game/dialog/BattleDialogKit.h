#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "game/dialog/Dialog.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/ui/RectTransform.h"

namespace Ironvale::Dialog {

/// What the battle's dialogs and offers share: the rectangle banner's space in a panel and the
/// check of a reward before it is paid.
class BattleDialogKit {
public:
    /// The battle layouts are drawn for a canvas 1080 units high; ours is 720.
    static constexpr float kLayoutScale = 720.0f / 1080.0f;
    /// The widest panel: the 1280-unit canvas less a margin.
    static constexpr float kMaxPanelWidth = 1260;

    /// The rectangle banner's size in canvas units.
    static Host::Vector2 BannerPlaceholderSize();
    /// A panel around the banner: (placeholder width + extraWidth, the larger of minHeight and
    /// placeholder height + extraHeight), the extras given at the 1080-unit scale; at most
    /// kMaxPanelWidth wide.
    static Host::Vector2 PanelSize(Host::Vector2 placeholder, float extraWidth, float minHeight,
                                   float extraHeight);
    /// Sizes `placeholder` to the banner and `panel` around it by PanelSize; either may be null.
    static void SizeBannerPanel(Host::UI::RectTransform* placeholder, Host::UI::RectTransform* panel,
                                float extraWidth, float minHeight, float extraHeight);
    /// With a rectangle banner from the ads facade: the placeholder hides and the banner shows at
    /// its centre while `dialog` is up (from its will-show to its will-hide). Without one the
    /// placeholder stands in its place.
    template <typename T>
    static void PlaceBanner(Dialog<T>* dialog, Host::UI::RectTransform* placeholder) {
        if (!HasBanner()) {
            if (placeholder) placeholder->gameObject()->SetActive(true);
            return;
        }
        if (placeholder) placeholder->gameObject()->SetActive(false);
        Host::Ref<Host::UI::RectTransform> at(placeholder);
        Host::Ref<DialogBase> owner(dialog);
        dialog->OnWillShow([at, owner] { ShowBanner(at.Get(), owner ? owner->Canvas() : nullptr); });
        dialog->OnWillHide([] { HideBanner(); });
    }
    static bool HasBanner();
    /// The rectangle banner centred on `placeholder` (its screen point through `canvas`).
    static void ShowBanner(Host::UI::RectTransform* placeholder, Host::UI::Canvas* canvas);
    static void HideBanner();
    static void ReshowBanner();

    /// True when `amount` can be paid: present and not negative. Otherwise one warning line naming
    /// `what` and false: nothing is paid.
    static bool Payable(std::optional<int64_t> amount, std::string_view what);

    /// have + more, held within the 32-bit range.
    static int32_t AddClamped(int32_t have, int64_t more);
};

}  // namespace Ironvale::Dialog
