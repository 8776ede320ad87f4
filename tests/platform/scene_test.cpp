// Scenes: lifecycle order, loads at the end of the frame, persistence and duplicates, templates,
// finding, destroying, and files that are refused with a message naming file, object and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "probe.h"
#include "support/game_fixture.h"

namespace {
// Gives each test an empty asset folder with two scenes in the build list. The tests write their
// own scene and prefab files there, load them and read the shared journal to see which lifecycle
// calls were made.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Scene files name component classes by text, so the classes must be registered before any
    // load.
    registerProbes();
    registerUiComponents();
    Time::reset();
    // The journal outlives a test, so entries from an earlier one have to go.
    journal().clear();
    root = freshTempDir("scenes");
    std::filesystem::create_directories(root + "/scenes");
    std::filesystem::create_directories(root + "/prefabs");
    World::setAssetRoot(root);
    // The order gives the build indices: First is 0 and Second is 1, which loadScene(1) relies on.
    World::setBuildList({{"First", "Second"}});
    SingletonProbe::instance = nullptr;
  }
  void TearDown() override {
    World::shutdown();
    std::filesystem::remove_all(root);
  }
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before a load reads it.
  void write(const std::string& rel, const std::string& text) { std::ofstream(root + "/" + rel) << text; }
  void frame() { Engine::frame(1.f / 60.f); }
  std::string root;
};

// A refers to B/C, which stands later in the file, so the reference can be resolved only once the
// objects exist. C is inactive, to show that it is not woken by the load.
const char* kFirst = R"({"objects": [
  {"name": "A", "tag": "Player", "components": [{"type": "Probe", "label": "a", "other": "B/C"}]},
  {"name": "B", "children": [{"name": "C", "active": false, "components": [{"type": "Probe", "label": "c"}]}]}
]})";
}  // namespace

TEST_F(SceneTest, LoadWakesObjectsInOrderAndStartsBeforeFirstUpdate) {
  write("scenes/First.json", kFirst);
  // loadSceneNow returns an empty string on success and otherwise the reason for the refusal.
  ASSERT_EQ(World::loadSceneNow("First"), "");
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable"})) << "the inactive object is not woken";
  GameObject* a = World::find("A");
  ASSERT_TRUE(a);
  auto* pa = a->getComponent<Probe>();
  EXPECT_EQ(pa->other, World::findIncludingInactive("B/C")) << "references resolve by path";
  frame();
  EXPECT_EQ(journal().back(), "a.Start");
  // Update leaves no journal entry, so its counter shows that it ran in the same frame as Start.
  EXPECT_EQ(pa->updates, 1);
  journal().clear();
  // Switching on wakes and enables within the call itself; Start is still missing from the journal
  // because no frame has run.
  World::findIncludingInactive("C")->setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  EXPECT_EQ(World::findWithTag("Player"), a);
  EXPECT_EQ(World::resolvePath("C"), World::find("B/C")) << "a unique tail of a path finds the object";
}

TEST_F(SceneTest, PathsResolveFromTheRootOrByAUniqueTailAndCountTheTails) {
  // Level1/Panel/Close and Level2/Panel/Close; a root object "Panel" with its own "Close".
  for (const char* level : {"Level1", "Level2"})
    World::createObject("Close", World::createObject("Panel", World::createObject(level)));
  GameObject* rootClose = World::createObject("Close", World::createObject("Panel"));
  // Switched off before the table is built, so the plain find and the one that includes inactive
  // objects differ for this branch.
  World::findIncludingInactive("Level2")->setActive(false);
  struct Case {
    const char* path;
    bool includeInactive;
    GameObject* object;
    // How many objects have a path that ends in these whole names, a full match included.
    // "Panel/Close" counts 3: the root one and those under Level1 and Level2. "Close" counts 3 as
    // well, but no root object has that name, so nothing decides between them.
    size_t tails;
  } cases[] = {
      {"Panel/Close", true, rootClose, 3},  // the full path wins over tails that end the same way
      {"Level1/Panel/Close", true, World::find("Level1/Panel/Close"), 1},
      {"Close", true, nullptr, 3},            // ambiguous
      {"Level2/Panel/Close", false, nullptr, 0},  // inside an inactive object
      {"Level2/Panel/Close", true, World::findIncludingInactive("Level2/Panel/Close"), 1},
      {"anel/Close", true, nullptr, 0},  // a tail is made of whole names
      {"", true, nullptr, 0},
  };
  for (const Case& c : cases) {
    World::PathMatch m = World::matchPath(c.path, c.includeInactive);
    EXPECT_EQ(m.object, c.object) << c.path;
    EXPECT_EQ(m.tails, c.tails) << c.path;
    EXPECT_EQ(World::resolvePath(c.path, c.includeInactive), c.object) << c.path;
  }
  // The expected object of one row is itself the result of this lookup; here it is shown not to be
  // null, so that row did not compare null with null.
  EXPECT_NE(World::findIncludingInactive("Level2/Panel/Close"), nullptr);
}

TEST_F(SceneTest, SceneLoadHappensAtTheEndOfTheFrame) {
  write("scenes/First.json", kFirst);
  write("scenes/Second.json", R"({"objects": [{"name": "Z"}]})");
  ASSERT_EQ(World::loadSceneNow("First"), "");
  // Only asks for the load; the scene changes inside the frame below.
  World::loadScene(1);
  EXPECT_EQ(World::activeSceneName(), "First") << "nothing changes before the frame ends";
  EXPECT_TRUE(World::find("A"));
  journal().clear();
  frame();
  EXPECT_EQ(World::activeSceneName(), "Second");
  EXPECT_FALSE(World::find("A"));
  // Stops the test when entries are missing, because the indices below would otherwise run outside
  // the vector.
  ASSERT_GE(journal().size(), 3u);
  EXPECT_EQ(journal()[0], "a.Start") << "the old scene still ran its frame";
  // Disabling comes before destroying, for a scene that is replaced as well.
  EXPECT_EQ(journal()[journal().size() - 2], "a.OnDisable");
  EXPECT_EQ(journal().back(), "a.OnDestroy");
}

TEST_F(SceneTest, PersistentObjectsSurviveAndASecondCopyRemovesItself) {
  // The game manager keeps itself and drops duplicates; a singleton of the scene dies with it.
  write("scenes/First.json", R"({"objects": [{"name": "Keep", "components": [{"type": "SingletonProbe"}]}]})");
  write("scenes/Second.json", R"({"objects": [{"name": "Other"}]})");
  ASSERT_EQ(World::loadSceneNow("First"), "");
  // Awake set this pointer during the load, through becomeInstance.
  ASSERT_TRUE(SingletonProbe::instance);
  World::dontDestroyOnLoad(World::find("Keep"));
  ASSERT_EQ(World::loadSceneNow("Second"), "");
  EXPECT_TRUE(World::find("Keep")) << "persistent object survives the load";
  EXPECT_TRUE(SingletonProbe::instance);
  // Only marks the object. The frame below carries out the destruction, and the pointer is cleared
  // although SingletonProbe has no OnDestroy of its own.
  World::destroy(World::find("Keep"));
  frame();
  EXPECT_EQ(SingletonProbe::instance, nullptr) << "the engine clears a dead singleton";
}

TEST_F(SceneTest, InstantiateCopiesFieldsAndMapsInnerReferences) {
  write("prefabs/thing.json", R"({"name": "Thing", "components": [{"type": "Probe", "label": "t", "other": "Part"}],
                                  "children": [{"name": "Part"}]})");
  // The @ makes the value name a prefab file instead of the path of an object in the scene.
  write("scenes/First.json", R"({"objects": [{"name": "Spawner", "components": [{"type": "Probe", "other": "@thing"}]}]})");
  ASSERT_EQ(World::loadSceneNow("First"), "");
  GameObject* tmpl = World::find("Spawner")->getComponent<Probe>()->other;
  ASSERT_TRUE(tmpl);
  EXPECT_TRUE(tmpl->isTemplate());
  EXPECT_FALSE(World::find("Thing")) << "templates are not part of the scene";
  GameObject* copy = World::instantiate(tmpl, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
  auto* p = copy->getComponent<Probe>();
  EXPECT_EQ(p->label, "t");
  EXPECT_EQ(p->other, copy->findChild("Part")) << "a reference inside the template points into the copy";
  EXPECT_EQ(copy->transform.position(), Vec3(1, 2, 3));
  EXPECT_EQ(World::find("Thing"), copy) << "a copy is found from the moment it is made";
  // The spawner's probe and the copy's; the one inside the template is not counted.
  EXPECT_EQ(World::findObjectsOfType<Probe>().size(), 2u);
  // Drops what the copy's waking wrote, so the empty journal below speaks of the destruction
  // alone.
  journal().clear();
  World::destroy(copy);
  EXPECT_TRUE(copy->destroyed()) << "marked at once, so finds skip it";
  EXPECT_FALSE(World::find("Thing"));
  EXPECT_TRUE(journal().empty()) << "but it lives until the end of the frame";
  frame();
  EXPECT_EQ(journal().back(), "t.OnDestroy");
}

TEST_F(SceneTest, AFieldNamedTypeIsReachableWhenTheClassIsNamedByComponent) {
  // With "component" naming the class, the key "type" is free to reach the field of that name.
  write("scenes/First.json", R"({"objects": [{"name": "L", "components": [{"component": "Probe", "type": "Point", "label": "x"}]}]})");
  ASSERT_EQ(World::loadSceneNow("First"), "");
  EXPECT_EQ(World::find("L")->getComponent<Probe>()->type, "Point");
  EXPECT_EQ(World::find("L")->getComponent<Probe>()->label, "x");
}

TEST_F(SceneTest, PlacedPrefabsAndFieldDefaults) {
  write("prefabs/thing.json", R"({"name": "Thing", "components": [{"type": "Probe"}]})");
  // The first Probe entry is merged into the probe that the prefab brings and changes only its
  // counter. That probe is then taken, so the second entry makes another one.
  write("scenes/First.json", R"({"objects": [{"name": "Placed", "prefab": "thing", "position": [4, 0, 0],
                                   "components": [{"type": "Probe", "counter": 7}, {"type": "Probe", "label": "q"}]}]})");
  ASSERT_EQ(World::loadSceneNow("First"), "");
  auto* p = World::find("Placed")->getComponent<Probe>();
  EXPECT_EQ(p->label, "p") << "default from the description";
  EXPECT_EQ(p->counter, 7) << "the entry overrides the template's field";
  const auto& comps = World::find("Placed")->components();
  ASSERT_EQ(comps.size(), 2u) << "a second entry of the class adds a component of its own";
  EXPECT_EQ(static_cast<Probe*>(comps[1].get())->label, "q");
  // The 7 belongs to the first probe; the added one starts from the described default.
  EXPECT_EQ(static_cast<Probe*>(comps[1].get())->counter, 0);
  EXPECT_EQ(World::find("Placed")->transform.position().x, 4);
}

// A large scene keeps its parsed document for the next load: a reload builds fresh objects with
// their references, and a file that changed in between is read anew.
TEST_F(SceneTest, ALargeSceneLoadedAgainIsBuiltAfreshAndAChangedFileIsReadAnew) {
  // The fillers only add bulk. The labels "one" and "two" are equally long, so both versions of
  // the file have the same size and a comparison of sizes could not tell them apart.
  auto big = [](const std::string& label) {
    std::string objs;
    for (int i = 0; i < 2000; ++i) objs += R"({"name": "Filler)" + std::to_string(i) + R"(", "position": [1, 2, 3]},)";
    return R"({"objects": [)" + objs + R"({"name": "A", "components": [{"type": "Probe", "label": ")" + label +
           R"(", "other": "B/C"}]}, {"name": "B", "children": [{"name": "C"}]}]})";
  };
  write("scenes/First.json", big("one"));
  ASSERT_EQ(World::loadSceneNow("First"), "");
  // The second load replaces the first one's objects, so the probe is looked up only afterwards.
  ASSERT_EQ(World::loadSceneNow("First"), "");
  auto* p = World::find("A")->getComponent<Probe>();
  EXPECT_EQ(p->label, "one");
  EXPECT_EQ(p->other, World::find("B/C"));
  write("scenes/First.json", big("two"));
  ASSERT_EQ(World::loadSceneNow("First"), "");
  EXPECT_EQ(World::find("A")->getComponent<Probe>()->label, "two");
}

struct BadFile {
  const char* text;
  // Pieces of text that must each occur somewhere in the message, in no fixed order.
  std::vector<std::string> mentions;
};

TEST_F(SceneTest, DamagedFilesAreRefusedWithFileObjectAndFieldAndTheRunningSceneStays) {
  // SetUp registers the probes and the UI classes; the RailPiece row needs its class known too, to
  // be refused for its angle and not for its type.
  registerPhysicsComponents();
  write("scenes/First.json", kFirst);
  ASSERT_EQ(World::loadSceneNow("First"), "");
  // The rows fail at different stages: parsing, names and types, references, ranges and waking.
  // The counter 1000000000000 does not fit an int, whose largest value is 2147483647, and 1e39 is
  // above the float limit of about 3.4e38. In the last row a Probe stands before the GreedyProbe
  // that throws, so the failure comes when the objects are already built.
  const BadFile cases[] = {
      {R"({"objects": [{"name": "X", "components": [{"type": "NoSuchThing"}]}]})", {"Second.json", "'X'", "NoSuchThing"}},
      {R"({"objects": [{"name": "X", "components": [{"type": "Probe", "colour": 1}]}]})", {"Second.json", "'X'", "Probe.colour"}},
      {R"({"objects": [{"name": "X", "components": [{"type": "Probe", "counter": "many"}]}]})", {"'X'", "Probe.counter", "number"}},
      {R"({"objects": [{"name": "X", "children": [{"name": "Y", "components": [{"type": "Probe", "other": "Nowhere"}]}]}]})",
       {"'X/Y'", "Probe.other", "Nowhere"}},
      {R"({"objects": [{"name": "X", "components": [{"type": "Button", "onClick": [{"target": "X", "op": "fly"}]}]}]})",
       {"'X'", "Button.onClick", "fly"}},
      {R"({"objects": [{"name": "X", "comonents": []}]})", {"'X'", "comonents"}},
      {R"({"objects": [ {"name": )", {"Second.json", "JSON"}},
      {R"({"objects": [{"name": 5}]})", {"Second.json", "field 'name'", "text"}},
      {R"({"objects": [{"name": "X", "children": [{"name": ["Y"]}]}]})", {"Second.json", "'X/'", "field 'name'"}},
      {R"({"objects": [{"name": "X", "components": [{"type": "Probe", "counter": 1000000000000}]}]})",
       {"'X'", "Probe.counter", "out of range"}},
      {R"({"objects": [{"name": "X", "position": [1e39, 0, 0]}]})", {"'X'", "position", "out of range"}},
      {R"({"objects": [{"name": "X", "components": [{"type": "Text", "fontSize": 100000}]}]})",
       {"'X'", "Text.fontSize", "range"}},
      // An arc of this angle would ask for hundreds of millions of points.
      {R"({"objects": [{"name": "X", "components": [{"type": "RailPiece", "angle": 1e9}]}]})",
       {"'X'", "RailPiece.angle", "range"}},
      {R"({"objects": [{"name": "X", "components": [{"type": "Probe"}, {"type": "GreedyProbe"}]}]})",
       {"Second.json", "waking"}},
  };
  for (const auto& c : cases) {
    write("scenes/Second.json", c.text);
    std::string err = World::loadSceneNow("Second");
    for (const auto& m : c.mentions) EXPECT_NE(err.find(m), std::string::npos) << c.text << "\n -> " << err;
    // Checked after each row, so a refusal that damaged the running scene is tied to the file that
    // caused it.
    EXPECT_EQ(World::activeSceneName(), "First");
    EXPECT_TRUE(World::find("A")) << "the running scene is untouched";
  }
  // A missing file is reported through the returned text as well.
  EXPECT_NE(World::loadSceneNow("Missing").find("does not exist"), std::string::npos);
}

// Templates that place or refer to themselves, and objects nested without end, are refused with
// the file, the object and the reason; the running scene stays and nothing overflows the stack.
TEST_F(SceneTest, TemplateCyclesAndDeepNestingAreRefused) {
  write("scenes/First.json", kFirst);
  ASSERT_EQ(World::loadSceneNow("First"), "");
  // Contains itself through a child, the shortest cycle by placement.
  write("prefabs/self.json", R"({"name": "Self", "children": [{"name": "Inner", "prefab": "self"}]})");
  // Ping and pong place each other, so neither file shows the cycle alone; the message must spell
  // out the chain.
  write("prefabs/ping.json", R"({"name": "Ping", "children": [{"prefab": "pong"}]})");
  write("prefabs/pong.json", R"({"name": "Pong", "children": [{"prefab": "ping"}]})");
  // Here the cycle runs through a component's reference field, not through a placed child.
  write("prefabs/mirror.json", R"({"name": "Mirror", "components": [{"type": "Probe", "other": "@mirror"}]})");
  std::string deep;
  // Opens 19999 objects around D0, which makes 20000 levels; the loop after D0 closes the same
  // number.
  for (int i = 1; i < 20000; ++i) deep += R"({"name": "D", "children": [)";
  deep += R"({"name": "D0"})";
  for (int i = 1; i < 20000; ++i) deep += "]}";
  struct Case {
    std::string text;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {R"({"objects": [{"name": "S", "prefab": "self"}]})", {"Second.json", "'S'", "self", "itself"}},
      {R"({"objects": [{"name": "P", "prefab": "ping"}]})", {"'P'", "ping -> pong -> ping"}},
      {R"({"objects": [{"name": "M", "prefab": "mirror"}]})", {"'M'", "mirror", "itself"}},
      {R"({"objects": [{"name": "R", "components": [{"type": "Probe", "other": "@mirror"}]}]})", {"'R'", "Probe.other", "itself"}},
      {R"({"objects": [)" + deep + "]}", {"Second.json", "deeper"}},
  };
  for (const auto& c : cases) {
    write("scenes/Second.json", c.text);
    std::string err = World::loadSceneNow("Second");
    // The nested text is about 580000 characters long, so a failure prints only its start.
    for (const auto& m : c.mentions) EXPECT_NE(err.find(m), std::string::npos) << c.text.substr(0, 200) << "\n -> " << err;
    EXPECT_EQ(World::activeSceneName(), "First");
    EXPECT_TRUE(World::find("A"));
  }
  // The refused loads must leave no half-built template behind: asking for one directly gives null
  // as well.
  EXPECT_EQ(World::prefab("ping"), nullptr);
  EXPECT_EQ(World::prefab("self"), nullptr);
}
