/*
 * Drives small 2D scenes through a physics world and checks which enter and exit reports reach the
 * Recorder on either side of a pair. A typical test builds boxes with MakeBox, steps the world,
 * and compares the shared log with the expected lines through Take(), which also empties it, so a
 * later check sees just what happened since. World steps and driver steps are separate: contacts
 * begin on a world step, while objects passed to Destroy go away on a driver step. The last two
 * tests replay the log through CheckAlternation instead of listing exact lines, because their
 * order and number are harder to predict.
 */
#include <algorithm>
#include <map>
#include <random>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/host/physics/PhysicsTestKit.h"

namespace {

using namespace PhysicsTestKit;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

using ContactReportTest = PhysicsTest;

// A collider without a rigid body counts as static here, just like one whose body is of the static
// type.
bool IsStatic(Body b) { return b == Body::StaticBody || b == Body::NoBody; }

// Every pair of body kinds and trigger flags: begin and end reach both sides, as the right kind,
// begin before end; only static/static pairs stay silent.
TEST_F(ContactReportTest, EveryPairTypeReportsBeginThenEndToBothSides) {
    // Four kinds on each side and four trigger combinations give 64 cases, with both orders of a
    // mixed pair included.
    const Body kinds[] = {Body::Dynamic, Body::Kinematic, Body::StaticBody, Body::NoBody};
    const std::pair<bool, bool> triggers[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (Body ka : kinds)
        for (Body kb : kinds)
            for (auto [ta, tb] : triggers) {
                SCOPED_TRACE(std::string(BodyName(ka)) + (ta ? " trigger" : " solid") + " vs " + BodyName(kb) +
                             (tb ? " trigger" : " solid"));
                // A fresh world per case keeps bodies and contacts of one combination out of the
                // next; the steps below go to this world and not to the fixture's.
                PhysicsWorld caseWorld;
                caseWorld.SetGravity({0, 0});
                GameObject* a = MakeBox("A", ka, {0, 0}, ta, &log);
                GameObject* b = MakeBox("B", kb, {10, 0}, tb, &log);
                caseWorld.Step(kDt);
                // The boxes are 1 wide and 10 apart, so nothing touches yet. This also proves that
                // the log starts empty for the move that follows.
                EXPECT_THAT(Take(), IsEmpty());

                MoveTo(b, {0.5f, 0});
                caseWorld.Step(kDt);
                // One trigger in the pair is enough to make both sides report it as a trigger; a
                // collision needs two solid colliders.
                std::string kind = (ta || tb) ? "Trigger" : "Collision";
                bool reported = !(IsStatic(ka) && IsStatic(kb));
                if (reported)
                    EXPECT_THAT(Take(), UnorderedElementsAre("A " + kind + "Enter B", "B " + kind + "Enter A"));
                else
                    EXPECT_THAT(Take(), IsEmpty());

                MoveTo(b, {10, 0});
                caseWorld.Step(kDt);
                if (reported)
                    EXPECT_THAT(Take(), UnorderedElementsAre("A " + kind + "Exit B", "B " + kind + "Exit A"));
                else
                    EXPECT_THAT(Take(), IsEmpty());

                // The pair has already parted, so destruction may log only the two OnDestroy
                // lines. ElementsAre also fixes their order, A before B.
                DestroyImmediate(a);
                DestroyImmediate(b);
                EXPECT_THAT(Take(), ElementsAre("A Destroyed", "B Destroyed"));  // apart: nothing to end
            }
}

TEST_F(ContactReportTest, SolidContactCarriesPointAndNormalTowardsEachSide) {
    world.SetGravity({0, -10});
    GameObject* ground = MakeBox("Ground", Body::NoBody, {0, 0}, false, &log, {10, 1});
    GameObject* crate = MakeBox("Crate", Body::Dynamic, {0, 1.2f}, false, &log);
    // The crate's bottom starts at 0.7 and the ground's top is at 0.5, so a fall of 0.2 at gravity
    // 10 takes about 0.2 s, or 12 steps. The loop stops at the first report, and the cap of 60
    // steps keeps a missing contact from hanging the test.
    for (int i = 0; i < 60 && log.empty(); ++i) Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("Ground CollisionEnter Crate", "Crate CollisionEnter Ground"));

    // The Recorder stored its own Collision2D during the report, so it can still be read after the
    // step. Its collider, gameObject and rigidbody describe the other side, while ownCollider is
    // the crate's.
    const Collision2D& seenByCrate = crate->GetComponent<Recorder>()->lastCollision;
    EXPECT_EQ(seenByCrate.collider->gameObject(), ground);
    EXPECT_EQ(seenByCrate.gameObject, ground);
    EXPECT_EQ(seenByCrate.ownCollider->gameObject(), crate);
    EXPECT_EQ(seenByCrate.rigidbody, nullptr);  // the ground is static
    // An assertion and not an expectation, because reading contact 0 below makes sense only if
    // there is one.
    ASSERT_GE(seenByCrate.contactCount, 1);
    EXPECT_NEAR(seenByCrate.GetContact(0).point.y, 0.5f, 0.05f);
    EXPECT_NEAR(seenByCrate.GetContact(0).normal.y, 1.0f, 1e-4f);  // pushes the crate up

    // The same contact seen from below: the other side now has a rigid body, and the normal is
    // flipped so that it points towards the ground.
    const Collision2D& seenByGround = ground->GetComponent<Recorder>()->lastCollision;
    EXPECT_EQ(seenByGround.rigidbody, crate->GetComponent<Rigidbody2D>());
    EXPECT_NEAR(seenByGround.GetContact(0).normal.y, -1.0f, 1e-4f);
}

// Each way a touching collider can leave: the exit reaches both sides at once (before the next
// step), while the leaving side still exists; coming back begins again at the next step.
TEST_F(ContactReportTest, LeavingWhileTouchingEndsAtOnceAndComingBackBeginsAgain) {
    // One way out of the simulation paired with the call that undoes it. Both functions get the
    // Unit, which has both a BoxCollider2D and a Rigidbody2D for them to fetch.
    struct Case {
        const char* name;
        std::function<void(GameObject*)> leave;
        std::function<void(GameObject*)> comeBack;
    };
    // In the last case the Unit stays in place and simulated, but Area has no body, so the pair
    // turns static/static and has to end. Its way back restores Kinematic, the type the Unit
    // started with.
    const Case cases[] = {
        {"collider disabled", [](GameObject* g) { g->GetComponent<BoxCollider2D>()->SetEnabled(false); },
         [](GameObject* g) { g->GetComponent<BoxCollider2D>()->SetEnabled(true); }},
        {"object deactivated", [](GameObject* g) { g->SetActive(false); }, [](GameObject* g) { g->SetActive(true); }},
        {"rigid body not simulated", [](GameObject* g) { g->GetComponent<Rigidbody2D>()->SetSimulated(false); },
         [](GameObject* g) { g->GetComponent<Rigidbody2D>()->SetSimulated(true); }},
        {"rigid body made static", [](GameObject* g) { g->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static); },
         [](GameObject* g) { g->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* unit = MakeBox("Unit", Body::Kinematic, {0, 0}, false, &log);
        GameObject* area = MakeBox("Area", Body::NoBody, {0.5f, 0}, true, &log);
        Step();
        EXPECT_THAT(Take(), UnorderedElementsAre("Unit TriggerEnter Area", "Area TriggerEnter Unit"));

        c.leave(unit);
        // There is no step between leaving and this check, so an exit put off until the next step
        // would fail here.
        EXPECT_THAT(Take(), UnorderedElementsAre("Unit TriggerExit Area", "Area TriggerExit Unit"));
        // Further steps must neither repeat the exit nor begin the pair again while the Unit is
        // out, although the boxes still overlap in position.
        Step(3);
        EXPECT_THAT(Take(), IsEmpty());

        c.comeBack(unit);
        // Coming back reports nothing by itself; the begin has to wait for the step below.
        EXPECT_THAT(Take(), IsEmpty());
        Step();
        EXPECT_THAT(Take(), UnorderedElementsAre("Unit TriggerEnter Area", "Area TriggerEnter Unit"));
        DestroyImmediate(unit);
        DestroyImmediate(area);
        // The pair was touching when it was destroyed, so the log holds exits as well as the
        // destroy lines. Dropping them lets the next case start from an empty log.
        Take();
    }
}

TEST_F(ContactReportTest, DestroyedObjectGetsItsExitBeforeOnDestroyAndNothingAfter) {
    GameObject* unit = MakeBox("Unit", Body::Dynamic, {0, 0}, false, &log);
    MakeBox("Mine", Body::NoBody, {0.5f, 0}, true, &log);
    Step();
    // Drops the enter reports, so the checks below see only what destruction causes.
    Take();

    Destroy(unit);
    Step();  // still there until the end of the frame: nothing changes
    EXPECT_THAT(Take(), IsEmpty());
    driver.Step();  // the destruction pass
    std::vector<std::string> seen = Take();
    EXPECT_THAT(seen, UnorderedElementsAre("Unit TriggerExit Mine", "Mine TriggerExit Unit", "Unit Destroyed"));
    // The matcher above ignores order, so this line is what pins both exits ahead of OnDestroy.
    EXPECT_EQ(seen.back(), "Unit Destroyed");
    Step(3);
    EXPECT_THAT(Take(), IsEmpty());
    // Mine is the one that remains; a body left behind by the Unit would make this 2.
    EXPECT_EQ(world.BodyCount(), 1);
}

TEST_F(ContactReportTest, DestroyingAParentEndsTheContactsOfChildColliders) {
    GameObject* unit = MakeBox("Unit", Body::Kinematic, {0, 0}, false, &log);
    GameObject* weapon = GameObject::Create("Weapon", unit->transform());
    // Puts the weapon right on the Enemy at x = 3. The Unit's own box ends at 0.5 and the Enemy's
    // starts at 2.5, so only the child collider can cause reports.
    weapon->transform()->SetLocalPosition({3, 0, 0});
    weapon->AddComponent<CircleCollider2D>()->SetIsTrigger(true);
    weapon->AddComponent<Recorder>()->log = &log;
    MakeBox("Enemy", Body::Kinematic, {3, 0}, false, &log);
    Step();
    // The child's report goes to the child's components and to the rigid body's object.
    EXPECT_THAT(Take(), UnorderedElementsAre("Weapon TriggerEnter Enemy", "Unit TriggerEnter Enemy",
                                             "Enemy TriggerEnter Weapon"));
    Destroy(unit);
    driver.Step();
    std::vector<std::string> seen = Take();
    EXPECT_THAT(seen, ::testing::IsSupersetOf({"Weapon TriggerExit Enemy", "Unit TriggerExit Enemy",
                                               "Enemy TriggerExit Weapon"}));
    // The superset check leaves room for the destroy lines but would also accept duplicates.
    // Counting the exits makes sure that the three expected ones are the only ones.
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const std::string& s) { return s.find("Exit") != std::string::npos; }), 3);
}

// A unit thrown (dynamic) and landing (kinematic) inside its base keeps one contact throughout.
TEST_F(ContactReportTest, SwitchingBetweenDynamicAndKinematicKeepsContacts) {
    GameObject* unit = MakeBox("Unit", Body::Kinematic, {0, 0}, false, &log);
    MakeBox("Base", Body::NoBody, {0, 0}, true, &log, {20, 20});
    Step();
    Take();
    auto* rb = unit->GetComponent<Rigidbody2D>();
    for (int i = 0; i < 5; ++i) {
        // The Unit starts kinematic and even rounds make it dynamic, so each of the five rounds is
        // a real change of type: dynamic, kinematic, dynamic, kinematic, dynamic.
        rb->SetBodyType(i % 2 ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
        Step();
    }
    // Rebuilding the contact on a switch would show up here as an exit followed by an enter.
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(ContactReportTest, ResizingKeepsTheContactUntilTheShapesPart) {
    GameObject* ray = MakeBox("Ray", Body::NoBody, {0, 0}, true, &log, {1, 1});
    MakeBox("Enemy", Body::Kinematic, {2, 0}, false, &log);
    auto* box = ray->GetComponent<BoxCollider2D>();
    // At width 4 the ray reaches x = 2, past the Enemy's left edge at 1.5. The original width of 1
    // would reach only 0.5.
    box->SetSize({4, 1});
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("Ray TriggerEnter Enemy", "Enemy TriggerEnter Ray"));
    // Half of each width is 2.25, 2.5 and 1.75, all beyond 1.5, so the shapes overlap throughout
    // and no report is due.
    for (float w : {4.5f, 5.0f, 3.5f}) {  // a beam growing and shrinking each step
        box->SetSize({w, 1});
        Step();
    }
    EXPECT_THAT(Take(), IsEmpty());
    // Back to a right edge of 0.5, which leaves a gap of 1 to the Enemy. The offset is changed
    // before the same step, and the two changes together must give a single exit per side.
    box->SetSize({1, 1});
    box->SetOffset({0, 0.25f});
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("Ray TriggerExit Enemy", "Enemy TriggerExit Ray"));
    // Only the offset moves: the box now covers 1.5 to 2.5, right on the Enemy, while the object
    // itself stays at the origin.
    box->SetOffset({2, 0});
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("Ray TriggerEnter Enemy", "Enemy TriggerEnter Ray"));
}

TEST_F(ContactReportTest, ChangingIsTriggerEndsAsTheOldKindAndBeginsAsTheNew) {
    GameObject* a = MakeBox("A", Body::Kinematic, {0, 0}, false, &log);
    MakeBox("B", Body::Dynamic, {0.5f, 0}, false, &log);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("A CollisionEnter B", "B CollisionEnter A"));
    a->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    // The exit comes from the setter itself and still carries the old kind, so a listener that
    // counts collisions gets the end that matches its begin.
    EXPECT_THAT(Take(), UnorderedElementsAre("A CollisionExit B", "B CollisionExit A"));
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("A TriggerEnter B", "B TriggerEnter A"));
}

TEST_F(ContactReportTest, ReportsReachDisabledComponentsSoCountsStayBalanced) {
    GameObject* unit = MakeBox("Unit", Body::Kinematic, {0, 0}, false, &log);
    MakeBox("Area", Body::NoBody, {0, 0}, true, &log);
    // Disabled before the first step, so the enter is delivered to a component that is already
    // off. A listener that missed one half of a pair would keep a wrong count.
    unit->GetComponent<Recorder>()->SetEnabled(false);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("Unit TriggerEnter Area", "Area TriggerEnter Unit"));
}

TEST_F(ContactReportTest, AListenerThatThrowsIsLoggedAndTheOthersStillHear) {
    LogCapture capture;
    GameObject* a = MakeBox("A", Body::Kinematic, {0, 0}, true, &log);
    // The Recorder logs before it runs onReport, so the throwing one still leaves its line. That
    // is why "A TriggerEnter B" is expected twice below, once for each Recorder on A.
    a->GetComponent<Recorder>()->onReport = [](const std::string&, Collider2D*) { throw std::runtime_error("boom"); };
    auto* second = a->AddComponent<Recorder>();
    second->log = &log;
    MakeBox("B", Body::NoBody, {0, 0}, false, &log);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("A TriggerEnter B", "A TriggerEnter B", "B TriggerEnter A"));
    EXPECT_EQ(capture.Count("OnTriggerEnter2D of 'A' threw: boom"), 1);
}

// Acting on objects from inside a report: deactivating the other object ends the pair at once,
// destroying it ends it at the end of the frame; neither breaks the pairing of later reports.
TEST_F(ContactReportTest, ListenersMayDeactivateAndDestroyFromInsideReports) {
    GameObject* arrow = MakeBox("Arrow", Body::Dynamic, {0, 0}, true, &log);
    GameObject* soldier = MakeBox("Soldier", Body::Kinematic, {0.2f, 0}, false, &log);
    GameObject* other = MakeBox("Other", Body::Kinematic, {-0.2f, 0}, false, &log);
    // Set before the first step, so it is in place for the first reports. Both boxes overlap the
    // arrow, so one step leads to both the deactivation and the deferred destruction.
    arrow->GetComponent<Recorder>()->onReport = [&](const std::string& what, Collider2D* hit) {
        if (what == "TriggerEnter" && hit->gameObject() == soldier) soldier->SetActive(false);
        if (what == "TriggerEnter" && hit->gameObject() == other) Destroy(other);
    };
    Step();
    std::map<std::string, int> open;
    std::vector<std::string> seen = Take();
    // Soldier and Other overlap as well and may add lines of their own, so the log is checked for
    // alternation and not against a full list.
    CheckAlternation(seen, open);
    EXPECT_THAT(seen, ::testing::IsSupersetOf({"Soldier TriggerEnter Arrow", "Soldier TriggerExit Arrow"}));
    // Indexing creates a missing pair with 0, so this alone would pass if nothing had been
    // reported; the superset check above shows that the Soldier really entered and left.
    EXPECT_EQ(open["Arrow Soldier"], 0);
    EXPECT_EQ(open["Soldier Arrow"], 0);
    // Destroy has only marked Other, so this pair must still be open until the driver's step
    // below.
    EXPECT_EQ(open["Arrow Other"], 1);
    driver.Step();
    seen = Take();
    CheckAlternation(seen, open);
    EXPECT_THAT(seen, ::testing::Contains("Arrow TriggerExit Other"));
    for (auto& [pair, state] : open) EXPECT_EQ(state, 0) << "never ended: " << pair;
}

// Random moves, toggles, type switches and destruction: for every listener and partner the
// reports alternate enter/exit, and once everything is apart or gone every enter has its exit.
TEST_F(ContactReportTest, BeginAndEndStayBalancedUnderRandomChanges) {
    // The fixed seed makes the generator give the same numbers on each run, so a failure can be
    // repeated.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(-3, 3);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 24; ++i) {
        // Relies on Body having four values from 0 on. With the trigger flag on every third
        // object, the 24 objects cover the 12 combinations of kind and flag twice.
        Body kind = static_cast<Body>(i % 4);
        objects.push_back(MakeBox("O" + std::to_string(i), kind, {pos(rng), pos(rng)}, i % 3 == 0, &log));
    }
    std::map<std::string, int> open;  // "own other" -> 1 while touching
    size_t reports = 0;
    // Must run often enough to keep up with the log but may be called at any point, since open
    // carries the state of each pair from one call to the next.
    auto Audit = [&] {
        std::vector<std::string> seen = Take();
        reports += seen.size();
        CheckAlternation(seen, open);
    };
    for (int round = 0; round < 300; ++round) {
        GameObject* go = objects[rng() % objects.size()];
        // A slot emptied by an earlier destruction uses up the round without a step.
        if (!go) continue;
        switch (rng() % 7) {
            case 0: go->SetActive(!go->activeSelf()); break;
            case 1: {
                auto* box = go->GetComponent<BoxCollider2D>();
                box->SetEnabled(!box->enabled());
                break;
            }
            case 2:
                // Objects made without a body have no Rigidbody2D, so they skip this change.
                if (auto* rb = go->GetComponent<Rigidbody2D>())
                    rb->SetBodyType(static_cast<RigidbodyType2D>(rng() % 3));
                break;
            // The position range of -3 to 3 turns into widths from 0.5 to 3.5, so a size is never
            // zero or negative.
            case 3: go->GetComponent<BoxCollider2D>()->SetSize({pos(rng) / 2 + 2, 1}); break;
            case 4:
                if (rng() % 4 == 0) {
                    Destroy(go);
                    // The object lives on until a driver step, but its slot is cleared now so that
                    // no later round touches it after it is freed.
                    std::replace(objects.begin(), objects.end(), go, static_cast<GameObject*>(nullptr));
                }
                break;
            default: MoveTo(go, {pos(rng), pos(rng)}); break;
        }
        // Audited once for the exits that a change reports immediately and once more after the
        // step, so a failure shows which of the two broke the order.
        Audit();
        Step();
        Audit();
        // Destroyed objects stay in the world for several rounds before this pass, so their
        // contacts are also exercised while they wait.
        if (round % 10 == 0) {
            driver.Step();
            Audit();
        }
    }
    // Puts the survivors 1000 apart in y, far more than their height of 1, so no two can touch and
    // each open pair has to end.
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]) MoveTo(objects[i], {0, 1000.0f * static_cast<float>(i)});
    Step();
    driver.Step();
    Audit();
    for (auto& [pair, state] : open) EXPECT_EQ(state, 0) << "never ended: " << pair;
    // Without enough reports, the balance checks above would pass on a scene where hardly anything
    // met.
    EXPECT_GT(reports, 200u);  // the scene really was busy
}

}  // namespace
