/*
 * Checks how C++ records are bound from JSON and written back. A record lists its fields in
 * JsonFields; Bind reads the values by that list and builds the record from them by position, so
 * the list must keep the order of the constructor parameters or aggregate members. ToJson writes
 * in the same order. kFull and FullCreator() hold one record as text and as a value, which lets
 * the tests compare whole records with ==. A BindError carries the path to the bad value and the
 * problem found there.
 */
#include "host/json/Record.h"

#include <gtest/gtest.h>

namespace Host::Json {
namespace {

enum class Unit { Unknown = 0, Sword = 2, Archer = 3 };
// The unnamed parameter only selects the enum; its value is not used. Names are matched without
// regard to case, so "archer" and "sWORD" both bind.
constexpr auto JsonEnumNames(Unit) {
    return std::array{std::pair{std::string_view("Unknown"), Unit::Unknown},
                      std::pair{std::string_view("Sword"), Unit::Sword},
                      std::pair{std::string_view("Archer"), Unit::Archer}};
}

// The underlying type sets the accepted range: 255 is the highest number and 256 is refused.
enum class Plain : uint8_t { A = 0, B = 1 };  // no names: integers only

// Immutable, bound through its constructor.
class Stats {
public:
    Stats(int health, float moveSpeed, std::vector<int> damage)
        : health_(health), moveSpeed_(moveSpeed), damage_(std::move(damage)) {}
    int Health() const { return health_; }
    float MoveSpeed() const noexcept { return moveSpeed_; }
    const std::vector<int>& Damage() const { return damage_; }
    // Compares member by member, with floats compared exactly. The equality of Creator builds on
    // it, and so do the round-trip checks.
    bool operator==(const Stats&) const = default;

    // The getters differ in form: one returns by value, one is noexcept and one returns a const
    // reference. Field accepts each of them.
    static auto JsonFields() {
        return Fields(Field("health", &Stats::Health), Field("move_speed", &Stats::MoveSpeed),
                      Field("damage", &Stats::Damage));
    }

private:
    int health_;
    float moveSpeed_;
    std::vector<int> damage_;
};

// An aggregate that uses every supported kind.
struct Creator {
    Unit type;
    int32_t cost;
    int64_t big;
    double ratio;
    bool ranged;
    std::string name;
    Stats stats;
    std::vector<Stats> levels;
    std::map<std::string, int> bonus;
    // Empty for both a missing member and a null one. ToJson writes the empty state as null.
    std::optional<int> cap;
    // The keys are enum names in JSON, but the map sorts them by number, so Unknown (0) is written
    // before Sword (2).
    std::map<Unit, float> versus;
    Plain plain;
    std::vector<std::vector<std::string>> tags;
    bool operator==(const Creator&) const = default;

    static constexpr auto JsonFields() {
        return Fields(
            Field("type", &Creator::type), Field("cost", &Creator::cost), Field("big", &Creator::big),
            Field("ratio", &Creator::ratio), Field("ranged", &Creator::ranged), Field("name", &Creator::name),
            Field("stats", &Creator::stats), Field("levels", &Creator::levels),
            Field("bonus", &Creator::bonus), Field("cap", &Creator::cap), Field("versus", &Creator::versus),
            Field("plain", &Creator::plain), Field("tags", &Creator::tags));
    }
};

// Read-only record: parameters without getters.
class Reward {
public:
    Reward(std::string item, int amount) : item_(std::move(item)), amount_(amount) {}
    const std::string& Item() const { return item_; }
    int Amount() const { return amount_; }
    // Arg gives a name and a type but nothing to read the value back from, so this list serves
    // Bind alone.
    static auto JsonFields() { return Fields(Arg<std::string>("item"), Arg<int>("amount")); }

private:
    std::string item_;
    int amount_;
};

// Some entries check more than their value: "archer" and "unknown" differ in case from the enum
// names, big is the largest int64_t, the whole number 2 goes into a float, and both levels leave
// fields out.
const char* kFull = R"({
  "type": "archer", "cost": 150, "big": 9223372036854775807, "ratio": 0.25, "ranged": true,
  "name": "Archidon",
  "stats": {"health": 120, "move_speed": 1.5, "damage": [8, 12]},
  "levels": [{"health": 130}, {"health": 140, "move_speed": 2}],
  "bonus": {"gold": 5, "gems": 1},
  "cap": 3,
  "versus": {"Sword": 1.25, "unknown": 0.5},
  "plain": 1,
  "tags": [["a", "b"], []]
})";

// Fields left out of the text appear here as defaults: {"health": 130} becomes Stats(130, 0, {}).
Creator FullCreator() {
    return Creator{Unit::Archer,
                   150,
                   INT64_MAX,
                   0.25,
                   true,
                   "Archidon",
                   Stats(120, 1.5f, {8, 12}),
                   {Stats(130, 0, {}), Stats(140, 2, {})},
                   {{"gold", 5}, {"gems", 1}},
                   3,
                   {{Unit::Sword, 1.25f}, {Unit::Unknown, 0.5f}},
                   Plain::B,
                   {{"a", "b"}, {}}};
}

TEST(RecordTest, BindsEveryKindThroughConstructorsAndMembers) {
    EXPECT_EQ(Bind<Creator>(Parse(kFull)), FullCreator());
    const Reward reward = Bind<Reward>(Parse(R"({"item": "gem", "amount": 4})"));
    EXPECT_EQ(reward.Item(), "gem");
    EXPECT_EQ(reward.Amount(), 4);
}

// HEALTH and Health are two separate keys to the parser, yet both match the field health, and the
// later value 2 wins. The underscore counts: Move_SPEED matches move_speed, but moveSpeed does
// not, so its 9 is ignored.
TEST(RecordTest, NamesMatchIgnoringCaseLastMatchWinsOthersAreIgnored) {
    const Stats stats = Bind<Stats>(
        Parse(R"({"HEALTH": 1, "Health": 2, "Move_SPEED": 1.5, "moveSpeed": 9, "extra": {"x": 1}})"));
    EXPECT_EQ(stats, Stats(2, 1.5f, {}));
}

// Null counts as missing at the root, in a member and inside a list. A null element keeps its
// place: [null, ["x"]] gives an empty list followed by one holding "x".
TEST(RecordTest, MissingOrNullMembersGiveTheTypeDefault) {
    const Creator empty{Unit::Unknown, 0,  0,        0.0, false, "", Stats(0, 0, {}), {}, {},
                        std::nullopt,  {}, Plain::A, {}};
    EXPECT_EQ(Bind<Creator>(Parse("{}")), empty);
    EXPECT_EQ(Bind<Creator>(Parse("null")), empty);
    const char* nulls = R"({"type": null, "cost": null, "name": null, "stats": null, "levels": [null],
                            "cap": null, "tags": [null, ["x"]]})";
    Creator expected = empty;
    expected.levels = {Stats(0, 0, {})};
    expected.tags = {{}, {"x"}};
    EXPECT_EQ(Bind<Creator>(Parse(nulls)), expected);
}

// A number with a fraction part of zero, such as 3.0, still counts as whole, while 1.5 does not.
// The messages show the value as the parser stored it: 1e10 was read as a double and prints as
// 10000000000.0, and 18446744073709551615 prints rounded for the same reason.
TEST(RecordTest, ValuesAreCheckedForKindAndRange) {
    const struct {
        const char* json;
        const char* error;  // empty: binds
    } cases[] = {
        {R"({"cost": 3.0})", ""},
        {R"({"cost": -2147483648})", ""},
        {R"({"cost": 1.5})", "cost: expected a whole number, got 1.5"},
        {R"({"cost": 2147483648})", "cost: value 2147483648 is outside [-2147483648, 2147483647]"},
        {R"({"cost": 1e10})", "cost: value 10000000000.0 is outside [-2147483648, 2147483647]"},
        {R"({"cost": "5"})", "cost: expected number, got string"},
        {R"({"cost": [5]})", "cost: expected number, got array"},
        {R"({"big": -9223372036854775808})", ""},
        {R"({"big": 18446744073709551615})",
         "big: value 1.8446744073709552e+19 is outside [-9223372036854775808, 9223372036854775807]"},
        {R"({"ratio": 7})", ""},
        {R"({"ratio": true})", "ratio: expected number, got boolean"},
        {R"({"stats": {"move_speed": 1e39}})", "stats.move_speed: value 1e+39 is outside the range of float"},
        {R"({"ranged": 1})", "ranged: expected boolean, got number"},
        {R"({"name": 5})", "name: expected string, got number"},
        {R"({"stats": [1]})", "stats: expected object, got array"},
        {R"({"levels": {}})", "levels: expected array, got object"},
        {R"({"bonus": []})", "bonus: expected object, got array"},
        {R"({"cap": "none"})", "cap: expected number, got string"},
        {R"({"type": 99})", ""},
        {R"({"type": "Knight"})", R"(type: "Knight" is not a known name)"},
        {R"({"type": false})", "type: expected number or name, got boolean"},
        {R"({"plain": "B"})", "plain: expected number, got string"},
        {R"({"plain": 256})", "plain: value 256 is outside [0, 255]"},
        {R"({"versus": {"Knight": 1}})", R"(versus.Knight: "Knight" is not a known name)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        if (!*c.error) {
            EXPECT_NO_THROW(Bind<Creator>(Parse(c.json)));
            continue;
        }
        try {
            Bind<Creator>(Parse(c.json));
            ADD_FAILURE() << "bound";
        } catch (const BindError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    // Numbers are checked against the range of the enum's underlying type and not against its
    // names. Unit has int underneath, so 99 is kept as it is, while an unknown name is an error.
    EXPECT_EQ(Bind<Creator>(Parse(R"({"type": 99})")).type, Unit(99));
    EXPECT_EQ(Bind<Creator>(Parse(R"({"type": "sWORD"})")).type, Unit::Sword);
}

// A path starts with the root name passed to Bind, joins members with dots and adds list positions
// counted from 0, so the "3" in [1, 2, "3"] is damage[2]. Keys are spelled as in the text, HEALTH
// and not health. Without a root name, an error at the top is placed at (root).
TEST(RecordTest, ErrorsNameTheWholePathAsWritten) {
    using Table = std::map<std::string, Stats>;
    const struct {
        const char* json;
        const char* root;
        const char* error;
    } cases[] = {
        {R"({"sword": {"health": "x"}})", "entity_creator",
         "entity_creator.sword.health: expected number, got string"},
        {R"({"sword": {"HEALTH": "x"}})", "", "sword.HEALTH: expected number, got string"},
        {R"({"archer": {"damage": [1, 2, "3"]}})", "cfg",
         "cfg.archer.damage[2]: expected number, got string"},
        {R"([])", "", "(root): expected object, got array"},
        {R"([])", "cfg", "cfg: expected object, got array"},
    };
    for (const auto& c : cases) {
        try {
            Bind<Table>(Parse(c.json), c.root);
            ADD_FAILURE() << c.json;
        } catch (const BindError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    try {
        // The empty objects bind to defaults and only move the positions on: the bad value sits in
        // the second record, in its second level, as the first damage entry.
        Bind<std::vector<Creator>>(Parse(R"([{}, {"levels": [{}, {"damage": [true]}]}])"), "list");
        ADD_FAILURE();
    } catch (const BindError& e) {
        EXPECT_EQ(e.Path(), "list[1].levels[1].damage[0]");
        EXPECT_EQ(e.Problem(), "expected number, got boolean");
    }
}

// An enum is written as its number, "type":3, but as its name when it is a map key, since JSON
// keys are strings. Fields follow the field list, while map entries follow the map's own order:
// gems comes before gold although kFull has them the other way round.
TEST(RecordTest, ToJsonWritesTableOrderAndReadsBackEqual) {
    const Creator creator = FullCreator();
    const OrderedJson json = ToJson(creator);
    EXPECT_EQ(
        Dump(json),
        R"({"type":3,"cost":150,"big":9223372036854775807,"ratio":0.25,"ranged":true,"name":"Archidon",)"
        R"("stats":{"health":120,"move_speed":1.5,"damage":[8,12]},)"
        R"("levels":[{"health":130,"move_speed":0.0,"damage":[]},{"health":140,"move_speed":2.0,"damage":[]}],)"
        R"("bonus":{"gems":1,"gold":5},"cap":3,"versus":{"Unknown":0.5,"Sword":1.25},"plain":1,)"
        R"("tags":[["a","b"],[]]})");
    EXPECT_EQ(Bind<Creator>(Parse(Dump(json))), creator);

    Creator odd = creator;
    odd.cap.reset();
    // 0.1f has no exact binary form, and widened to double it would print as 0.10000000149011612.
    // The short form 0.1 is enough to read the same float back.
    odd.stats = Stats(-1, 0.1f, {});
    const std::string text = Dump(ToJson(odd));
    EXPECT_NE(text.find(R"("cap":null)"), std::string::npos);
    EXPECT_NE(text.find(R"("move_speed":0.1,)"), std::string::npos)
        << "floats are written in their shortest form";
    EXPECT_EQ(Bind<Creator>(Parse(text)), odd);
}

}  // namespace
}  // namespace Host::Json
