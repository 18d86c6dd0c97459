/*
 * Checks when cappers block and when retriers make their attempts, on a simulated clock moved
 * frame by frame. The timing rules sit largely in tables: a parameterised test builds the object
 * from a row, runs frames up to the times given there and compares what happened with the row.
 * Table times count from start-up, whereas Run advances by a length of time from now. Retry
 * attempts are callbacks that return a task, either finished at once or held open so that a test
 * can stop the loop in the middle of one.
 */
#include "Runtime/Ads/Capper.h"
#include "Runtime/Ads/Retrier.h"

#include <gtest/gtest.h>

#include "plexo/ads/AdSupport.h"

namespace Plexo {
namespace {

using Testing::AdsFixture;

// The target of RunTo is an absolute time, and one already reached runs no frame. The half-step
// margin keeps rounding from adding or losing a frame: with a step of 0.05 and a target of 2.0,
// the loop goes on while the clock is below 1.975, so the frame that lands on 2.0 is the last.
class CapperRetrierTest : public AdsFixture {
protected:
    /// Steps frames of `step` until `seconds` since start-up.
    void RunTo(double seconds, float step) {
        while (Now() + step / 2 < seconds) driver_.Step(step);
    }
};

enum class CapOp { Cap, Lock, Unlock, Capped, Free };
struct CapAt {
    double time;
    CapOp op;
};
struct CapperCase {
    const char* name;
    float interval;
    bool timeScaleZero;
    std::vector<CapAt> steps;  // in time order; probes at a time come after that time's actions
};

void PrintTo(const CapperCase& c, std::ostream* os) {
    *os << c.name;
}

// In the row with two caps, the first would end at 2.0 and the second, made at 1.0, ends at 3.0.
// The probe at 2.0 therefore shows that the timer of the first doesn't release the second.
const CapperCase kCapperCases[] = {
    {"a cap lasts its interval; a lock and unlock meanwhile leave it capped",
     2,
     false,
     {{0, CapOp::Cap},
      {0, CapOp::Capped},
      {0.5, CapOp::Lock},
      {1.0, CapOp::Unlock},
      {1.95, CapOp::Capped},
      {2.0, CapOp::Free}}},
    {"an interval of zero frees at once", 0, false, {{0, CapOp::Cap}, {0, CapOp::Free}}},
    {"an interval below a millisecond is zero", 0.0009f, false, {{0, CapOp::Cap}, {0, CapOp::Free}}},
    {"locked, a zero cap stays capped until unlocked",
     0,
     false,
     {{0, CapOp::Lock}, {0, CapOp::Cap}, {0.5, CapOp::Capped}, {1.0, CapOp::Unlock}, {1.0, CapOp::Free}}},
    {"a later cap blocks for its own whole interval",
     2,
     false,
     {{0, CapOp::Cap}, {1.0, CapOp::Cap}, {2.0, CapOp::Capped}, {2.95, CapOp::Capped}, {3.0, CapOp::Free}}},
    {"a lock alone caps until unlocked",
     2,
     false,
     {{0, CapOp::Lock}, {5.0, CapOp::Capped}, {5.0, CapOp::Unlock}, {5.0, CapOp::Free}}},
    {"the display gap of a tenth of a second",
     0.1f,
     false,
     {{0, CapOp::Cap}, {0.05, CapOp::Capped}, {0.1, CapOp::Free}}},
    {"the fraction of a millisecond is dropped",
     2.0009f,
     false,
     {{0, CapOp::Cap}, {1.95, CapOp::Capped}, {2.0, CapOp::Free}}},
    {"a cap ends while the game's time scale is 0",
     1,
     true,
     {{0, CapOp::Cap}, {0.95, CapOp::Capped}, {1.0, CapOp::Free}}},
};

class CapperTimingTest : public CapperRetrierTest, public ::testing::WithParamInterface<CapperCase> {};

TEST_P(CapperTimingTest, CapsAndLocks) {
    const CapperCase& c = GetParam();
    SCOPED_TRACE(c.name);
    Host::Time::SetTimeScale(c.timeScaleZero ? 0.0f : 1.0f);
    Capper capper(c.interval);
    for (const CapAt& step : c.steps) {
        // Steps with the same time run no frame between them, so their order in the row decides,
        // as with the Lock and Cap at 0 s.
        RunTo(step.time, 0.05f);
        switch (step.op) {
            case CapOp::Cap:
                capper.Cap();
                break;
            case CapOp::Lock:
                capper.Lock();
                break;
            case CapOp::Unlock:
                capper.Unlock();
                break;
            case CapOp::Capped:
                EXPECT_TRUE(capper.IsCapped()) << "at " << step.time;
                break;
            case CapOp::Free:
                EXPECT_FALSE(capper.IsCapped()) << "at " << step.time;
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CapperTimingTest, ::testing::ValuesIn(kCapperCases));

TEST_F(CapperRetrierTest, CapperTimerOutlivingItsCapperDoesNothing) {
    auto capper = std::make_unique<Capper>(1.0f);
    capper->Cap();
    capper.reset();
    Run(2.0, 0.1f);
    SUCCEED() << "the timer found its capper gone";  // ASan reports a use after free otherwise
}

TEST_F(CapperRetrierTest, LockCapperIsCappedOnlyWhileLockedAndCapUnlocksIt) {
    struct Case {
        const char* ops;  // L lock, U unlock, C cap
        // Unlike a Capper, this one has no interval: in CL the cap does nothing and the lock then
        // holds, while in LC the cap releases the lock.
        bool capped;
    } const cases[] = {{"", false}, {"C", false}, {"L", true}, {"LU", false}, {"LC", false}, {"CL", true}};
    for (const Case& c : cases) {
        LockCapper capper;
        for (const char* op = c.ops; *op; ++op) {
            if (*op == 'L') capper.Lock();
            if (*op == 'U') capper.Unlock();
            if (*op == 'C') capper.Cap();
        }
        EXPECT_EQ(capper.IsCapped(), c.capped) << c.ops;
    }
}

struct RetrierCase {
    const char* name;
    // Pauses in seconds: the first is base, each later one is the previous times multiplier, held
    // to limit.
    float base, multiplier, limit;
    std::vector<bool> outcomes;  // of the attempts in turn; later ones fail
    double horizon;
    std::vector<double> attempts;
    bool ended;
};

void PrintTo(const RetrierCase& c, std::ostream* os) {
    *os << c.name;
}

// In the first row, pauses of 1, 2, 4, 8 and 8 s put the attempts at 1, 3, 7, 15 and 23 s. With
// base 0.5, multiplier 3 and limit 4 the pauses are 0.5, 1.5, 4 (4.5 held to the limit) and 4,
// giving 0.5, 2, 6 and 10 s.
const RetrierCase kRetrierCases[] = {
    {"pauses double up to the limit", 1, 2, 8, {}, 24, {1, 3, 7, 15, 23}, false},
    {"the first pause is the base even above the limit", 10, 2, 5, {}, 21, {10, 15, 20}, false},
    {"a success ends the loop", 1, 2, 8, {false, false, true}, 30, {1, 3, 7}, true},
    {"a multiplier of one keeps the pause", 1, 1, 1, {}, 4.5, {1, 2, 3, 4}, false},
    {"a fractional base and multiplier", 0.5f, 3, 4, {}, 10.5, {0.5, 2, 6, 10}, false},
    {"success at the first attempt", 2, 2, 8, {true}, 30, {2}, true},
};

class RetrierTimingTest : public CapperRetrierTest, public ::testing::WithParamInterface<RetrierCase> {};

TEST_P(RetrierTimingTest, AttemptsAtTheirPauses) {
    const RetrierCase& c = GetParam();
    SCOPED_TRACE(c.name);
    Retrier retrier(c.base, c.multiplier, c.limit);
    std::vector<double> attempts;
    Host::Task<void> loop = retrier.Process([&] {
        attempts.push_back(Now());
        // The current attempt is already in the list, so its outcome is at size minus one;
        // attempts past the end of the outcomes fail.
        const bool ok = attempts.size() <= c.outcomes.size() && c.outcomes[attempts.size() - 1];
        return Host::Task<bool>::FromResult(ok);
    });
    // In rows that never succeed the horizon lies before the next attempt is due, 24 s against 31
    // s in the first, so the count below also rules out extra attempts.
    RunTo(c.horizon, 0.1f);
    ASSERT_EQ(attempts.size(), c.attempts.size());
    for (size_t i = 0; i < attempts.size(); ++i)
        EXPECT_NEAR(attempts[i], c.attempts[i], 1e-3) << "attempt " << i;
    EXPECT_EQ(loop.IsCompleted(), c.ended);
    EXPECT_EQ(retrier.IsProcessing(), !c.ended);
}

INSTANTIATE_TEST_SUITE_P(Table, RetrierTimingTest, ::testing::ValuesIn(kRetrierCases));

/// One attempt at a time that the test ends itself.
struct HeldAttempts {
    std::vector<double> at;
    std::vector<Host::TaskCompletionSource<bool>> pending;
    // The returned callback keeps a pointer to this object, which must outlive any loop that uses
    // it. Each call opens a new pending attempt.
    IRetrier::Processor Processor() {
        return [this] {
            at.push_back(Host::Time::UnscaledTime());
            return pending.emplace_back().Task();
        };
    }
    void Finish(bool done) { pending.back().SetResult(done); }
};

struct StopCase {
    const char* name;
    double stopAt;
    bool attemptSucceeds;  // the attempt running at 1 s ends at 2 s
    double loopEndsAt;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

// The retrier pauses 1 s, tries at 1 s and gets its answer at 2 s. A failure is followed by a 2 s
// pause up to 4 s, where a stop made at 1.5 or 2.5 s is noticed; a success ends the loop at 2 s
// with no further pause.
const StopCase kStopCases[] = {
    {"stopped during a pause: ends when the pause is over, untried", 2.5, false, 4.0},
    {"stopped during an attempt that fails: judged, then ends after the next pause", 1.5, false, 4.0},
    {"stopped during an attempt that succeeds: ends with it", 1.5, true, 2.0},
};

class RetrierStopTest : public CapperRetrierTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RetrierStopTest, IsNoticedAfterThePauseAndLeavesNothingForTheNextLoop) {
    const StopCase& c = GetParam();
    SCOPED_TRACE(c.name);
    Retrier retrier(1, 2, 8);
    HeldAttempts attempts;
    Host::Task<void> loop = retrier.Process(attempts.Processor());
    double endedAt = -1;
    // At most 10 s of frames, so a loop that never ends leaves endedAt at -1 and fails the test
    // instead of hanging it.
    for (int frame = 0; frame < 100 && endedAt < 0; ++frame) {
        driver_.Step(0.1f);
        if (std::abs(Now() - c.stopAt) < 0.05) retrier.Stop();
        if (std::abs(Now() - 2.0) < 0.05 && attempts.pending.size() == 1) attempts.Finish(c.attemptSucceeds);
        if (loop.IsCompleted()) endedAt = Now();
    }
    EXPECT_NEAR(endedAt, c.loopEndsAt, 1e-3);
    EXPECT_EQ(attempts.at.size(), 1u) << "no attempt after the stop";
    EXPECT_FALSE(retrier.IsProcessing());

    // Whatever ended the loop, the next one runs in full.
    HeldAttempts next;
    const double started = Now();
    Host::Task<void> again = retrier.Process(next.Processor());
    // A stop request left over from the first loop would end this one after its pause with no
    // attempt, and a pause not reset to the base would make the attempt late.
    RunTo(started + 1.0, 0.1f);
    ASSERT_EQ(next.at.size(), 1u) << "the next loop tries after its first pause";
    EXPECT_NEAR(next.at[0], started + 1, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Table, RetrierStopTest, ::testing::ValuesIn(kStopCases));

TEST_F(CapperRetrierTest, SecondProcessWhileALoopRunsEndsAtOnceAndStartsNoLoop) {
    Retrier retrier(1, 2, 8);
    int first = 0, second = 0;
    Host::Task<void> loop = retrier.Process([&] { return Host::Task<bool>::FromResult(++first >= 3); });
    Host::Task<void> other = retrier.Process([&] {
        ++second;
        return Host::Task<bool>::FromResult(true);
    });
    EXPECT_TRUE(other.IsCompleted());
    Run(10, 0.1f);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(loop.IsCompleted());
}

TEST_F(CapperRetrierTest, AThrowingAttemptEndsTheLoopWithItsErrorAndLaterLoopsStillRun) {
    Retrier retrier(1, 2, 8);
    // The throw comes from the callback itself, before there is a task. It must still reach the
    // caller through the loop's task, after this one attempt and without a retry.
    Host::Task<void> loop =
        retrier.Process([]() -> Host::Task<bool> { throw std::runtime_error("attempt blew up"); });
    Run(1.0, 0.1f);
    ASSERT_TRUE(loop.IsCompleted());
    EXPECT_TRUE(loop.IsFaulted());
    (void)loop.Exception();
    EXPECT_FALSE(retrier.IsProcessing());

    int tried = 0;
    Host::Task<void> next = retrier.Process([&] { return Host::Task<bool>::FromResult(++tried > 0); });
    Run(1.0, 0.1f);
    EXPECT_EQ(tried, 1);
    EXPECT_TRUE(next.IsCompleted());
}

TEST_F(CapperRetrierTest, NullRetrierNeverCallsItsProcessor) {
    NullRetrier retrier;
    int tried = 0;
    Host::Task<void> loop = retrier.Process([&] { return Host::Task<bool>::FromResult(++tried > 0); });
    retrier.Stop();
    Run(30, 0.5f);
    EXPECT_TRUE(loop.IsCompleted());
    EXPECT_EQ(tried, 0);
}

TEST_F(CapperRetrierTest, WholeMillisecondsDropsTheFractionAndBoundsNonsense) {
    // NaN and negative lengths count as zero. The last one is held to a bound, since 1e30 s in
    // milliseconds doesn't fit in an int64_t and converting it would be undefined.
    const std::pair<float, int64_t> cases[] = {{0.1f, 100}, {2.0009f, 2000}, {0, 0},
                                               {-5, 0},     {NAN, 0},        {1e30f, 1'000'000'000'000'000}};
    for (auto [seconds, ms] : cases) EXPECT_EQ(Internal::WholeMilliseconds(seconds), ms) << seconds;
}

}  // namespace
}  // namespace Plexo
