// The engine's kept lookups: roots through creation, re-parenting and destruction, the
// active-in-hierarchy flag, objects of a type and the canvases that draw, all following the
// world as objects come, go and switch on and off.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/ui_system.h"
#include "probe.h"

namespace {
class WorldLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerProbes();
    registerUiComponents();
    Time::reset();
    journal().clear();
  }
  void TearDown() override { World::shutdown(); }

  static std::string rootNames() {
    std::string out;
    for (GameObject* r : World::rootObjects()) out += (out.empty() ? "" : " ") + r->name;
    return out;
  }
  // "new A [P]", "parent B A", "unparent B", "destroy A", "keep A" (survives loads), "frame".
  static void run(const std::string& script) {
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line, ';')) {
      std::istringstream w(line);
      std::string op, a, b;
      w >> op >> a >> b;
      if (op == "new") World::createObject(a, b.empty() ? nullptr : World::findIncludingInactive(b));
      else if (op == "parent") World::findIncludingInactive(a)->setParent(World::findIncludingInactive(b));
      else if (op == "unparent") World::findIncludingInactive(a)->setParent(nullptr);
      else if (op == "destroy") World::destroy(World::findIncludingInactive(a));
      else if (op == "keep") World::dontDestroyOnLoad(World::findIncludingInactive(a));
      else if (op == "frame") Engine::frame(1.f / 60);
    }
  }
};
}  // namespace

TEST_F(WorldLookupTest, RootsFollowCreationReparentingAndDestruction) {
  struct Case {
    const char* script;
    const char* roots;
  } cases[] = {
      {"new A; new B; new C", "A B C"},
      {"new A; new B; new C; parent B A", "A C"},
      {"new A; new B; new C; parent B A; unparent B", "A B C"},  // back in creation order
      {"new A; new B A; new C", "A C"},
      {"new A; new B; destroy A", "B"},                            // finds pass over it at once
      {"new A; new B; destroy A; frame", "B"},
      {"new A; new B A; new C; destroy A; frame; new D", "C D"},
      {"new A; new B; keep A; new C", "B C A"},                    // persistent roots come last
      {"new A; new B; keep A; new C; parent C A", "B A"},
      {"new A; new B; destroy B; destroy A; frame; new C", "C"},
  };
  for (const Case& c : cases) {
    run(c.script);
    std::string live;
    for (GameObject* r : World::rootObjects())
      if (!r->destroyed()) live += (live.empty() ? "" : " ") + r->name;
    EXPECT_EQ(live, c.roots) << c.script;
    World::shutdown();
  }
}

TEST_F(WorldLookupTest, FindsAndCallbacksStayRightWhenParentAndChildGoInOneFrame) {
  GameObject* a = World::createObject("A");
  a->addComponent<Probe>()->label = "a";
  GameObject* b = World::createObject("B", a);
  b->addComponent<Probe>()->label = "b";
  GameObject* c = World::createObject("C");
  journal().clear();
  World::destroy(b);
  World::destroy(a);
  EXPECT_EQ(World::find("A"), nullptr);
  EXPECT_EQ(World::find("A/B"), nullptr);
  Engine::frame(1.f / 60);
  EXPECT_EQ(journal(), (std::vector<std::string>{"b.OnDisable", "b.OnDestroy", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(rootNames(), "C");
  EXPECT_EQ(World::find("C"), c);
  EXPECT_TRUE(World::findObjectsOfType<Probe>(true).empty());
}

TEST_F(WorldLookupTest, ActiveInHierarchyFollowsSwitchesAndMoves) {
  GameObject* a = World::createObject("A");
  GameObject* b = World::createObject("B", a);
  GameObject* c = World::createObject("C", b);
  GameObject* off = World::createObject("Off");
  off->setActive(false);
  EXPECT_TRUE(c->activeInHierarchy());
  a->setActive(false);
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_FALSE(b->activeInHierarchy());
  a->setActive(true);
  EXPECT_TRUE(c->activeInHierarchy());
  b->setParent(off);
  EXPECT_FALSE(c->activeInHierarchy()) << "moved under a switched-off object";
  EXPECT_TRUE(a->activeInHierarchy());
  c->setParent(a);
  EXPECT_TRUE(c->activeInHierarchy());
  EXPECT_EQ(World::find("C"), c);
  EXPECT_EQ(World::find("B"), nullptr);
  EXPECT_EQ(World::findIncludingInactive("B"), b);
}

TEST_F(WorldLookupTest, ObjectsOfATypeFollowTheWorld) {
  auto labels = [](bool includeInactive) {
    std::string out;
    for (Probe* p : World::findObjectsOfType<Probe>(includeInactive)) out += p->label;
    return out;
  };
  GameObject* a = World::createObject("A");
  a->addComponent<Probe>()->label = "a";
  EXPECT_EQ(labels(false), "a");
  GameObject* b = World::createObject("B");
  b->addComponent<Probe>()->label = "b";
  GameObject* c = World::createObject("C", a);  // child of A: comes before B in hierarchy order
  EXPECT_EQ(labels(false), "ab") << "an object without the component adds nothing";
  c->addComponent<Probe>()->label = "c";
  EXPECT_EQ(labels(false), "acb");
  EXPECT_EQ(World::findObjectOfType<Probe>()->label, "a");
  a->setActive(false);
  EXPECT_EQ(labels(false), "b");
  EXPECT_EQ(labels(true), "acb");
  EXPECT_EQ(World::findObjectOfType<Probe>()->label, "b");
  c->setParent(b);
  a->setActive(true);
  EXPECT_EQ(labels(false), "abc");
  World::destroy(b);
  EXPECT_EQ(labels(true), "a") << "gone from finds at once";
  Engine::frame(1.f / 60);
  EXPECT_EQ(labels(true), "a");
  GameObject* copy = World::instantiate(a);
  copy->getComponent<Probe>()->label = "d";
  EXPECT_EQ(labels(false), "ad");
}

TEST_F(WorldLookupTest, CanvasesThatDrawFollowActivation) {
  auto canvasOf = [](const char* name, int order) {
    GameObject* o = World::createObject(name);
    o->addComponent<Canvas>()->sortingOrder = order;
    GameObject* w = World::createObject(std::string(name) + "_w", o);
    w->addComponent<UIRect>();
    w->addComponent<Image>();
    return o;
  };
  auto drawn = [] {
    UILayout::update();
    std::string out;
    for (const UIElement& e : UILayout::elements()) out += (out.empty() ? "" : " ") + e.object->name;
    return out;
  };
  GameObject* top = canvasOf("Top", 5);
  GameObject* low = canvasOf("Low", 0);
  EXPECT_EQ(drawn(), "Low Low_w Top Top_w") << "by sorting order";
  low->setActive(false);
  EXPECT_EQ(drawn(), "Top Top_w");
  GameObject* inner = canvasOf("Inner", -1);
  inner->setParent(top);
  EXPECT_EQ(drawn(), "Top Top_w Inner Inner_w") << "a canvas inside a canvas is laid out as its widget";
  top->getComponent<Canvas>()->setEnabled(false);
  EXPECT_EQ(drawn(), "Inner Inner_w") << "inside a switched-off canvas it draws on its own";
  low->setActive(true);
  World::destroy(inner);
  EXPECT_EQ(drawn(), "Low Low_w");
  Engine::frame(1.f / 60);
  top->getComponent<Canvas>()->sortingOrder = 0;
  top->getComponent<Canvas>()->setEnabled(true);
  EXPECT_EQ(drawn(), "Top Top_w Low Low_w") << "canvases of one sorting order draw in hierarchy order";
  top->setActive(false);
  top->setActive(true);
  EXPECT_EQ(drawn(), "Top Top_w Low Low_w") << "whichever was switched on last";
  low->setParent(top);
  EXPECT_EQ(drawn(), "Top Top_w Low Low_w");
  GameObject* holder = World::createObject("Holder");
  World::createObject("Sub", holder);
  top->setParent(holder);
  low->setParent(holder);
  EXPECT_EQ(drawn(), "Top Top_w Low Low_w");
  low->setParent(World::findIncludingInactive("Sub"));
  EXPECT_EQ(drawn(), "Low Low_w Top Top_w") << "moved below a sibling that comes first";
}
