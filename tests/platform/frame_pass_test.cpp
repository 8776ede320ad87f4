// The per-frame passes: who is called, in which order, and how switching objects and components
// on and off in the middle of a pass reaches the rest of that pass.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "probe.h"

namespace {
// Notes its calls in the journal; `act` runs in its next Update, once.
class Actor : public Behaviour {
 public:
  std::string label;
  std::function<void()> act;
  bool throws = false;
  void Start() override { journal().push_back(label + ".Start"); }
  void FixedUpdate() override { journal().push_back(label + ".F"); }
  void Update() override {
    journal().push_back(label + ".U");
    if (auto a = std::exchange(act, nullptr)) a();
    if (throws) throw std::runtime_error("broken");
  }
  void LateUpdate() override { journal().push_back(label + ".L"); }
};

// A component with no per-frame code of its own.
class Still : public Behaviour {};

class FramePassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerProbes();
    Time::reset();
    Time::fixedDeltaTime = 1;  // fixed steps only where a test asks for them
    journal().clear();
  }
  void TearDown() override { World::shutdown(); }

  Actor* actor(const std::string& label, GameObject* parent = nullptr) {
    GameObject* o = World::createObject(label, parent);
    auto* a = o->addComponent<Actor>();
    a->label = label;
    return a;
  }
  // The journal of one frame of `dt` seconds, with the Start calls left out unless asked for.
  static std::string frame(float dt = 1.f / 60, bool starts = false) {
    journal().clear();
    Engine::frame(dt);
    std::string out;
    for (auto& j : journal())
      if (starts || j.find(".Start") == std::string::npos) out += (out.empty() ? "" : " ") + j;
    return out;
  }
};
}  // namespace

TEST_F(FramePassTest, EveryPassCallsComponentsInTheOrderTheyCameWhereverTheyStand) {
  Actor* a = actor("a");
  actor("b");
  actor("c", a->gameObject());  // a child of the first: still called after the second
  World::createObject("scenery")->addComponent<Still>();
  EXPECT_EQ(frame(1.f / 60, true), "a.Start b.Start c.Start a.U b.U c.U a.L b.L c.L");
  EXPECT_EQ(frame(1.f), "a.F b.F c.F a.U b.U c.U a.L b.L c.L");
  actor("d");
  actor("e", a->gameObject());
  EXPECT_EQ(frame(1.f / 60, true), "d.Start e.Start a.U b.U c.U d.U e.U a.L b.L c.L d.L e.L");
}

TEST_F(FramePassTest, SwitchesMadeDuringAPassReachTheRestOfThatPass) {
  // In a's Update (the first of four): what the pass then calls.
  struct Case {
    const char* what;
    std::function<void(Actor* a, Actor* b, Actor* c, Actor* d)> act;
    const char* updates;
    bool dStartsOff = false;
  } cases[] = {
      {"nothing", [](Actor*, Actor*, Actor*, Actor*) {}, "a.U b.U c.U d.U"},
      {"switch an object off", [](Actor*, Actor* b, Actor*, Actor*) { b->gameObject()->setActive(false); },
       "a.U c.U d.U"},
      {"switch a component off", [](Actor*, Actor*, Actor* c, Actor*) { c->setEnabled(false); }, "a.U b.U d.U"},
      {"switch a later one on", [](Actor*, Actor*, Actor*, Actor* d) { d->gameObject()->setActive(true); },
       "a.U b.U c.U d.U", true},
      {"move one under a switched-off object",
       [](Actor*, Actor*, Actor* c, Actor*) { c->gameObject()->setParent(World::findIncludingInactive("off")); },
       "a.U b.U d.U"},
      {"switch one off and on again",
       [](Actor*, Actor* b, Actor*, Actor*) {
         b->setEnabled(false);
         b->setEnabled(true);
       },
       "a.U b.U c.U d.U"},
      {"switch itself off", [](Actor* a, Actor*, Actor*, Actor*) { a->setEnabled(false); }, "a.U b.U c.U d.U"},
      {"destroy one (it goes at the end of the frame)",
       [](Actor*, Actor* b, Actor*, Actor*) { World::destroy(b->gameObject()); }, "a.U b.U c.U d.U"},
      {"destroy a component", [](Actor*, Actor* b, Actor*, Actor*) { World::destroy(b); }, "a.U c.U d.U"},
  };
  for (const Case& k : cases) {
    World::createObject("off")->setActive(false);
    Actor* a = actor("a");
    Actor* b = actor("b");
    Actor* c = actor("c");
    Actor* d = actor("d");
    Engine::frame(1.f / 60);  // all started
    if (k.dStartsOff) d->gameObject()->setActive(false);
    a->act = [&] { k.act(a, b, c, d); };
    std::string all = frame(1.f / 60);
    std::string updates;
    for (size_t at = 0; (at = all.find(".U", at)) != std::string::npos; at += 2)
      updates += (updates.empty() ? "" : " ") + all.substr(at - 1, 3);
    EXPECT_EQ(updates, k.updates) << k.what;
    World::shutdown();
  }
}

TEST_F(FramePassTest, AnEarlierComponentSwitchedOnDuringThePassWaitsForTheNextFrame) {
  Actor* a = actor("a");
  Actor* b = actor("b");
  Engine::frame(1.f / 60);
  a->gameObject()->setActive(false);
  b->act = [a] { a->gameObject()->setActive(true); };
  EXPECT_EQ(frame(), "b.U a.L b.L") << "a's Update is behind, its LateUpdate still ahead";
  EXPECT_EQ(frame(), "a.U b.U a.L b.L");
}

TEST_F(FramePassTest, StartRunsOnceBeforeTheFirstUpdateOfAnObjectSwitchedOnLater) {
  actor("a");
  Actor* later = actor("later");
  later->gameObject()->setActive(false);
  EXPECT_EQ(frame(1.f / 60, true), "a.Start a.U a.L");
  EXPECT_EQ(frame(1.f / 60, true), "a.U a.L") << "nothing waits to start while switched off";
  later->gameObject()->setActive(true);
  later->gameObject()->setActive(false);
  EXPECT_EQ(frame(1.f / 60, true), "a.U a.L") << "switched off again before it could start";
  later->gameObject()->setActive(true);
  EXPECT_EQ(frame(1.f / 60, true), "later.Start a.U later.U a.L later.L");
  later->gameObject()->setActive(false);
  later->gameObject()->setActive(true);
  EXPECT_EQ(frame(1.f / 60, true), "a.U later.U a.L later.L") << "Start runs once";

  // Switched on in the same frame in the other order: they start in the order they came.
  Actor* x = actor("x");
  Actor* y = actor("y");
  x->gameObject()->setActive(false);
  y->gameObject()->setActive(false);
  Engine::frame(1.f / 60);
  y->gameObject()->setActive(true);
  x->gameObject()->setActive(true);
  journal().clear();
  Engine::flushStarts();
  EXPECT_EQ(journal(), (std::vector<std::string>{"x.Start", "y.Start"}));
}

TEST_F(FramePassTest, AComponentThatThrowsIsSwitchedOffAndThePassGoesOn) {
  Actor* a = actor("a");
  actor("b");
  Engine::frame(1.f / 60);
  a->throws = true;
  EXPECT_EQ(frame(), "a.U b.U b.L");
  EXPECT_FALSE(a->enabled());
  EXPECT_EQ(frame(), "b.U b.L");
}
