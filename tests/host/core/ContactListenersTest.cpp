// An object's contact listeners: the components that take contact reports, in component order,
// with their listener side, kept as components are added, destroyed and removed.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/physics/Collision2D.h"

namespace {

using Host::Component;
using Host::GameObject;
using Host::Physics::ICollisionListener;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tags of the object's listed listeners; checks that each entry's two sides are one object.
std::vector<std::string> Listed(const GameObject* go);

// With two bases, the listener part lies at another address than the component part, which is why
// a list entry carries a pointer to each.
class Listening : public Component, public ICollisionListener {
public:
    explicit Listening(std::string t) : tag(std::move(t)) {}
    std::string tag;
    // Whether it was still listed when its OnDestroy ran.
    bool listedAtDestroy = false;

protected:
    void OnDestroy() override {
        // Looks itself up by tag, so tags must differ within an object for the answer to mean
        // anything.
        for (const std::string& t : Listed(gameObject())) listedAtDestroy |= t == tag;
    }
};

// A listener that adds another one as it wakes.
class Spawning : public Listening {
public:
    Spawning() : Listening("spawning") {}

protected:
    // Runs while the outer AddComponent is still at work, so the list changes in the middle of an
    // addition.
    void Awake() override { gameObject()->AddComponent<Listening>("spawned"); }
};

class Quiet : public Component {};

class WideTransform : public Host::Transform {};

std::vector<std::string> Listed(const GameObject* go) {
    std::vector<std::string> out;
    for (const GameObject::ContactListener& l : go->ContactListeners()) {
        auto* c = dynamic_cast<Listening*>(l.component);
        EXPECT_NE(c, nullptr);
        // EXPECT_NE does not end the function, so a null has to be skipped before the tag is read.
        if (!c) continue;
        // The cast shifts the pointer to the listener part of the same object, so an entry pairing
        // one component with another's listener fails here.
        EXPECT_EQ(l.listener, static_cast<ICollisionListener*>(c)) << c->tag;
        out.push_back(c->tag);
    }
    return out;
}

TEST(ContactListenerList, FollowsTheComponentsInOrderAsTheyComeAndGo) {
    Host::Log::SetConsoleEnabled(false);
    Host::HeadlessDriver driver;
    GameObject* go = GameObject::Create("Unit");
    EXPECT_THAT(Listed(go), IsEmpty()) << "the Transform takes no reports";
    auto* a = go->AddComponent<Listening>("a");
    go->AddComponent<Quiet>();
    go->AddComponent<Listening>("b");
    go->AddComponent<Spawning>();
    auto* c = go->AddComponent<Listening>("c");
    EXPECT_THAT(Listed(go), ElementsAre("a", "b", "spawning", "spawned", "c"))
        << "one added while another wakes comes after it";

    go->SetTransformType<WideTransform>();
    EXPECT_THAT(Listed(go), ElementsAre("a", "b", "spawning", "spawned", "c")) << "a new Transform keeps them";

    // Destroy leaves the component listed until the driver's step, while DestroyImmediate below
    // takes it off at once.
    Host::Destroy(a);
    EXPECT_THAT(Listed(go), ElementsAre("a", "b", "spawning", "spawned", "c")) << "listening until the frame ends";
    driver.Step();
    EXPECT_THAT(Listed(go), ElementsAre("b", "spawning", "spawned", "c"));

    Host::DestroyImmediate(c);
    EXPECT_THAT(Listed(go), ElementsAre("b", "spawning", "spawned"));

    Host::DestroyImmediate(go);
}

TEST(ContactListenerList, AListenerIsOffTheListWhileItsOnDestroyRuns) {
    Host::Log::SetConsoleEnabled(false);
    Host::HeadlessDriver driver;
    for (bool wholeObject : {false, true}) {
        GameObject* go = GameObject::Create("Unit");
        go->AddComponent<Listening>("a");
        auto* b = go->AddComponent<Listening>("b");
        // Starts as true, so the test also fails if OnDestroy never runs and nothing is written.
        bool listed = true;
        // The flag is read from inside OnDestroy, before the memory goes.
        struct Watch : Listening {
            bool* out;
            explicit Watch(bool* o) : Listening("watch"), out(o) {}
            void OnDestroy() override {
                // The base version does the lookup and sets listedAtDestroy, so it has to run
                // before the flag is copied out.
                Listening::OnDestroy();
                *out = listedAtDestroy;
            }
        };
        auto* watch = go->AddComponent<Watch>(&listed);
        if (wholeObject) {
            Host::Destroy(go);
        } else {
            Host::Destroy(watch);
        }
        // Both kinds of Destroy take effect in this step, and the watcher's OnDestroy runs within
        // it.
        driver.Step();
        EXPECT_FALSE(listed) << wholeObject;
        // When the whole object was destroyed, go and b are gone by now, so they are looked at
        // only in the other case.
        if (!wholeObject) {
            EXPECT_THAT(Listed(go), ElementsAre("a", "b"));
            EXPECT_FALSE(b->listedAtDestroy);
            Host::DestroyImmediate(go);
        }
    }
}

}  // namespace
