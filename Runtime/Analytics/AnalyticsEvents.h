#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Runtime/Ads/AdTypes.h"
#include "Runtime/Analytics/AnalyticsEvent.h"

namespace Plexo {

/// The mark of a member that is an analytics parameter, optionally under another name.
struct AnalyticsParameterAttribute {
    AnalyticsParameterAttribute() = default;
    explicit AnalyticsParameterAttribute(std::string name) : Name(std::move(name)) {}
    std::optional<std::string> Name;
};

/// What a DynamicAnalyticsEvent declares: its marked members, in declaration order.
class AnalyticsParameterList {
public:
    /// One marked member: its mark, its own name and its current value.
    void Add(const AnalyticsParameterAttribute& mark, std::string_view memberName, AnalyticsValue value);
    const AnalyticsParameters& Parameters() const { return parameters_; }

private:
    AnalyticsParameters parameters_;
};

/// An event whose parameters are the members its class marks:
///
///     class LevelEvent : public Plexo::DynamicAnalyticsEvent {
///     public:
///         std::string EventName() const override { return "level"; }
///         void DeclareParameters(Plexo::AnalyticsParameterList& p) const override {
///             p.Add(Plexo::AnalyticsParameterAttribute("level_id"), "Level", Level);
///             p.Add({}, "Empire", Empire);
///         }
///         int32_t Level = 0;
///         std::string Empire;
///     };
class DynamicAnalyticsEvent : public IAnalyticsEvent {
public:
    /// Internal::AnalyticsUtils::ParseParameter of this event.
    AnalyticsParameters Parameters() const override;
    /// Lists every marked member, in declaration order.
    virtual void DeclareParameters(AnalyticsParameterList& parameters) const = 0;
};

/// The framework's own event after every full-screen ad: "plexo_ad" with "format" and "result".
class AdEvent final : public IAnalyticsEvent {
public:
    AdFormat Format = AdFormat::Null;
    AdResult Result = AdResult::Failed;

    std::string EventName() const override;
    /// A new map at each read: "format" then "result", as their words.
    AnalyticsParameters Parameters() const override;
};

}  // namespace Plexo
