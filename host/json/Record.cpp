#include "host/json/Record.h"

#include <charconv>

#include <fmt/format.h>

namespace Host::Json {
namespace {

std::string PathText(const Internal::PathNode* at) {
    std::vector<const Internal::PathNode*> chain;
    for (; at; at = at->parent) chain.push_back(at);
    std::string text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Internal::PathNode& node = **it;
        if (node.isIndex) {
            text += fmt::format("[{}]", node.index);
        } else {
            if (!text.empty()) text += '.';
            text += node.key;
        }
    }
    // Keys are outside data; a path is only ever shown, so its length is bounded like any quote.
    return text.empty() ? "(root)" : Excerpt(text);
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

BindError::BindError(std::string path, std::string problem)
    : std::runtime_error(path + ": " + problem), path_(std::move(path)), problem_(std::move(problem)) {}

namespace Internal {

void Fail(const PathNode* at, std::string problem) {
    throw BindError(PathText(at), std::move(problem));
}

void FailKind(const PathNode* at, std::string_view expected, const OrderedJson& got) {
    Fail(at, fmt::format("expected {}, got {}", expected, KindName(got)));
}

void FailRange(const PathNode* at, const OrderedJson& got, long double low, long double high) {
    Fail(at, fmt::format("value {} is outside [{}, {}]", Dump(got), fmt::format("{:.0Lf}", low),
                         fmt::format("{:.0Lf}", high)));
}

void FailName(const PathNode* at, std::string_view name) {
    // The name is outside data: quote it through JSON so control characters stay visible.
    Fail(at, fmt::format("{} is not a known name", Excerpt(Dump(OrderedJson(std::string(name))))));
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

double ShortestDouble(float value) {
    if (!std::isfinite(value)) return double(value);
    // Locale-independent both ways: the shortest text that reads back as this float.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double result = double(value);
    std::from_chars(text, written.ptr, result);
    return result;
}

}  // namespace Internal
}  // namespace Host::Json
