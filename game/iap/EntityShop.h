#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/json/Record.h"

namespace Ironvale::IAP {

/// The shops of the shop-package table.
enum class ShopType : int32_t { Gems = 0, Coins = 1, Subscriptions = 2, Bundles = 3 };

/// One package of a shop (a balance record: immutable once bound).
class ElementShop {
public:
    ElementShop() = default;
    ElementShop(std::string package, int32_t amount, float price)
        : Package(std::move(package)), Amount(amount), Price(price) {}

    /// The package's identifier.
    std::string Package;
    /// The coins or gems it gives.
    int32_t Amount = 0;
    /// What it costs; for a coin pack, its price in gems.
    float Price = 0;

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Field("package", &ElementShop::Package), Field("amount", &ElementShop::Amount),
                      Field("price", &ElementShop::Price));
    }
};

/// One shop: its type and its packages in order.
class EntityShop {
public:
    /// Maps "gems", "coins", "subscriptions" and "bundles" to the shop type; throws
    /// std::invalid_argument naming any other text.
    EntityShop(const std::string& type, std::vector<ElementShop> elements);

    ShopType Type() const { return type_; }
    const std::vector<ElementShop>& Elements() const { return elements_; }

    /// The type's text as the table writes it.
    static std::string_view TypeText(ShopType type);

    static auto JsonFields() {
        using namespace Host::Json;
        return Fields(Arg<std::string>("type"), Arg<std::vector<ElementShop>>("elements"));
    }

private:
    ShopType type_;
    std::vector<ElementShop> elements_;
};

}  // namespace Ironvale::IAP
