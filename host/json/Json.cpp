#include "host/json/Json.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "host/core/Utf8.h"

namespace Host::Json {
namespace {

// Whole numbers are kept signed so that equal values compare and print the same however they
// were written. Iterative: the depth was bounded while reading, but the walk need not rely on it.
void Normalize(OrderedJson& root) {
    std::vector<OrderedJson*> pending{&root};
    while (!pending.empty()) {
        OrderedJson& value = *pending.back();
        pending.pop_back();
        if (value.is_number_unsigned()) {
            const uint64_t number = value.get<uint64_t>();
            if (number <= uint64_t(std::numeric_limits<int64_t>::max()))
                value = int64_t(number);
            else
                value = double(number);
        } else if (value.is_structured()) {
            for (auto& child : value) pending.push_back(&child);
        }
    }
}

// Thrown at the first value nested too deep, so nothing deeper is built (an ordered object copies
// its members when it grows, and that copy recurses).
struct TooDeep {};

// The library's document builder with a depth count. (The parser callback could refuse deep values
// too, but its builder scans the enclosing container at the end of every object: quadratic time on
// long arrays of objects.)
class BoundedBuilder : public nlohmann::detail::json_sax_dom_parser<OrderedJson> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<OrderedJson>;
    explicit BoundedBuilder(OrderedJson& root) : Base(root, true) {}

    bool start_object(std::size_t n) {
        Enter();
        return Base::start_object(n);
    }
    bool end_object() {
        --depth_;
        return Base::end_object();
    }
    bool start_array(std::size_t n) {
        Enter();
        return Base::start_array(n);
    }
    bool end_array() {
        --depth_;
        return Base::end_array();
    }

private:
    void Enter() {
        if (++depth_ > kMaxDepth) throw TooDeep{};
    }
    int depth_ = 0;
};

std::string Describe(const nlohmann::json::exception& error, bool isParseError) {
    // nlohmann prefixes "[json.exception.parse_error.101] "; the rest is the useful part.
    std::string_view message = error.what();
    if (auto end = message.find("] "); message.starts_with("[json.exception.") && end != message.npos)
        message.remove_prefix(end + 2);
    // Parse errors already start with "parse error at line ..."; a number overflow does not.
    // The message quotes the last token read, which is outside text of any length.
    return (isParseError ? "JSON " : "JSON parse error: ") + Excerpt(message);
}

}  // namespace

OrderedJson Parse(std::string_view text) {
    OrderedJson value;
    try {
        BoundedBuilder builder(value);
        OrderedJson::sax_parse(text.begin(), text.end(), &builder);
    } catch (const TooDeep&) {
        throw ParseError("JSON parse error: nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    } catch (const nlohmann::json::parse_error& error) {
        throw ParseError(Describe(error, true));
    } catch (const nlohmann::json::exception& error) {
        throw ParseError(Describe(error, false));
    }
    Normalize(value);
    return value;
}

std::optional<OrderedJson> TryParse(std::string_view text, std::string* error) {
    try {
        return Parse(text);
    } catch (const ParseError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string Excerpt(std::string_view text) {
    if (text.size() <= kExcerptChars) return std::string(text);
    return std::string(Utf8Prefix(text, kExcerptChars)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string Dump(const OrderedJson& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Kind KindOf(const OrderedJson& value) {
    switch (value.type()) {
        case OrderedJson::value_t::null:
        case OrderedJson::value_t::discarded:
            return Kind::Null;
        case OrderedJson::value_t::boolean:
            return Kind::Boolean;
        case OrderedJson::value_t::number_integer: {
            const int64_t number = value.get<int64_t>();
            const bool fits = number >= std::numeric_limits<int32_t>::min() &&
                              number <= std::numeric_limits<int32_t>::max();
            return fits ? Kind::Int32 : Kind::Int64;
        }
        case OrderedJson::value_t::number_unsigned:
            return value.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max()) ? Kind::Int32
                                                                                          : Kind::Int64;
        case OrderedJson::value_t::number_float:
            return Kind::Double;
        case OrderedJson::value_t::string:
            return Kind::String;
        case OrderedJson::value_t::array:
            return Kind::Array;
        case OrderedJson::value_t::object:
            return Kind::Object;
        case OrderedJson::value_t::binary:
            return Kind::Array;
    }
    return Kind::Null;
}

std::string_view KindName(const OrderedJson& value) {
    switch (value.type()) {
        case OrderedJson::value_t::boolean:
            return "boolean";
        case OrderedJson::value_t::number_integer:
        case OrderedJson::value_t::number_unsigned:
        case OrderedJson::value_t::number_float:
            return "number";
        case OrderedJson::value_t::string:
            return "string";
        case OrderedJson::value_t::array:
        case OrderedJson::value_t::binary:
            return "array";
        case OrderedJson::value_t::object:
            return "object";
        default:
            return "null";
    }
}

}  // namespace Host::Json
