/*
 * Converts shop types to and from their text through one table, so both directions agree.
 */
#include "game/iap/EntityShop.h"

#include <stdexcept>

namespace Ironvale::IAP {
namespace {

constexpr std::pair<std::string_view, ShopType> kTypes[] = {
    {"gems", ShopType::Gems},
    {"coins", ShopType::Coins},
    {"subscriptions", ShopType::Subscriptions},
    {"bundles", ShopType::Bundles},
};

}  // namespace

EntityShop::EntityShop(const std::string& type, std::vector<ElementShop> elements) : elements_(std::move(elements)) {
    for (const auto& [text, value] : kTypes) {
        if (text == type) {
            type_ = value;
            return;
        }
    }
    // type_ has no default value, so an unmatched text must not leave a constructed shop.
    throw std::invalid_argument("Unknown shop type \"" + type + "\"");
}

std::string_view EntityShop::TypeText(ShopType type) {
    for (const auto& [text, value] : kTypes)
        if (value == type) return text;
    // A value outside the table gives an empty view.
    return {};
}

}  // namespace Ironvale::IAP
