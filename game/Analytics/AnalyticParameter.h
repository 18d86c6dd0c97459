#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Ironvale::Analytics {

enum class ParamType : int32_t { String = 0, Integer = 1 };

/// One event parameter: a text or a 32-bit integer. A text parameter carries integer 0, an integer
/// parameter the empty text.
class AnalyticParameter {
public:
    explicit AnalyticParameter(std::string value) : _type(ParamType::String), _strValue(std::move(value)) {}
    explicit AnalyticParameter(const char* value) : AnalyticParameter(std::string(value)) {}
    explicit AnalyticParameter(int32_t value) : _type(ParamType::Integer), _intValue(value) {}

    bool IsString() const { return _type == ParamType::String; }
    ParamType Type() const { return _type; }
    const std::string& GetStringValue() const { return _strValue; }
    int32_t GetIntValue() const { return _intValue; }

    bool operator==(const AnalyticParameter&) const = default;

private:
    ParamType _type;
    std::string _strValue;
    int32_t _intValue = 0;
};

/// An event's parameters by name, iterated in insertion order (the order they reach the analytics
/// service). Adding a name already present replaces its value in place.
class AnalyticParameters {
public:
    using Entry = std::pair<std::string, AnalyticParameter>;

    AnalyticParameters& Add(std::string name, AnalyticParameter value) {
        for (Entry& e : entries_)
            if (e.first == name) {
                e.second = std::move(value);
                return *this;
            }
        entries_.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    AnalyticParameters& Add(std::string name, std::string value) {
        return Add(std::move(name), AnalyticParameter(std::move(value)));
    }
    AnalyticParameters& Add(std::string name, const char* value) {
        return Add(std::move(name), AnalyticParameter(std::string(value)));
    }
    AnalyticParameters& Add(std::string name, int32_t value) {
        return Add(std::move(name), AnalyticParameter(value));
    }

    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace Ironvale::Analytics
