// libFuzzer target for the JSON reader and the record binder.
//
// Build by hand (the "fuzz" preset builds every *_fuzz.cpp the same way):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. tests/fuzz/json_binder_fuzz.cpp \
//       host/json/Json.cpp host/json/Record.cpp -lfmt -o json_binder_fuzz
//   ./json_binder_fuzz -max_total_time=60
//
// Any text must either bind or fail with ParseError/BindError, and whatever binds must come back
// equal through ToJson, Dump and Parse.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/json/Json.h"
#include "host/json/Record.h"

namespace {

using namespace Host::Json;

enum class Kind { None = 0, Melee = 1, Ranged = 2 };
constexpr auto JsonEnumNames(Kind) {
    return std::array{std::pair{std::string_view("None"), Kind::None},
                      std::pair{std::string_view("Melee"), Kind::Melee},
                      std::pair{std::string_view("Ranged"), Kind::Ranged}};
}
enum class Level : int8_t { Low = -1, High = 1 };

class Inner {
public:
    Inner(int health, float speed, std::vector<int64_t> steps, std::optional<std::string> label)
        : health_(health), speed_(speed), steps_(std::move(steps)), label_(std::move(label)) {}
    int Health() const { return health_; }
    float Speed() const { return speed_; }
    const std::vector<int64_t>& Steps() const { return steps_; }
    const std::optional<std::string>& Label() const { return label_; }
    bool operator==(const Inner&) const = default;
    static auto JsonFields() {
        return Fields(Field("health", &Inner::Health), Field("move_speed", &Inner::Speed),
                      Field("steps", &Inner::Steps), Field("label", &Inner::Label));
    }

private:
    int health_;
    float speed_;
    std::vector<int64_t> steps_;
    std::optional<std::string> label_;
};

struct Outer {
    Kind kind;
    Level level;
    bool flag;
    double ratio;
    uint16_t small;
    std::string name;
    Inner inner;
    std::vector<Inner> list;
    std::map<std::string, std::vector<float>> table;
    std::map<Kind, Inner> byKind;
    std::optional<Inner> maybe;
    bool operator==(const Outer&) const = default;
    static constexpr auto JsonFields() {
        return Fields(Field("kind", &Outer::kind), Field("level", &Outer::level), Field("flag", &Outer::flag),
                      Field("ratio", &Outer::ratio), Field("small", &Outer::small),
                      Field("name", &Outer::name), Field("inner", &Outer::inner), Field("list", &Outer::list),
                      Field("table", &Outer::table), Field("by_kind", &Outer::byKind),
                      Field("maybe", &Outer::maybe));
    }
};

template <typename T>
void Check(const OrderedJson& json) {
    std::optional<T> bound;
    try {
        bound = Bind<T>(json, "fuzz");
    } catch (const BindError& error) {
        if (error.Path().rfind("fuzz", 0) != 0) std::abort();  // every path starts at the root
        return;
    }
    const T again = Bind<T>(Parse(Dump(ToJson(*bound))));
    if (!(again == *bound)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<OrderedJson> json = TryParse(text);
    if (!json) return 0;
    Dump(*json);
    Check<Outer>(*json);
    Check<std::map<std::string, Outer>>(*json);
    Check<std::vector<Inner>>(*json);
    return 0;
}
