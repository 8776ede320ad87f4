// Timed sequences and delayed calls: scaled waits, time scale 0, stopping and cancelling by name.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "probe.h"

namespace {
// Drives coroutine sequences and delayed calls on a probe component and checks them frame by
// frame. Each test starts work by name, steps the engine by hand through frames(), and reads what
// the work left in the probe's counters and stamps. Nothing here sleeps: a frame is 0.1 s unless
// dt says otherwise, so expected counts follow from frames times dt.
class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerProbes();
    Time::reset();
    obj = World::createObject("Host");
    probe = obj->addComponent<Probe>();
  }
  void TearDown() override { World::shutdown(); }
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) Engine::frame(dt);
  }
  GameObject* obj = nullptr;
  Probe* probe = nullptr;
};

// The wait comes before the count, so the first increment falls one step after the start. The
// coroutine keeps a raw pointer between frames, so the probe has to outlive it.
Task countEvery(Probe* p, float step, int times) {
  for (int i = 0; i < times; ++i) {
    co_await wait(step);
    ++p->counter;
  }
}

Task inner(Probe* p) {
  co_await wait(0.2f);
  p->stamps.push_back(Time::time);
}

// Leaves four stamps: the start time, one from each run of inner(), and -1 as the mark that the
// end was reached.
Task outer(Probe* p) {
  p->stamps.push_back(Time::time);
  co_await inner(p);
  co_await inner(p);
  p->stamps.push_back(-1);
}
}  // namespace

TEST_F(SequenceTest, RunsToFirstWaitAtOnceThenFollowsScaledTime) {
  probe->startSequence("count", countEvery(probe, 0.5f, 3));
  EXPECT_EQ(probe->counter, 0);
  EXPECT_TRUE(probe->isSequenceRunning("count"));
  frames(5);  // 0.5 s
  EXPECT_EQ(probe->counter, 1);
  // That makes 1.5 s: the waits end at 0.5, 1.0 and 1.5, and the third ends the loop.
  frames(10);
  EXPECT_EQ(probe->counter, 3);
  EXPECT_FALSE(probe->isSequenceRunning("count"));
}

TEST_F(SequenceTest, TimeScaleZeroFreezesWaitsAndFixedSteps) {
  probe->startSequence("count", countEvery(probe, 0.2f, 10));
  // Spends half of the 0.2 s wait before the freeze. The two frames after it reach 0.3 s, short of
  // the second count at 0.4.
  frames(1);
  int fixedBefore = probe->fixedUpdates;
  Time::timeScale = 0;
  frames(50);
  EXPECT_EQ(probe->counter, 0);
  EXPECT_EQ(probe->fixedUpdates, fixedBefore) << "no physics step while frozen";
  EXPECT_GT(probe->updates, 50) << "frames still run";
  Time::timeScale = 1;
  frames(2);
  EXPECT_EQ(probe->counter, 1);
}

TEST_F(SequenceTest, StopByNameLeavesOtherSequencesRunning) {
  Probe* other = obj->addComponent<Probe>();
  probe->startSequence("a", countEvery(probe, 0.1f, 100));
  // Runs on probe but counts on other, so each sequence has its own counter.
  probe->startSequence("b", countEvery(other, 0.1f, 100));
  frames(3);
  probe->stopSequence("a");
  int a = probe->counter, b = other->counter;
  frames(3);
  EXPECT_EQ(probe->counter, a);
  EXPECT_GT(other->counter, b);
  EXPECT_FALSE(probe->isSequenceRunning("a"));
  EXPECT_TRUE(probe->isSequenceRunning("b"));
}

TEST_F(SequenceTest, SequencesEndWithTheirObject) {
  probe->startSequence("count", countEvery(probe, 0.1f, 100));
  frames(2);
  obj->setActive(false);
  EXPECT_FALSE(probe->isSequenceRunning("count"));
  World::destroy(obj);
  frames(3);  // resuming a dead sequence would crash here
}

TEST_F(SequenceTest, AwaitedTasksRunAsStepsOfTheSequence) {
  probe->startSequence("outer", outer(probe));
  frames(6);
  ASSERT_EQ(probe->stamps.size(), 4u);
  // A wait may end one 0.1 s frame late; the extra 0.001 absorbs rounding.
  EXPECT_NEAR(probe->stamps[1] - probe->stamps[0], 0.2, 0.101);
  EXPECT_NEAR(probe->stamps[2] - probe->stamps[1], 0.2, 0.101);
  EXPECT_EQ(probe->stamps[3], -1);
}

TEST_F(SequenceTest, DelayedCallsOnceRepeatingAndCancelledByName) {
  probe->invoke("bump", 0.3f);
  frames(2);
  EXPECT_EQ(probe->counter, 0);
  frames(1);
  EXPECT_EQ(probe->counter, 1);
  frames(5);
  EXPECT_EQ(probe->counter, 1) << "a single call runs once";

  probe->invokeRepeating("bump", 0.1f, 0.2f);
  frames(5);  // at 0.1, 0.3, 0.5
  EXPECT_EQ(probe->counter, 4);
  EXPECT_TRUE(probe->isInvoking("bump"));
  probe->cancelInvoke("bump");
  frames(5);
  EXPECT_EQ(probe->counter, 4);
  EXPECT_FALSE(probe->isInvoking("bump"));
}

TEST_F(SequenceTest, DelayedCallsWaitWhileFrozen) {
  probe->invoke("bump", 0.1f);
  Time::timeScale = 0;
  frames(20);
  EXPECT_EQ(probe->counter, 0);
  Time::timeScale = 1;
  frames(2);
  EXPECT_EQ(probe->counter, 1);
}
