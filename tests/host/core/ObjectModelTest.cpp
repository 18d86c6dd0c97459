/*
 * Pins down the life of game objects and components: when callbacks run, when memory is freed, and
 * what handles read afterwards. Test components append "tag.Callback" strings to one global list,
 * and the tests drive frames with HeadlessDriver::Step and compare the whole list, so a missing,
 * extra or misplaced call fails. Adding a component and changing active flags make calls at once,
 * while Start, the updates and the freeing of destroyed objects wait for a step. Later tests cover
 * scenes, the active state down the hierarchy, and transforms.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/core/Time.h"

namespace {

using Host::Component;
using Host::GameObject;
using Host::HeadlessDriver;
using Host::Ref;

// Shared by the tests and the components they create. The fixture empties it before a test, and
// many tests empty it again after their setup so that the expected list starts at the action under
// test.
std::vector<std::string> g_calls;

// Records each lifecycle callback it receives. Because it overrides both updates, it also shows
// which frame steps an object was left out of.
class Probe : public Component {
public:
    // Awake and OnEnable can run inside AddComponent, so a tag assigned to the returned pointer
    // comes too late for them.
    std::string tag = "p";

protected:
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

// Sets the tag in the constructor, before the first callback can record it.
class Tagged : public Probe {
public:
    explicit Tagged(std::string t) { tag = std::move(t); }
};

class ObjectModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        // Some of these tests provoke logged errors on purpose; this keeps them off the console.
        Host::Log::SetConsoleEnabled(false);
    }
    // A new runtime for each test, built before SetUp runs and destroyed after the test body, so
    // objects do not carry over.
    HeadlessDriver driver;
};

TEST_F(ObjectModelTest, HandleReadsNullOnlyAfterTheFrameThatDestroyedIt) {
    GameObject* go = GameObject::Create("victim");
    auto* probe = go->AddComponent<Probe>();
    Ref<GameObject> goRef(go);
    Ref<Probe> probeRef(probe);
    // Taken while the object, its transform and the probe are all alive, so the count after the
    // step must be exactly 3 lower.
    size_t liveBefore = Host::ObjectTable::LiveCount();

    Host::Destroy(go);
    // Still readable for the rest of the frame: memory is freed by the end-of-frame pass.
    EXPECT_EQ(goRef.Get(), go);
    EXPECT_TRUE(go->IsDestroying());
    EXPECT_EQ(probeRef->gameObject(), go);

    driver.Step();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(Host::ObjectTable::LiveCount(), liveBefore - 3);  // object, transform, probe

    // A new object may take the freed slot; the old handle must not see it.
    GameObject* other = GameObject::Create("other");
    EXPECT_FALSE(goRef);
    // The comparison must tell the two apart even when both use the same slot; an id holds a
    // generation besides its index.
    EXPECT_NE(Ref<GameObject>(other), goRef);
}

TEST_F(ObjectModelTest, HandlesStillResolveAfterTheTableGrowsAndReadNullPastItsEnd) {
    GameObject* first = GameObject::Create("first");
    Ref<GameObject> firstRef(first);
    // Enough objects to move the table's storage several times.
    std::vector<GameObject*> many;
    // The raw pointer to first is compared again after this loop: the table may move its own
    // storage, but not the objects.
    for (int i = 0; i < 5000; ++i) many.push_back(GameObject::Create("many"));
    Ref<GameObject> lastRef(many.back());
    EXPECT_EQ(firstRef.Get(), first);
    EXPECT_EQ(lastRef.Get(), many.back());
    for (GameObject* go : many) Host::Destroy(go);
    driver.Step();
    EXPECT_FALSE(lastRef);
    EXPECT_EQ(firstRef.Get(), first);
    Host::ObjectId beyond = lastRef.Id();
    // Adding 2^30 puts the index far past the table's end, where Lookup must answer null instead
    // of reading out of bounds.
    beyond.index += 1u << 30;
    EXPECT_EQ(Host::ObjectTable::Lookup(beyond), nullptr);
    EXPECT_EQ(Host::ObjectTable::Lookup(Host::ObjectId{first->Id().index, 0}), nullptr) << "generation 0 is null";
}

TEST_F(ObjectModelTest, LifecycleOrderAcrossFrames) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Probe>();
    // Both calls happen inside AddComponent, before any frame has run.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    driver.Step();
    driver.Step();
    // Destroyed between frames, the object gets no further update: the third step adds just
    // OnDisable and OnDestroy.
    Host::Destroy(go);
    driver.Step();
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate",
                                        "p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(ObjectModelTest, InactiveObjectWaitsForAwakeAndStartRunsOnce) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    // While its object is inactive, the component gets no callback at all, not even Awake.
    go->AddComponent<Probe>();
    driver.Step();
    EXPECT_TRUE(g_calls.empty());

    go->SetActive(true);
    driver.Step();
    // Switching off and on between two steps gives one OnDisable and one OnEnable. Awake and Start
    // are not repeated.
    go->SetActive(false);
    go->SetActive(true);
    driver.Step();
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate",
                                        "p.OnDisable", "p.OnEnable", "p.Update", "p.LateUpdate"}));
}

TEST_F(ObjectModelTest, DisabledComponentIsAwokenButNotStartedUntilEnabled) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    auto* p = go->AddComponent<Probe>();
    // Disabled before its object first becomes active, so activation brings Awake alone. OnEnable
    // and Start follow once the component is enabled.
    p->SetEnabled(false);
    go->SetActive(true);
    driver.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake"}));
    p->SetEnabled(true);
    driver.Step();
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(ObjectModelTest, ParentDeactivationReachesChildrenButNotTheirOwnInactiveOnes) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    GameObject* sleeping = GameObject::Create("sleeping", parent->transform());
    sleeping->SetActive(false);
    child->AddComponent<Tagged>("c");
    // This component sits on an inactive object, so it must stay silent through both changes of
    // the parent below.
    sleeping->AddComponent<Tagged>("s");
    g_calls.clear();

    parent->SetActive(false);
    // The calls are made inside SetActive; no step is needed to see them.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
    EXPECT_FALSE(sleeping->activeInHierarchy());
}

TEST_F(ObjectModelTest, DestroyingAParentDestroysChildrenAndIsIdempotent) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    child->AddComponent<Tagged>("c");
    parent->AddComponent<Tagged>("p");
    Ref<GameObject> childRef(child);
    g_calls.clear();

    // The child is destroyed through its parent and then directly, and the parent twice. The
    // repeats must not add calls.
    Host::Destroy(parent);
    Host::Destroy(parent);
    Host::Destroy(child);
    driver.Step();
    EXPECT_FALSE(childRef);
    // Every disable before any destroy, each once.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
}

// Creates a component in the middle of the update pass, when the list of components being updated
// is in use.
class SpawnsInUpdate : public Component {
public:
    int updates = 0;

protected:
    void Update() override {
        // The counter lets the first update spawn and no later one, so the second frame's calls
        // come from a single new component.
        if (updates++ == 0) GameObject::Create("spawned")->AddComponent<Tagged>("n");
    }
};

TEST_F(ObjectModelTest, ComponentAddedDuringUpdateStartsNextFrame) {
    GameObject::Create("spawner")->AddComponent<SpawnsInUpdate>();
    driver.Step();
    // Awake and OnEnable run at once inside AddComponent, but Start and both updates wait for the
    // next frame, although this frame's LateUpdate had yet to come.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"n.Awake", "n.OnEnable"}));
    driver.Step();
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"n.Awake", "n.OnEnable", "n.Start", "n.Update", "n.LateUpdate"}));
}

// Destroys its own object while its Update is still on the stack, so the memory must outlive the
// call.
class SelfDestroyer : public Probe {
protected:
    void Update() override {
        Probe::Update();
        Host::Destroy(gameObject());
        // Reading our own object after Destroy is fine for the rest of the frame.
        EXPECT_EQ(gameObject()->name(), "self");
    }
};

TEST_F(ObjectModelTest, DestroyFromInsideUpdateRunsAtTheEndOfTheFrame) {
    GameObject::Create("self")->AddComponent<SelfDestroyer>();
    driver.Step();
    // The expected list has no LateUpdate: once marked for destruction, the object is skipped even
    // in the same frame. This second step shows that nothing is called after OnDestroy.
    driver.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update",
                                                 "p.OnDisable", "p.OnDestroy"}));
}

class Thrower : public Component {
protected:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(ObjectModelTest, ExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
    Host::LogCapture log;
    // The throwing component is created first, so its Update comes before the good one's and the
    // exception could have cut the frame short.
    GameObject::Create("bad")->AddComponent<Thrower>();
    GameObject::Create("good")->AddComponent<Probe>();
    driver.Step();
    EXPECT_EQ(log.Count("boom"), 1);
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "p.Update"), g_calls.end());
}

TEST_F(ObjectModelTest, DelayedDestroyUsesScaledTime) {
    GameObject* go = GameObject::Create("later");
    Ref<GameObject> ref(go);
    // Scaled time adds up as 0.25 + 0 + 0.25 = 0.5. The middle step lasts a full second but counts
    // for nothing at time scale 0. These fractions are exact in binary, so the last step reaches
    // the delay without rounding.
    Host::Destroy(go, 0.5f);
    driver.Step(0.25f);
    EXPECT_TRUE(ref);
    Host::Time::SetTimeScale(0);
    driver.Step(1.0f);
    EXPECT_TRUE(ref);
    Host::Time::SetTimeScale(1);
    driver.Step(0.25f);
    EXPECT_FALSE(ref);
}

TEST_F(ObjectModelTest, PersistentObjectsSurviveSceneReset) {
    GameObject* keep = GameObject::Create("keep");
    GameObject* keepChild = GameObject::Create("child", keep->transform());
    GameObject* drop = GameObject::Create("drop");
    drop->AddComponent<Tagged>("d");
    Host::DontDestroyOnLoad(keepChild);  // moves the whole root
    Ref<GameObject> keepRef(keep), dropRef(drop);
    g_calls.clear();

    // The reset frees the dropped object before it returns; no step follows, and its handle
    // already reads null.
    driver.runtime().ResetActiveScene("Next");
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(dropRef);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"d.OnDisable", "d.OnDestroy"}));
    EXPECT_EQ(driver.runtime().Find("child"), keepChild);
}

// A subtree joins its new parent's scene, both ways, so a scene change frees or keeps it with the parent.
TEST_F(ObjectModelTest, ReparentingAcrossScenesMovesTheSubtree) {
    GameObject* kept = GameObject::Create("kept");
    Host::DontDestroyOnLoad(kept);
    GameObject* joiner = GameObject::Create("joiner");
    GameObject* grandchild = GameObject::Create("grandchild", joiner->transform());
    // The grandchild is not touched directly, so its scene changes only if the move walks the
    // whole subtree.
    joiner->transform()->SetParent(kept->transform(), false);
    EXPECT_EQ(joiner->scene(), kept->scene());
    EXPECT_EQ(grandchild->scene(), kept->scene());

    GameObject* local = GameObject::Create("local");
    GameObject* leaver = GameObject::Create("leaver", kept->transform());
    leaver->transform()->SetParent(local->transform(), false);
    EXPECT_EQ(leaver->scene(), local->scene());

    // The scene values alone do not prove ownership; the reset below shows which objects are
    // really freed with the old scene.
    Ref<GameObject> grandRef(grandchild), leaverRef(leaver);
    driver.runtime().ResetActiveScene("Next");
    EXPECT_TRUE(grandRef);
    EXPECT_FALSE(leaverRef);
    // Find takes a path of names separated by slashes, relative to the transform it is called on.
    EXPECT_EQ(kept->transform()->Find("joiner/grandchild"), grandchild->transform());
}

// The hierarchy state is kept as flags change and objects move; every step checks the whole tree.
TEST_F(ObjectModelTest, ActiveInHierarchyFollowsFlagsAndMoves) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", a->transform());
    GameObject* c = GameObject::Create("c", a->transform());
    GameObject* other = GameObject::Create("other");
    // The tree starts as root > a > b and c, with other beside root. Only c's own flag is off,
    // which gives 11101.
    c->SetActive(false);
    // The steps build on each other, so their order matters. Turning c on under the inactive root
    // changes nothing yet, but its flag shows in the next step, when a moves under the active
    // other: 01111.
    struct Step {
        const char* what;
        std::function<void()> run;
        std::string expected;  // root a b c other
    };
    const Step steps[] = {
        {"start", [] {}, "11101"},
        {"root off", [&] { root->SetActive(false); }, "00001"},
        {"c on under an inactive root", [&] { c->SetActive(true); }, "00001"},
        {"a moves to an active parent", [&] { a->transform()->SetParent(other->transform()); }, "01111"},
        {"other off", [&] { other->SetActive(false); }, "00000"},
        {"a to the top", [&] { a->transform()->SetParent(nullptr); }, "01110"},
        {"b under the inactive root", [&] { b->transform()->SetParent(root->transform()); }, "01010"},
        {"root on", [&] { root->SetActive(true); }, "11110"},
        {"a off while calls are held", [&] {
             // The state must be right even when it changes while lifecycle calls are held. By now
             // b hangs under root, so switching a off takes c with it and leaves b on: 10100.
             driver.runtime().SuspendLifecycle();
             a->SetActive(false);
             driver.runtime().ResumeLifecycle();
         }, "10100"},
        {"a back under b", [&] {
             a->SetActive(true);
             a->transform()->SetParent(b->transform());
         }, "11110"},
    };
    for (const Step& step : steps) {
        step.run();
        std::string got;
        for (GameObject* go : {root, a, b, c, other}) got += go->activeInHierarchy() ? '1' : '0';
        EXPECT_EQ(got, step.expected) << step.what;
    }
    // New objects take their parent's state.
    EXPECT_TRUE(GameObject::Create("under c", c->transform())->activeInHierarchy());
    // The object called other was switched off in an earlier step and never back on, so a new
    // child starts inactive although its own flag was not changed.
    EXPECT_FALSE(GameObject::Create("under other", other->transform())->activeInHierarchy());
}

// A component enabled as its subtree wakes sees the whole subtree's new state, also the parts not
// yet visited.
class ReadsSibling : public Component {
public:
    // Must be set before OnEnable can run, so the component is added while its object is inactive.
    GameObject* sibling = nullptr;
    std::vector<bool> seen;

protected:
    void OnEnable() override { seen.push_back(sibling->activeInHierarchy()); }
};

TEST_F(ObjectModelTest, EnableCallsSeeTheWholeSubtreesNewState) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* first = GameObject::Create("first", parent->transform());
    GameObject* second = GameObject::Create("second", parent->transform());
    parent->SetActive(false);
    auto* reader = first->AddComponent<ReadsSibling>();
    reader->sibling = second;
    // Wakes first and second together. When first's OnEnable runs, second must already read
    // active, even if its own turn has not come.
    parent->SetActive(true);
    GameObject* mover = GameObject::Create("mover");
    mover->SetActive(false);
    // Moving under the inactive mover puts the reader to sleep, so waking mover gives a second
    // OnEnable. The sibling stays under the active parent and reads true again.
    first->transform()->SetParent(mover->transform());
    mover->SetActive(true);
    EXPECT_EQ(reader->seen, (std::vector<bool>{true, true}));
}

// Components of every shape of class: the frame must call exactly the overridden steps, in creation
// order, wherever in the class tree the override sits.
class Recorder : public Component {
public:
    // Assigned after AddComponent, which is early enough because the classes derived from this one
    // record nothing in Awake or OnEnable.
    std::string tag;

protected:
    void Record(const char* what) { g_calls.push_back(tag + "." + what); }
};
// The classes from here on override different steps at different depths. A step missing from a
// class must not appear in the list, and an inherited one must.
class UpdateOnly : public Recorder {
protected:
    void Update() override { Record("Update"); }
};
class LateOnly : public Recorder {
protected:
    void LateUpdate() override { Record("LateUpdate"); }
};
class Neither : public Recorder {
protected:
    void Start() override { Record("Start"); }
};
// Has no override of its own, so looking at the most derived class alone would miss its Update.
class InheritsUpdate : public UpdateOnly {};
class OverridesBelowNeither : public Neither {
protected:
    void Update() override { Record("Update"); }
};
// Its virtual functions and its data member take up space at the front of a derived object, so the
// component part that follows has a different address from the whole.
class OtherBase {
public:
    virtual ~OtherBase() = default;
    virtual void Other() {}
    int padding = 0;
};
// The component is the second base here, reached through an adjusted pointer.
class SecondBaseUpdater : public OtherBase, public Recorder {
protected:
    void LateUpdate() override { Record("LateUpdate"); }
};
class SecondBaseNeither : public OtherBase, public Recorder {};

// Puts each component on an object of its own, named after its tag, so that one can be disabled,
// deactivated or destroyed without touching the others.
template <typename T>
T* AddRecorder(const std::string& tag) {
    auto* c = GameObject::Create(tag)->AddComponent<T>();
    c->tag = tag;
    return c;
}

TEST_F(ObjectModelTest, FrameCallsExactlyTheOverriddenUpdatesInCreationOrder) {
    auto* u = AddRecorder<UpdateOnly>("u");
    auto* l = AddRecorder<LateOnly>("l");
    AddRecorder<Neither>("n");
    GameObject::Create("b")->AddComponent<Tagged>("b");
    AddRecorder<InheritsUpdate>("i");
    AddRecorder<OverridesBelowNeither>("o");
    auto* s = AddRecorder<SecondBaseUpdater>("s");
    AddRecorder<SecondBaseNeither>("x");
    // Drops the Awake and OnEnable entries of "b", the one component here that records them.
    g_calls.clear();

    driver.Step();
    // All starts come first, then all updates, then all late updates, each group in creation
    // order. "x" overrides none of these and never appears.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"n.Start", "b.Start", "o.Start", "u.Update", "b.Update",
                                                 "i.Update", "o.Update", "l.LateUpdate", "b.LateUpdate",
                                                 "s.LateUpdate"}));
    g_calls.clear();
    driver.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"u.Update", "b.Update", "i.Update", "o.Update", "l.LateUpdate",
                                                 "b.LateUpdate", "s.LateUpdate"}));

    // The usual rules still hold for the listed ones: disabled, inactive and destroyed are skipped,
    // and a freed one's slot taken by a new object is not called in its place.
    u->SetEnabled(false);
    l->gameObject()->SetActive(false);
    Host::Destroy(s->gameObject());
    // This step frees "s", so the component added next may take over its slot.
    driver.Step();
    // This class has no LateUpdate, so a leftover entry for the slot of "s" would show up as a
    // call that does not belong here.
    AddRecorder<Neither>("late");
    g_calls.clear();
    driver.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Start", "b.Update", "i.Update", "o.Update", "b.LateUpdate"}));
    // Both return to their old places in the order, "u" before "b" and "l" before it too, not to
    // the end, and neither gets a second Start.
    u->SetEnabled(true);
    l->gameObject()->SetActive(true);
    g_calls.clear();
    driver.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"u.Update", "b.Update", "i.Update", "o.Update", "l.LateUpdate",
                                                 "b.LateUpdate"}));
}

TEST(TransformTest, WorldPlacementThroughParentsAndReparenting) {
    HeadlessDriver driver;
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetLocalPosition({10, 0});
    parent->transform()->SetLocalRotation(90);
    parent->transform()->SetLocalScale({2, 2, 1});
    GameObject* child = GameObject::Create("child", parent->transform());
    child->transform()->SetLocalPosition({1, 0});

    // The local point (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2), then moved
    // by (10, 0) to (10, 2).
    Host::Vector3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);

    // Passing true keeps the world placement, so the parent's scale of 2 has to move into the
    // child's own scale.
    child->transform()->SetParent(nullptr, true);
    p = child->transform()->position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(child->transform()->lossyScale().x, 2, 1e-4);

    // A cycle is refused.
    Host::Log::SetConsoleEnabled(false);
    // This first move is allowed. The next would put the parent under its own child, so it must
    // leave both links as they are.
    child->transform()->SetParent(parent->transform());
    parent->transform()->SetParent(child->transform());
    EXPECT_EQ(parent->transform()->parent(), nullptr);
    EXPECT_EQ(parent->transform()->Find("child"), child->transform());
}

}  // namespace
