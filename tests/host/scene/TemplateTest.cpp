/*
 * Turns JSON templates and scenes into live objects and checks the result. Template::Parse checks
 * the text's structure and names; Host::Instantiate then builds the object tree, fills component
 * fields through Reflect and resolves references written as paths. Soldierish carries one field
 * for each kind of value under test. The fixture points the assets folder at a temporary
 * directory, so tests that load by name write their JSON first. Parsing and instantiating directly
 * throw TemplateError, while loads through Resources and SceneManager log the problem and report
 * it as a null pointer or false.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Runtime.h"
#include "host/core/Scene.h"
#include "host/scene/ComponentRegistry.h"
#include "host/scene/SceneManager.h"
#include "host/scene/Template.h"

namespace {

using Host::GameObject;
using Host::Ref;
using Host::Template;
using Host::TemplateError;

// JSON gives a mood by name, not by number; the names come from the EnumNames specialization
// below.
enum class Mood { Calm = 0, Angry = 1 };

// A struct inside a component. It has its own Reflect, so the binder can descend into the "stats"
// object, and an error there names both the outer and the inner field.
struct Stats {
    int health = 0;
    float speed = 0;
    static void Reflect(Host::Fields<Stats>& f) { f.Field("health", &Stats::health).Field("speed", &Stats::speed); }
};

class Soldierish : public Host::Component {
public:
    std::string title;
    int count = 0;
    bool brave = false;
    Host::Vector2 offset;
    Host::Color tint;
    Mood mood = Mood::Calm;
    Stats stats;
    std::vector<int> numbers;
    Ref<GameObject> buddy;
    Ref<Soldierish> rival;
    std::vector<Ref<GameObject>> squad;
    // Fields are bound before Awake, so Awake sees them.
    std::string seenInAwake;
    // Set through a setter, which must see the resolved reference.
    Ref<GameObject> viaSetter;
    int setterCalls = 0;

    // The strings here are the keys the JSON must use. A key that is not bound here is refused at
    // parse time, as the misspelt "titel" case shows.
    static void Reflect(Host::Fields<Soldierish>& f) {
        f.Field("title", &Soldierish::title)
            .Field("count", &Soldierish::count)
            .Field("brave", &Soldierish::brave)
            .Field("offset", &Soldierish::offset)
            .Field("tint", &Soldierish::tint)
            .Field("mood", &Soldierish::mood)
            .Field("stats", &Soldierish::stats)
            .Field("numbers", &Soldierish::numbers)
            .Field("buddy", &Soldierish::buddy)
            .Field("rival", &Soldierish::rival)
            .Field("squad", &Soldierish::squad)
            .Property<Ref<GameObject>>(
                "partner", [](const Soldierish& s) { return s.viaSetter; },
                [](Soldierish& s, Ref<GameObject> r) {
                    // Storing the reference and counting the call lets a test tell one call with
                    // the final target from an earlier extra call with an unresolved one.
                    s.viaSetter = r;
                    ++s.setterCalls;
                });
    }

protected:
    // Records what is already bound when Awake runs: "lead+buddy" needs both the plain field and
    // the reference to be in place by then.
    void Awake() override { seenInAwake = title + (buddy ? "+buddy" : ""); }
};
// The string is what "type" in the JSON is matched against.
HOST_REGISTER_COMPONENT(Soldierish, "Soldierish");

}  // namespace

// A specialization of a Host template cannot be declared inside the unnamed namespace, so that
// namespace is closed before this and opened again after it.
template <>
struct Host::EnumNames<Mood> {
    static constexpr std::pair<Mood, const char*> values[] = {{Mood::Calm, "Calm"}, {Mood::Angry, "Angry"}};
};

namespace {

class TemplateTest : public ::testing::Test {
protected:
    // The directory is named after the running test, so tests do not see each other's files, and
    // removing it first clears what an earlier run left. The resource cache is cleared once the
    // assets folder has changed, because several tests use the same relative names for different
    // content.
    void SetUp() override {
        Host::Log::SetConsoleEnabled(false);
        const char* tmp = std::getenv("IRONVALE_TEST_TMP");
        dir_ = std::filesystem::path(tmp ? tmp : "/tmp") /
               ("templates-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "Prefabs");
        std::filesystem::create_directories(dir_ / "Scenes");
        Host::Paths::SetAssetsDir(dir_);
        Host::Resources::ClearCache();
    }
    void TearDown() override {
        Host::Paths::SetAssetsDir({});
        Host::Resources::ClearCache();
    }
    // The parent folder must exist already; SetUp makes only Prefabs and Scenes. The stream is a
    // temporary, so the file is flushed and closed when the statement ends, before a test loads
    // it.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir_ / rel) << text;
    }

    std::filesystem::path dir_;
    // Built with the fixture, before SetUp runs, so each test body has a runtime and an active
    // scene to instantiate into.
    Host::HeadlessDriver driver;
};

// References are paths from the object that holds the component: "." is Squad itself and
// "Left/Deep" a grandchild. "Right" serves both as an object reference for "partner" and as a
// component reference for "rival", which picks the Soldierish on that object.
const char* kSquad = R"({
  "name": "Squad", "position": [5, 1],
  "components": [ { "type": "Soldierish", "title": "lead", "count": 3, "brave": true, "offset": [1, 2],
                    "tint": "#FF000080", "mood": "Angry", "stats": { "health": 40, "speed": 1.5 },
                    "numbers": [1, 2, 3], "buddy": "Left/Deep", "partner": "Right", "rival": "Right", "squad": [".", "Left", "Right"] } ],
  "children": [
    { "name": "Left", "children": [ { "name": "Deep", "active": false } ] },
    { "name": "Right", "scale": [2, 2], "components": [ { "type": "Soldierish", "title": "rival", "enabled": false } ] }
  ]
})";

TEST_F(TemplateTest, InstantiatesNestedChildrenWithFieldValuesAndReferences) {
    auto t = Template::Parse("Prefabs/Squad.json", kSquad);
    GameObject* root = Host::Instantiate(*t);
    ASSERT_NE(root, nullptr);
    auto* s = root->GetComponent<Soldierish>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->title, "lead");
    EXPECT_EQ(s->count, 3);
    EXPECT_TRUE(s->brave);
    EXPECT_EQ(s->offset, (Host::Vector2{1, 2}));
    // The last two hex digits are alpha: 80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(s->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(s->mood, Mood::Angry);
    EXPECT_EQ(s->stats.health, 40);
    EXPECT_FLOAT_EQ(s->stats.speed, 1.5f);
    EXPECT_EQ(s->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s->seenInAwake, "lead+buddy");

    Host::Transform* deep = root->transform()->Find("Left/Deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(s->buddy.Get(), deep->gameObject());
    // Deep is inactive, yet both the path lookup and the buddy reference must still reach it.
    EXPECT_FALSE(deep->gameObject()->activeInHierarchy());
    auto* rival = root->transform()->Find("Right")->gameObject()->GetComponent<Soldierish>();
    EXPECT_EQ(s->rival.Get(), rival);
    EXPECT_FALSE(rival->enabled());
    EXPECT_EQ(s->viaSetter->name(), "Right");
    // One call means the setter got the resolved object straight away and was not run first with
    // an empty reference.
    EXPECT_EQ(s->setterCalls, 1);
    ASSERT_EQ(s->squad.size(), 3u);
    EXPECT_EQ(s->squad[0].Get(), root);
    EXPECT_EQ(root->transform()->position(), (Host::Vector3{5, 1, 0}));
}

// References inside the copied tree must be moved to the matching objects of the copy. If they
// were copied as they are, the copy's buddy would still be the original's Deep.
TEST_F(TemplateTest, CopyOfALiveObjectPointsIntoTheCopy) {
    auto t = Template::Parse("Prefabs/Squad.json", kSquad);
    GameObject* original = Host::Instantiate(*t);
    // The template says 3, so finding 9 in the copy proves that it was made from the object and
    // not from the template.
    original->GetComponent<Soldierish>()->count = 9;  // live state, not the template's
    GameObject* copy = Host::Instantiate(original);
    auto* c = copy->GetComponent<Soldierish>();
    EXPECT_EQ(c->count, 9);
    EXPECT_EQ(c->buddy.Get(), copy->transform()->Find("Left/Deep")->gameObject());
    EXPECT_NE(c->buddy.Get(), original->GetComponent<Soldierish>()->buddy.Get());
    EXPECT_EQ(c->rival->title, "rival");
}

// One faulty template; all the mustMention texts must occur in the same error message.
struct BadCase {
    const char* name;
    const char* text;
    const char* mustMention[3];
};

// These faults must be caught by Parse alone, before an object is built. A child without a usable
// name is reported by its index, hence "R/#0", and 1e999 does not fit a double, so it counts as
// invalid JSON.
TEST_F(TemplateTest, BadTemplatesNameTheFileObjectAndField) {
    const BadCase cases[] = {
        {"not json", "{ \"name\": ", {"Prefabs/Bad.json", "not valid JSON", ""}},
        {"number out of range", R"({"name":"R","position":[1e999, 0]})", {"Prefabs/Bad.json", "not valid JSON", ""}},
        {"unknown type", R"({"name":"R","children":[{"name":"Kid","components":[{"type":"Nope"}]}]})",
         {"Prefabs/Bad.json", "R/Kid", "unknown component type 'Nope'"}},
        {"unknown field", R"({"name":"R","components":[{"type":"Soldierish","titel":"x"}]})",
         {"object 'R'", "Soldierish", "unknown field 'titel'"}},
        {"unknown key", R"({"name":"R","colour":1})", {"object 'R'", "unknown key 'colour'", ""}},
        {"name not a string", R"({"name":"R","children":[{"name":5}]})", {"object 'R/#0'", "\"name\": expected a string", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Template::Parse("Prefabs/Bad.json", c.text);
            ADD_FAILURE() << "no error";
        } catch (const TemplateError& e) {
            for (const char* m : c.mustMention) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
        }
    }
}

// Here the names are right and only a value or a reference target is wrong, so Parse must succeed
// and Instantiate must throw.
TEST_F(TemplateTest, WrongKindFailsAtInstantiationAndLeavesNothingBehind) {
    const BadCase cases[] = {
        {"string for int", R"({"name":"R","components":[{"type":"Soldierish","count":"three"}]})",
         {"object 'R'", "field 'count'", "expected a number, got a string"}},
        {"fraction for int", R"({"name":"R","components":[{"type":"Soldierish","count":1.5}]})",
         {"field 'count'", "whole number", ""}},
        {"bad enum", R"({"name":"R","components":[{"type":"Soldierish","mood":"Sleepy"}]})",
         {"field 'mood'", "Sleepy", ""}},
        {"nested struct", R"({"name":"R","components":[{"type":"Soldierish","stats":{"health":"x"}}]})",
         {"field 'stats'", "field 'health'", ""}},
        {"dangling reference", R"({"name":"R","components":[{"type":"Soldierish","buddy":"Ghost"}]})",
         {"Prefabs/Bad.json", "Ghost", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = Template::Parse("Prefabs/Bad.json", c.text);
        // Counted after parsing and compared after the throw: a half-built object R left in the
        // scene would raise the count by one.
        size_t before = driver.runtime().ActiveScene()->ObjectCount();
        try {
            Host::Instantiate(*t);
            ADD_FAILURE() << "no error";
        } catch (const TemplateError& e) {
            for (const char* m : c.mustMention) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
        }
        EXPECT_EQ(driver.runtime().ActiveScene()->ObjectCount(), before);
    }
}

// The override names the component type and then the field, and replaces only what it lists: count
// goes from 1 to 7 while title stays "base".
TEST_F(TemplateTest, NestedTemplateInstanceWithOverridesAndMissingFilesAreLogged) {
    Write("Prefabs/Unit.json", R"({"name":"Unit","components":[{"type":"Soldierish","title":"base","count":1}]})");
    Write("Prefabs/Army.json",
          R"({"name":"Army","children":[{"template":"Prefabs/Unit","name":"U1","position":[3,0],
              "fields":{"Soldierish":{"count":7}}}]})");
    auto army = Host::Resources::LoadTemplate("Prefabs/Army");
    ASSERT_NE(army, nullptr);
    GameObject* root = Host::Instantiate(*army);
    auto* u1 = root->transform()->Find("U1");
    ASSERT_NE(u1, nullptr);
    auto* s = u1->gameObject()->GetComponent<Soldierish>();
    EXPECT_EQ(s->title, "base");
    EXPECT_EQ(s->count, 7);
    EXPECT_EQ(u1->position().x, 3);

    // Opened after the good loads, so the single expected message belongs to the missing file.
    Host::LogCapture log;
    EXPECT_EQ(Host::Resources::LoadTemplate("Prefabs/Missing"), nullptr);
    EXPECT_EQ(log.Count("Prefabs/Missing"), 1);
}

// "B/Kid" is looked up from the scene's top level, and B is listed after A, so references can be
// resolved only once the scene's objects exist.
TEST_F(TemplateTest, SceneLoadsReplaceTheActiveSceneAndABadSceneKeepsTheOldOne) {
    Write("Scenes/First.json", R"({"objects":[{"name":"A","components":[{"type":"Soldierish","buddy":"B/Kid"}]},
                                              {"name":"B","children":[{"name":"Kid"}]}]})");
    Write("Scenes/Broken.json", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})");
    ASSERT_TRUE(Host::SceneManager::LoadSceneNow("First"));
    auto* a = driver.runtime().FindObjectOfType<Soldierish>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->buddy->name(), "Kid");

    Host::LogCapture log;
    // Starts as true, so a false afterwards proves that the callback ran and reported the failure.
    bool result = true;
    Host::SceneManager::LoadSceneAsync("Broken", [&](bool ok) { result = ok; });
    // The callback's result is read only after this frame. It writes to a local by reference, so
    // it has to run before the test returns.
    driver.Step();
    EXPECT_FALSE(result);
    EXPECT_EQ(log.Count("unknown component type 'Nope'"), 1);
    EXPECT_EQ(Host::SceneManager::ActiveSceneName(), "First");
    // First's Soldierish is still there: the failed load did not empty the scene before finding
    // its error.
    EXPECT_NE(driver.runtime().FindObjectOfType<Soldierish>(), nullptr);
}

}  // namespace
