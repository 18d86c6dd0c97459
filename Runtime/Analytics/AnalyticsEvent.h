#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Plexo {

/// One parameter value of an analytics event.
using AnalyticsValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string>;
/// Parameters by name in insertion order; setting a name that is there replaces its value in place.
class AnalyticsParameters {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    AnalyticsParameters() = default;
    AnalyticsParameters(std::initializer_list<Entry> entries) {
        for (const Entry& e : entries) Set(e.first, e.second);
    }

    void Set(std::string_view name, AnalyticsValue value) {
        for (Entry& e : entries_)
            if (e.first == name) {
                e.second = std::move(value);
                return;
            }
        entries_.emplace_back(std::string(name), std::move(value));
    }
    /// The value of `name`, or null.
    const AnalyticsValue* Find(std::string_view name) const {
        for (const Entry& e : entries_)
            if (e.first == name) return &e.second;
        return nullptr;
    }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    friend bool operator==(const AnalyticsParameters&, const AnalyticsParameters&) = default;

private:
    std::vector<Entry> entries_;
};

/// The value's ordinary text: texts as they are, flags "true"/"false", numbers in their shortest
/// form (2, 0.5), nothing as "null".
std::string ToText(const AnalyticsValue& value);

/// An event as the analytics services log it.
class IAnalyticsEvent {
public:
    virtual ~IAnalyticsEvent() = default;
    virtual std::string EventName() const = 0;
    virtual AnalyticsParameters Parameters() const = 0;
};

namespace Internal {

/// A plain event: a name and its parameters.
class AnalyticsEventImpl final : public IAnalyticsEvent {
public:
    AnalyticsEventImpl() = default;
    AnalyticsEventImpl(std::string name, AnalyticsParameters parameters)
        : _eventName(std::move(name)), _parameters(std::move(parameters)) {}

    std::string EventName() const override { return _eventName; }
    AnalyticsParameters Parameters() const override { return _parameters; }
    void SetEventName(std::string name) { _eventName = std::move(name); }
    void SetParameters(AnalyticsParameters parameters) { _parameters = std::move(parameters); }

private:
    std::string _eventName;
    AnalyticsParameters _parameters;
};

}  // namespace Internal
}  // namespace Plexo
