#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Runtime/Analytics/AnalyticsEvent.h"
#include "host/json/Json.h"

namespace Plexo::Internal {

class IMapperManager {
public:
    virtual ~IMapperManager() = default;
    /// The text of table `path` under `key`; std::out_of_range when either is missing.
    virtual std::string Find(const std::string& path, const std::string& key) const = 0;
};

class IEvaluator {
public:
    virtual ~IEvaluator() = default;
    virtual AnalyticsValue Evaluate(const IMapperManager& mapperManager, const IAnalyticsEvent& analyticsEvent) const = 0;
};

class IFromEvent {
public:
    virtual ~IFromEvent() = default;
    virtual bool IsMatched(const IAnalyticsEvent& analyticsEvent) const = 0;
};

class IToEvent {
public:
    virtual ~IToEvent() = default;
    virtual std::unique_ptr<IAnalyticsEvent> Map(const IMapperManager& mapperManager,
                                                 const IAnalyticsEvent& analyticsEvent) const = 0;
};

class IEventManager {
public:
    virtual ~IEventManager() = default;
    virtual std::vector<std::unique_ptr<IAnalyticsEvent>> Map(const IMapperManager& mapperManager,
                                                              const IAnalyticsEvent& analyticsEvent) const = 0;
};

/// Chooses which library events reach the analytics back end and under which names. The JSON:
///
///     { "mappers": { "fmt": { "rewarded": "rv" } },
///       "events": [ { "from": { "name": "ad", "parameters": { "result": "completed" } },
///                     "to":   { "name": "ad_{event.parameters.format}",
///                               "parameters": { "kind": "{mappers.fmt[event.parameters.format]}" } } } ] }
///
/// Every rule whose "from" matches an event produces one event from "to", in rule order. A
/// template's "{...}" tokens are `event.name`, `event.parameters.<P>`, `mappers.<T>[<event reference>]`
/// or any other text, which stands for itself. Every produced name and value is a text.
///
/// Parsing throws Host::Json::ParseError for text that is no JSON, std::invalid_argument for a
/// value of the wrong kind (or an event reference that is neither "name" nor "parameters.<P>") and
/// std::out_of_range for a missing "from", "to" or "to"."name". Mapping throws std::out_of_range
/// for a parameter, table or key that is not there and std::invalid_argument for a lone brace.
/// Immutable once parsed.
class AnalyticsConfig {
public:
    class MapperManager;
    class EventManager;
    class FromEvent;
    class ToEvent;
    class Evaluator;
    class RawEvaluator;
    class EventEvaluator;
    class MapperEvaluator;

    static AnalyticsConfig Parse(std::string_view text);
    static AnalyticsConfig Parse(const Host::Json::OrderedJson& node);

    /// The events produced from `analyticsEvent`, possibly none.
    std::vector<std::unique_ptr<IAnalyticsEvent>> Map(const IAnalyticsEvent& analyticsEvent) const;

private:
    AnalyticsConfig(std::shared_ptr<const IMapperManager> mappers, std::shared_ptr<const IEventManager> events)
        : _mapperManager(std::move(mappers)), _eventManager(std::move(events)) {}

    std::shared_ptr<const IMapperManager> _mapperManager;
    std::shared_ptr<const IEventManager> _eventManager;
};

class AnalyticsConfig::MapperManager final : public IMapperManager {
public:
    explicit MapperManager(std::map<std::string, std::map<std::string, std::string>> mappers)
        : _mappers(std::move(mappers)) {}
    std::string Find(const std::string& path, const std::string& key) const override;

private:
    std::map<std::string, std::map<std::string, std::string>> _mappers;
};

class AnalyticsConfig::FromEvent final : public IFromEvent {
public:
    FromEvent(std::optional<std::string> name, std::vector<std::pair<std::string, std::string>> parameters)
        : _name(std::move(name)), _parameters(std::move(parameters)) {}
    /// The name (already with its prefix) when the rule names one, and every required parameter
    /// is a text equal to the required one.
    bool IsMatched(const IAnalyticsEvent& analyticsEvent) const override;

private:
    std::optional<std::string> _name;
    std::vector<std::pair<std::string, std::string>> _parameters;
};

/// A template: literal text and token evaluators, substituted in order.
class AnalyticsConfig::Evaluator final : public IEvaluator {
public:
    explicit Evaluator(std::string_view text);
    AnalyticsValue Evaluate(const IMapperManager& mapperManager, const IAnalyticsEvent& analyticsEvent) const override;

private:
    std::string _format;  // the template with its i-th token replaced by "{i}"
    std::vector<std::unique_ptr<IEvaluator>> _evaluators;
};

class AnalyticsConfig::RawEvaluator final : public IEvaluator {
public:
    explicit RawEvaluator(std::string token) : _token(std::move(token)) {}
    AnalyticsValue Evaluate(const IMapperManager&, const IAnalyticsEvent&) const override { return _token; }

private:
    std::string _token;
};

class AnalyticsConfig::EventEvaluator final : public IEvaluator {
public:
    /// "name", or "parameters.<P>".
    explicit EventEvaluator(std::string_view path);
    AnalyticsValue Evaluate(const IMapperManager& mapperManager, const IAnalyticsEvent& analyticsEvent) const override;

private:
    bool _useName = false;
    std::string _parameter;
};

class AnalyticsConfig::MapperEvaluator final : public IEvaluator {
public:
    /// `evaluator` is null when the key expression holds no event reference: evaluating then fails.
    MapperEvaluator(std::string path, std::unique_ptr<EventEvaluator> evaluator)
        : _path(std::move(path)), _evaluator(std::move(evaluator)) {}
    AnalyticsValue Evaluate(const IMapperManager& mapperManager, const IAnalyticsEvent& analyticsEvent) const override;

private:
    std::string _path;
    std::unique_ptr<EventEvaluator> _evaluator;
};

class AnalyticsConfig::ToEvent final : public IToEvent {
public:
    ToEvent(std::unique_ptr<IEvaluator> nameEvaluator,
            std::vector<std::pair<std::string, std::unique_ptr<IEvaluator>>> parameterEvaluators)
        : _nameEvaluator(std::move(nameEvaluator)), _parameterEvaluators(std::move(parameterEvaluators)) {}
    std::unique_ptr<IAnalyticsEvent> Map(const IMapperManager& mapperManager,
                                         const IAnalyticsEvent& analyticsEvent) const override;

private:
    std::unique_ptr<IEvaluator> _nameEvaluator;
    std::vector<std::pair<std::string, std::unique_ptr<IEvaluator>>> _parameterEvaluators;
};

class AnalyticsConfig::EventManager final : public IEventManager {
public:
    using Rule = std::pair<std::unique_ptr<IFromEvent>, std::unique_ptr<IToEvent>>;
    explicit EventManager(std::vector<Rule> events) : _events(std::move(events)) {}
    std::vector<std::unique_ptr<IAnalyticsEvent>> Map(const IMapperManager& mapperManager,
                                                      const IAnalyticsEvent& analyticsEvent) const override;

private:
    std::vector<Rule> _events;
};

/// Turns one event into the events to log in its place.
class IAnalyticsParser {
public:
    virtual ~IAnalyticsParser() = default;
    virtual std::vector<std::unique_ptr<IAnalyticsEvent>> Parse(const IAnalyticsEvent& analyticsEvent) const = 0;
};

/// Library events ("plexo_...") through the configuration (unmatched ones are dropped); every other
/// event as it is.
class DefaultAnalyticsParser final : public IAnalyticsParser {
public:
    explicit DefaultAnalyticsParser(std::string_view configJson) : _config(AnalyticsConfig::Parse(configJson)) {}
    std::vector<std::unique_ptr<IAnalyticsEvent>> Parse(const IAnalyticsEvent& analyticsEvent) const override;

private:
    AnalyticsConfig _config;
};

/// Drops library events; every other event as it is.
class NullAnalyticsParser final : public IAnalyticsParser {
public:
    std::vector<std::unique_ptr<IAnalyticsEvent>> Parse(const IAnalyticsEvent& analyticsEvent) const override;
};

}  // namespace Plexo::Internal
