#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Host::Json {

/// JSON value that keeps the order of object members as written.
using OrderedJson = nlohmann::ordered_json;

/// Deepest nesting of arrays and objects that Parse accepts; deeper text is outside data gone wrong,
/// and recursive consumers (Dump, copies of ordered objects) could run out of stack on it. The limit
/// is enforced while reading, before anything deeper is built.
inline constexpr int kMaxDepth = 512;

/// Longest piece of outside text (in bytes) that Excerpt lets into a message or a log line.
inline constexpr size_t kExcerptChars = 300;

/// A text that is not JSON. what() reads "JSON parse error at line L, column C: <why>".
class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The reader's view of a value. Whole numbers that fit 32 bits are Int32, other whole numbers
/// Int64; numbers written with a fraction or an exponent are Double.
enum class Kind { Null, Boolean, Int32, Int64, Double, String, Array, Object };

/// Parses `text` under the reader's rules: object keys are case-sensitive and a repeated key keeps
/// its last value (at the place of its first occurrence); whole numbers are stored signed, and one
/// too large for 64 bits becomes a double. Throws ParseError.
OrderedJson Parse(std::string_view text);
/// Parse that returns nothing instead of throwing; `error` (when given) receives the message.
std::optional<OrderedJson> TryParse(std::string_view text, std::string* error = nullptr);
/// Compact text (no spaces); invalid UTF-8 in strings is replaced rather than thrown on.
std::string Dump(const OrderedJson& value);

/// `text` as it may appear in a message: at most kExcerptChars bytes of it (never a split UTF-8
/// sequence), followed by "... (N bytes)" when it was cut.
std::string Excerpt(std::string_view text);

Kind KindOf(const OrderedJson& value);
/// "null", "boolean", "number", "string", "array" or "object": the kind as error messages name it.
std::string_view KindName(const OrderedJson& value);

}  // namespace Host::Json
