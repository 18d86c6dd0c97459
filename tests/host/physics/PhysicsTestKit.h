#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Runtime.h"
#include "host/physics/Collider2D.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody2D.h"

namespace PhysicsTestKit {

using namespace Host;
using namespace Host::Physics;

/// Writes every report it gets as "<own object> <Report> <other object>" to a shared log.
class Recorder : public Component, public ICollisionListener {
public:
    std::vector<std::string>* log = nullptr;
    /// Runs after each report is logged (tests that act from inside a report).
    std::function<void(const std::string& report, Collider2D* other)> onReport;
    Collision2D lastCollision;

    void OnTriggerEnter2D(Collider2D* other) override { Add("TriggerEnter", other); }
    void OnTriggerExit2D(Collider2D* other) override { Add("TriggerExit", other); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        lastCollision = c;
        Add("CollisionEnter", c.collider);
    }
    void OnCollisionExit2D(const Collision2D& c) override { Add("CollisionExit", c.collider); }

protected:
    void OnDestroy() override {
        if (log) log->push_back(name() + " Destroyed");
    }

private:
    void Add(const char* what, Collider2D* other) {
        if (log) log->push_back(name() + " " + what + " " + (other ? other->name() : std::string("<null>")));
        if (onReport) onReport(what, other);
    }
};

/// How an object takes part in the simulation.
enum class Body { Dynamic, Kinematic, StaticBody, NoBody };

inline const char* BodyName(Body b) {
    switch (b) {
        case Body::Dynamic: return "Dynamic";
        case Body::Kinematic: return "Kinematic";
        case Body::StaticBody: return "StaticBody";
        case Body::NoBody: return "NoBody";
    }
    return "?";
}

/// An object with a 1x1 box (or the given size), the body kind asked for and a Recorder.
inline GameObject* MakeBox(const std::string& name, Body body, Vector2 position, bool trigger,
                           std::vector<std::string>* log, Vector2 size = {1, 1}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(Vector3(position));
    if (body != Body::NoBody) {
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->SetBodyType(body == Body::Dynamic     ? RigidbodyType2D::Dynamic
                        : body == Body::Kinematic ? RigidbodyType2D::Kinematic
                                                  : RigidbodyType2D::Static);
    }
    auto* box = go->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    go->AddComponent<Recorder>()->log = log;
    return go;
}

inline void MoveTo(GameObject* go, Vector2 p) { go->transform()->SetPosition(Vector3(p)); }

/// Follows logged reports per (own, other) pair: each enter must find the pair apart and each
/// exit must find it touching. `open` keeps the state across calls.
inline void CheckAlternation(const std::vector<std::string>& reports, std::map<std::string, int>& open) {
    for (const std::string& s : reports) {
        if (s.ends_with("Destroyed")) continue;
        std::string pair = s.substr(0, s.find(' ')) + " " + s.substr(s.rfind(' ') + 1);
        int& state = open[pair];
        if (s.find("Enter") != std::string::npos) {
            EXPECT_EQ(state, 0) << "enter while touching: " << s;
            state = 1;
        } else {
            EXPECT_EQ(state, 1) << "exit without enter: " << s;
            state = 0;
        }
    }
}

/// Physics tests: a headless runtime and a world of their own, without gravity unless a test sets it.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        Log::SetConsoleEnabled(false);
        world.SetGravity({0, 0});
    }
    ~PhysicsTest() override { Log::SetConsoleEnabled(true); }

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) world.Step(kDt);
    }
    /// The log since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    static constexpr float kDt = 1.0f / 60.0f;
    // The log outlives the runtime: objects still log while the runtime tears them down.
    std::vector<std::string> log;
    HeadlessDriver driver{1.0f / 60.0f};
    PhysicsWorld world;
};

}  // namespace PhysicsTestKit
