/*
 * Turns a JSON configuration into matching rules and templates, and runs analytics events through
 * them. Parse checks the shape of the JSON and builds two parts: the lookup tables, and the rules,
 * each a condition paired with the templates of the event it produces. Map then tests an event
 * against the rules and evaluates the templates of those that match, reading values from the event
 * and the tables. The parsers at the end decide which events take that path, are copied, or are
 * dropped.
 */
#include "Runtime/Analytics/AnalyticsConfig.h"

#include <stdexcept>

#include "Runtime/Analytics/AnalyticsUtils.h"

namespace Plexo::Internal {
namespace {

using Json = Host::Json::OrderedJson;

// The result refers into `object`, so it is valid only while that JSON lives. `where` is the path
// of the enclosing object, used for the message alone.
const Json& Member(const Json& object, const char* name, const char* where) {
    auto it = object.find(name);
    if (it == object.end()) throw std::out_of_range(std::string(where) + ": the member \"" + name + "\" is missing");
    return *it;
}

const Json& Object(const Json& value, const std::string& where) {
    if (!value.is_object()) throw std::invalid_argument(where + ": an object is expected");
    return value;
}

// Numbers and flags are rejected, not converted: a configuration must write "5", not 5.
std::string Text(const Json& value, const std::string& where) {
    if (!value.is_string()) throw std::invalid_argument(where + ": a string is expected");
    return value.get<std::string>();
}

// Finds "event." anywhere in the expression and passes on what follows its six characters, so
// "event.name" gives the path "name". Null means there is no reference or nothing after the dot; a
// malformed path throws from the EventEvaluator constructor, and so during parsing.
std::unique_ptr<AnalyticsConfig::EventEvaluator> EventReference(std::string_view expression) {
    const size_t at = expression.find("event.");
    if (at == std::string_view::npos || at + 6 >= expression.size()) return nullptr;
    return std::make_unique<AnalyticsConfig::EventEvaluator>(expression.substr(at + 6));
}

// One token between braces: a table lookup, an event reference, or itself.
std::unique_ptr<IEvaluator> Token(std::string_view token) {
    // In "mappers.fmt[event.parameters.format]" the table name starts at 8 and the bracket is at
    // 11, so the name is the three characters "fmt" and the key expression starts at 12.
    const size_t mappers = token.find("mappers.");
    if (mappers != std::string_view::npos) {
        const size_t open = token.find('[', mappers + 8);
        // Without the check, npos + 1 would wrap to 0 and search the token from its start.
        const size_t close = open == std::string_view::npos ? open : token.find(']', open + 1);
        // Both the table name and the key expression must be non-empty. Otherwise the token falls
        // through to the cases below: "mappers.fmt[]" ends up standing for itself.
        if (open != std::string_view::npos && open > mappers + 8 && close != std::string_view::npos && close > open + 1) {
            return std::make_unique<AnalyticsConfig::MapperEvaluator>(
                std::string(token.substr(mappers + 8, open - mappers - 8)),
                EventReference(token.substr(open + 1, close - open - 1)));
        }
    }
    if (auto reference = EventReference(token)) return reference;
    return std::make_unique<AnalyticsConfig::RawEvaluator>(std::string(token));
}

[[noreturn]] void FormatError(const std::string& format) {
    throw std::invalid_argument("The template \"" + format + "\" has a brace outside its tokens");
}

}  // namespace

AnalyticsConfig AnalyticsConfig::Parse(std::string_view text) { return Parse(Host::Json::Parse(text)); }

AnalyticsConfig AnalyticsConfig::Parse(const Json& node) {
    Object(node, "analytics configuration");

    std::map<std::string, std::map<std::string, std::string>> tables;
    // Both sections are optional. An empty object parses to a configuration with no tables and no
    // rules, which maps every event to nothing.
    if (auto it = node.find("mappers"); it != node.end()) {
        for (auto t = Object(*it, "mappers").begin(); t != it->end(); ++t) {
            auto& table = tables[t.key()];
            const std::string where = "mappers." + t.key();
            for (auto e = Object(t.value(), where).begin(); e != t.value().end(); ++e)
                table[e.key()] = Text(e.value(), where + "." + e.key());
        }
    }

    std::vector<EventManager::Rule> rules;
    if (auto it = node.find("events"); it != node.end()) {
        if (!it->is_array()) throw std::invalid_argument("events: an array is expected");
        size_t index = 0;
        for (const Json& rule : *it) {
            const std::string where = "events[" + std::to_string(index++) + "]";
            Object(rule, where);
            const Json& from = Object(Member(rule, "from", where.c_str()), where + ".from");
            const Json& to = Object(Member(rule, "to", where.c_str()), where + ".to");

            // Left empty when the rule gives no name, and the rule then matches on parameters
            // alone.
            std::optional<std::string> name;
            if (auto n = from.find("name"); n != from.end())
                name = AnalyticsUtils::MakeLibraryEvent(Text(*n, where + ".from.name"));
            std::vector<std::pair<std::string, std::string>> required;
            if (auto p = from.find("parameters"); p != from.end())
                for (auto e = Object(*p, where + ".from.parameters").begin(); e != p->end(); ++e)
                    required.emplace_back(e.key(), Text(e.value(), where + ".from.parameters." + e.key()));

            // Templates are split into tokens here, so a malformed event reference rejects the
            // whole configuration. Table names and keys are only looked up when an event is
            // mapped.
            auto nameEvaluator =
                std::make_unique<Evaluator>(Text(Member(to, "name", (where + ".to").c_str()), where + ".to.name"));
            std::vector<std::pair<std::string, std::unique_ptr<IEvaluator>>> parameters;
            if (auto p = to.find("parameters"); p != to.end())
                for (auto e = Object(*p, where + ".to.parameters").begin(); e != p->end(); ++e)
                    parameters.emplace_back(
                        e.key(), std::make_unique<Evaluator>(Text(e.value(), where + ".to.parameters." + e.key())));

            rules.emplace_back(std::make_unique<FromEvent>(std::move(name), std::move(required)),
                               std::make_unique<ToEvent>(std::move(nameEvaluator), std::move(parameters)));
        }
    }
    // Copies of the configuration share these two objects, which works because neither changes
    // after construction.
    return AnalyticsConfig(std::make_shared<MapperManager>(std::move(tables)),
                           std::make_shared<EventManager>(std::move(rules)));
}

std::vector<std::unique_ptr<IAnalyticsEvent>> AnalyticsConfig::Map(const IAnalyticsEvent& analyticsEvent) const {
    return _eventManager->Map(*_mapperManager, analyticsEvent);
}

// A missing table or key throws instead of falling back to the key, and nothing here catches it,
// so one failed lookup ends the whole Map call, including events already produced by earlier
// rules.
std::string AnalyticsConfig::MapperManager::Find(const std::string& path, const std::string& key) const {
    auto table = _mappers.find(path);
    if (table == _mappers.end()) throw std::out_of_range("The analytics mappers have no table \"" + path + "\"");
    auto entry = table->second.find(key);
    if (entry == table->second.end())
        throw std::out_of_range("The analytics table \"" + path + "\" has no key \"" + key + "\"");
    return entry->second;
}

bool AnalyticsConfig::FromEvent::IsMatched(const IAnalyticsEvent& analyticsEvent) const {
    if (_name && *_name != analyticsEvent.EventName()) return false;
    if (_parameters.empty()) return true;
    // Parameters() returns by value, so this copy must outlive the pointers that Find returns into
    // it.
    const AnalyticsParameters parameters = analyticsEvent.Parameters();
    for (const auto& [name, required] : _parameters) {
        const AnalyticsValue* value = parameters.Find(name);
        if (!value) return false;
        // Only a stored text can match: an integer 1 does not satisfy a required "1", although
        // ToText would print it that way.
        const std::string* text = std::get_if<std::string>(value);
        if (!text || *text != required) return false;
    }
    return true;
}

// Splits the template into numbered positions and their evaluators: "ad_{event.parameters.format}"
// becomes the format "ad_{0}" with one evaluator.
AnalyticsConfig::Evaluator::Evaluator(std::string_view text) {
    size_t position = 0;
    while (position < text.size()) {
        const size_t open = text.find('{', position);
        const size_t close = open == std::string_view::npos ? open : text.find('}', open + 1);
        // An opening brace with no closing one stays in the literal tail, and Evaluate then
        // reports it as an error.
        if (close == std::string_view::npos) break;
        _format.append(text.substr(position, open - position));
        // The number is the index the next push_back will fill, so this line must come before it.
        _format += "{" + std::to_string(_evaluators.size()) + "}";
        _evaluators.push_back(Token(text.substr(open + 1, close - open - 1)));
        position = close + 1;
    }
    if (position < text.size()) _format.append(text.substr(position));
}

AnalyticsValue AnalyticsConfig::Evaluator::Evaluate(const IMapperManager& mapperManager,
                                                    const IAnalyticsEvent& analyticsEvent) const {
    std::vector<std::string> values;
    values.reserve(_evaluators.size());
    // Every token is evaluated before any text is built. The values are never scanned for braces,
    // so a brace inside an event's value comes out unchanged.
    for (const auto& evaluator : _evaluators) values.push_back(ToText(evaluator->Evaluate(mapperManager, analyticsEvent)));

    // Our own substitution: positions are ours, and doubled braces stand for one as in the usual
    // composite format; any other brace outside a position is an error.
    std::string out;
    for (size_t i = 0; i < _format.size(); ++i) {
        const char c = _format[i];
        if (c == '{') {
            const size_t close = _format.find('}', i);
            if (close == std::string::npos) FormatError(_format);
            // The constructor consumes each closed pair of braces, so what stands between them
            // here is a number it wrote itself.
            out += values.at(std::stoul(_format.substr(i + 1, close - i - 1)));
            // The loop's own increment then steps past the closing brace.
            i = close;
        } else if (c == '}') {
            if (i + 1 < _format.size() && _format[i + 1] == '}') {
                out += '}';
                ++i;
            } else {
                FormatError(_format);
            }
        } else {
            out += c;
        }
    }
    return out;
}

AnalyticsConfig::EventEvaluator::EventEvaluator(std::string_view path) {
    static constexpr std::string_view kParameters = "parameters.";
    if (path == "name") {
        _useName = true;
        return;
    }
    // The length decides the exception type: a path under 11 characters, such as "title", throws
    // std::out_of_range, and a longer one without the prefix throws std::invalid_argument.
    if (path.size() < kParameters.size())
        throw std::out_of_range("The event reference \"event." + std::string(path) + "\" is too short");
    if (!path.starts_with(kParameters))
        throw std::invalid_argument("The event reference \"event." + std::string(path) +
                                    "\" is neither event.name nor event.parameters.<name>");
    // The rest is taken whole, so "parameters.a.b" names the parameter "a.b", not a nested value.
    _parameter = std::string(path.substr(kParameters.size()));
}

AnalyticsValue AnalyticsConfig::EventEvaluator::Evaluate(const IMapperManager&,
                                                         const IAnalyticsEvent& analyticsEvent) const {
    if (_useName) return analyticsEvent.EventName();
    const AnalyticsParameters parameters = analyticsEvent.Parameters();
    const AnalyticsValue* value = parameters.Find(_parameter);
    if (!value)
        throw std::out_of_range("The event \"" + analyticsEvent.EventName() + "\" has no parameter \"" + _parameter + "\"");
    // Returned with its own type; the enclosing template or lookup turns it into text.
    return *value;
}

AnalyticsValue AnalyticsConfig::MapperEvaluator::Evaluate(const IMapperManager& mapperManager,
                                                          const IAnalyticsEvent& analyticsEvent) const {
    if (!_evaluator) throw std::invalid_argument("The lookup in table \"" + _path + "\" has no event reference");
    // The key goes through ToText, so an integer 2 looks up "2". With "rewarded" mapped to "rv" in
    // table "fmt", an event whose format is "rewarded" gives "rv".
    return mapperManager.Find(_path, ToText(_evaluator->Evaluate(mapperManager, analyticsEvent)));
}

std::unique_ptr<IAnalyticsEvent> AnalyticsConfig::ToEvent::Map(const IMapperManager& mapperManager,
                                                               const IAnalyticsEvent& analyticsEvent) const {
    AnalyticsParameters parameters;
    // Parameter names are used as written; only their values are templates.
    for (const auto& [name, evaluator] : _parameterEvaluators)
        parameters.Set(name, evaluator->Evaluate(mapperManager, analyticsEvent));
    return std::make_unique<AnalyticsEventImpl>(ToText(_nameEvaluator->Evaluate(mapperManager, analyticsEvent)),
                                                std::move(parameters));
}

std::vector<std::unique_ptr<IAnalyticsEvent>> AnalyticsConfig::EventManager::Map(
    const IMapperManager& mapperManager, const IAnalyticsEvent& analyticsEvent) const {
    std::vector<std::unique_ptr<IAnalyticsEvent>> produced;
    // Matching does not stop at the first hit, so one event can produce several, in the order of
    // the rules.
    for (const auto& [from, to] : _events)
        if (from->IsMatched(analyticsEvent)) produced.push_back(to->Map(mapperManager, analyticsEvent));
    return produced;
}

namespace {

// The caller is to own the result but has only a reference, so a new event is built. Values keep
// their types here, while mapped ones become texts.
std::unique_ptr<IAnalyticsEvent> Copy(const IAnalyticsEvent& analyticsEvent) {
    return std::make_unique<AnalyticsEventImpl>(analyticsEvent.EventName(), analyticsEvent.Parameters());
}

}  // namespace

std::vector<std::unique_ptr<IAnalyticsEvent>> DefaultAnalyticsParser::Parse(const IAnalyticsEvent& analyticsEvent) const {
    // A library event that matches no rule yields an empty list, not a copy of itself.
    if (AnalyticsUtils::IsLibraryEvent(analyticsEvent.EventName())) return _config.Map(analyticsEvent);
    std::vector<std::unique_ptr<IAnalyticsEvent>> same;
    same.push_back(Copy(analyticsEvent));
    return same;
}

std::vector<std::unique_ptr<IAnalyticsEvent>> NullAnalyticsParser::Parse(const IAnalyticsEvent& analyticsEvent) const {
    std::vector<std::unique_ptr<IAnalyticsEvent>> same;
    if (!AnalyticsUtils::IsLibraryEvent(analyticsEvent.EventName())) same.push_back(Copy(analyticsEvent));
    return same;
}

}  // namespace Plexo::Internal
