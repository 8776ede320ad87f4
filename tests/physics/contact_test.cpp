// Triggers and collisions in 3D: a passing train enters once and exits with its last car,
// obstacles report one collision per contact, free bodies fall and land, switched-off colliders
// leave, and taps reach the object under the pointer.
#include "physics_fixture.h"
#include "platform/input.h"
#include "platform/physics/physics.h"
#include "platform/registry.h"
#include "platform/scene.h"

// Builds a new scene in each test through loadObjects and reads what happened from the probes'
// logs.
class ContactTest : public PhysicsTest {
 protected:
  // Lays six pieces of 100 units, placed 100 apart along +z, as one straight line with a train at
  // z = 40, then adds the test's own objects. The driver is looked up after loading because it
  // belongs to the scene just made; tests that load their own objects leave it null.
  void trackWith(const std::vector<json>& extra) {
    json objs = json::array();
    for (int i = 0; i < 6; ++i) objs.push_back(straight("Rail" + std::to_string(i), Vec3(0, 0, 100.f * i), 100));
    objs.push_back(train("Train", Vec3(0, 0, 40)));
    for (auto& e : extra) objs.push_back(e);
    loadObjects(objs);
    driver = comp<TestDriver>("Train");
  }
  // A probe logs what its object hears, in order, as an event and the other object's name, such as
  // "enter Engine".
  ContactProbe* probe(const std::string& path) { return comp<ContactProbe>(path); }
  TestDriver* driver = nullptr;
};

TEST_F(ContactTest, PassingTrainEntersATriggerOnceAndExitsWhenTheLastCarLeaves) {
  trackWith({box("Gate", Vec3(0, 2, 120), Vec3(8, 6, 2), true, "EndStation")});
  driver->throttle = 1;
  ContactProbe* gate = probe("Gate");
  ContactProbe* train = probe("Train");
  bool exitedEarly = false;
  // Ends once the last wagon is at z = 160, well past the gate that spans 119 to 121, or after
  // 1200 frames if the train does not get there.
  for (int f = 0; f < 60 * 20 && obj("Train/Wagon2")->transform.position().z < 160; ++f) {
    frames(1);
    float rear = obj("Train/Wagon2")->transform.position().z + 6;  // rear end of the last wagon
    if (gate->count("exit Wagon2") + gate->count("exit Engine") + gate->count("exit Wagon1") > 0 && rear < 119)
      exitedEarly = true;
  }
  // Comparing the whole log also shows that Wagon1 leaves no entry: the volume stays occupied from
  // the engine's entry until the last wagon is out.
  EXPECT_EQ(gate->log, (std::vector<std::string>{"enter Engine", "exit Wagon2"}));
  EXPECT_FALSE(exitedEarly);
  // Stays are counted apart from the log, which is why the exact comparison above can hold.
  EXPECT_GT(gate->stays, 0);
  // The train's own object hears it too, through the consist, once each.
  EXPECT_EQ(train->log, (std::vector<std::string>{"enter Gate", "exit Gate"}));
}

TEST_F(ContactTest, ObstacleHitIsReportedOncePerContact) {
  trackWith({box("Rock", Vec3(0, 1.5, 150), Vec3(2, 2, 2), false, "Obstacle")});
  driver->throttle = 1;
  seconds(15);
  ContactProbe* train = probe("Train");
  ContactProbe* rock = probe("Rock");
  // The train runs through the static rock (it is kinematic): one contact, one report.
  EXPECT_EQ(train->count("collide Rock"), 1);
  EXPECT_EQ(rock->count("collide Engine"), 1);
  // The wagons pass through the rock too, and this shows that they add no report of their own.
  EXPECT_EQ(rock->log.size(), 1u);
}

TEST_F(ContactTest, FreeBodyFallsLandsAndStaysOnTheGround) {
  loadObjects({box("Ground", Vec3(0, -0.5f, 0), Vec3(50, 1, 50), false),
               box("Stone", Vec3(0, 10, 0), Vec3(1, 1, 1), false, "Untagged", "dynamic")});
  auto* stone = comp<Rigidbody>("Stone");
  seconds(0.5);
  // Free fall gives about 9.81 * 0.5 = 4.9 m/s after half a second, so 3 leaves a margin.
  EXPECT_LT(stone->velocity().y, -3);
  seconds(4);
  // The ground's top is at -0.5 + 0.5 = 0 and the stone is 1 high, so its centre rests at 0.5. The
  // fall of 9.5 takes about 1.4 s; the rest of the time lets it settle.
  EXPECT_NEAR(obj("Stone")->transform.position().y, 0.5f, 0.05f);
  // One entry after seconds of lying there: resting contact is not reported again.
  EXPECT_EQ(probe("Stone")->log, (std::vector<std::string>{"collide Ground"}));
  EXPECT_EQ(probe("Ground")->log, (std::vector<std::string>{"collide Stone"}));
}

TEST_F(ContactTest, KinematicStoneReleasedToGravityFalls) {
  loadObjects({box("Ground", Vec3(0, -0.5f, 0), Vec3(50, 1, 50), false),
               box("Stone", Vec3(0, 10, 0), Vec3(1, 1, 1), false, "Untagged", "kinematic")});
  seconds(1);
  // While kinematic the body ignores gravity, so a full second leaves its height unchanged.
  EXPECT_FLOAT_EQ(obj("Stone")->transform.position().y, 10);
  // The flag is changed on a body that is already being simulated, and has to take effect without
  // reloading.
  comp<Rigidbody>("Stone")->isKinematic = false;
  seconds(3);
  EXPECT_NEAR(obj("Stone")->transform.position().y, 0.5f, 0.05f);
}

TEST_F(ContactTest, ColliderSwitchedOffInsideATriggerExitsAtOnceAndReentersWhenOn) {
  loadObjects(
      {box("Zone", Vec3(0), Vec3(4, 4, 4), true), box("Cart", Vec3(0), Vec3(1, 1, 1), false, "Untagged", "kinematic")});
  // The cart starts inside the zone, so an overlap that exists from the beginning counts as an
  // enter.
  frames(3);
  ContactProbe* zone = probe("Zone");
  EXPECT_EQ(zone->log, (std::vector<std::string>{"enter Cart"}));
  comp<BoxCollider>("Cart")->setEnabled(false);
  // Checked with no frame in between: the exit is delivered during setEnabled itself.
  EXPECT_EQ(zone->log.back(), "exit Cart");
  frames(3);
  EXPECT_EQ(zone->log.size(), 2u);
  comp<BoxCollider>("Cart")->setEnabled(true);
  // Unlike the exit, the enter is looked for after a few frames, when the physics has found the
  // overlap again.
  frames(3);
  EXPECT_EQ(zone->log.back(), "enter Cart");
  // Moving out by transform: a kinematic body's triggers follow its object.
  obj("Cart")->transform.setLocalPosition(Vec3(10, 0, 0));
  frames(3);
  EXPECT_EQ(zone->log.back(), "exit Cart");
}

TEST_F(ContactTest, StaticCollidersNeverMeetEachOther) {
  // The wall lies wholly inside the zone, but neither object has a body, so the overlap is
  // reported to neither.
  loadObjects({box("Zone", Vec3(0), Vec3(4, 4, 4), true), box("Wall", Vec3(0), Vec3(1, 1, 1), false)});
  frames(5);
  EXPECT_TRUE(probe("Zone")->log.empty());
  EXPECT_TRUE(probe("Wall")->log.empty());
}

TEST_F(ContactTest, TapRaycastsFromTheScreenAndSkipsPressesOverTheInterface) {
  loadObjects({box("Signal", Vec3(0, 0, 10), Vec3(2, 2, 2), true), box("Wall", Vec3(0, 0, 20), Vec3(8, 8, 1), false)});
  // A camera at the origin looking along +z; the screen point is ignored.
  setScreenRay([](const Vec2& s, Ray& r) {
    r.origin = Vec3((s.x - 100) * 0.01f, (s.y - 100) * 0.01f, 0);
    r.direction = Vec3(0, 0, 1);
    return true;
  });
  Input::pointerDown(0, Vec2(100, 100));
  frames(1);
  // Press and release fall in separate frames, and the tap is expected once both have been
  // handled.
  Input::pointerUp(0, Vec2(100, 100));
  frames(1);
  EXPECT_EQ(probe("Signal")->log, (std::vector<std::string>{"tap"}));
  EXPECT_TRUE(probe("Wall")->log.empty()) << "only the nearest object is tapped";
  Input::setPointerOverUI(true);
  Input::pointerDown(0, Vec2(100, 100));
  frames(1);
  Input::pointerUp(0, Vec2(100, 100));
  // Cleared after the release but before the next frame, so the flag covers the whole press and
  // does not leak into later tests.
  Input::setPointerOverUI(false);
  frames(1);
  EXPECT_EQ(probe("Signal")->log.size(), 1u);
  RaycastHit hit;
  // At x = 3 the ray passes the signal, which reaches x = 1, and hits the wall, which reaches x =
  // 4. The wall's near face is at 20 - 0.5 = 19.5.
  ASSERT_TRUE(Physics::raycast(Ray{Vec3(3, 0, 0), Vec3(0, 0, 1)}, hit));
  EXPECT_EQ(hit.gameObject()->name, "Wall");
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3);
  // The hook outlives the scene, so it is emptied here for the tests that follow.
  setScreenRay({});
}

TEST_F(ContactTest, TrainStandingFarFromAnyTrackWaitsWithoutHarm) {
  loadObjects({straight("Rail0", Vec3(0), 50), train("Train", Vec3(100, 0, 0))});
  // The throttle is open while the train stands 100 units beside the rail, so there are pushes
  // that must not pile up.
  comp<TestDriver>("Train")->throttle = 1;
  seconds(2);
  EXPECT_FALSE(comp<RailConsist>("Train")->attached());
  // Neither the throttle nor a snap to the distant rail has moved the train.
  EXPECT_FLOAT_EQ(obj("Train")->transform.position().x, 100);
  // Put on the track from code, it attaches there.
  obj("Train")->transform.setLocalPosition(Vec3(0, 0, 30));
  seconds(2);
  EXPECT_TRUE(comp<RailConsist>("Train")->attached());
  // Two seconds of full throttle from rest, not the pushes of the time off the track as well.
  EXPECT_GT(comp<RailConsist>("Train")->speed(), 1);
  // Had the first two seconds of throttle been stored up, the speed would come out well above
  // this.
  EXPECT_LT(comp<RailConsist>("Train")->speed(), 4);
}

// As the train does with a one-shot trigger: the trigger is switched off inside its own enter.
class SwitchOffOnEnter : public Behaviour {
 public:
  // Runs on the train's object with the trigger's collider as the argument. Switching that object
  // off makes its exit arrive while the enter is still being handled.
  void OnTriggerEnter(Collider* other) override { other->gameObject()->setActive(false); }
  static void describe(Describe<SwitchOffOnEnter>&) {}
};

TEST_F(ContactTest, TriggerSwitchedOffInsideTheEnterCallbackEndsCleanly) {
  // The registry is shared by the whole process, so a repeated run of this test must not register
  // the name twice.
  if (!ComponentRegistry::get().find("SwitchOffOnEnter"))
    ComponentRegistry::get().add<SwitchOffOnEnter>("SwitchOffOnEnter");
  trackWith(
      {box("stopTrain", Vec3(0, 2, 100), Vec3(8, 6, 2), true), box("Later", Vec3(0, 2, 140), Vec3(8, 6, 2), true)});
  // Added after loading, next to the train's own probe, so both hear the same enter.
  obj("Train")->addComponent<SwitchOffOnEnter>();
  driver->throttle = 1;
  seconds(12);
  EXPECT_FALSE(obj("stopTrain")->activeSelf());
  // The second trigger shows that the train still gets events after the first one vanished in the
  // middle of a callback.
  EXPECT_FALSE(obj("Later")->activeSelf());
  // The trigger hears its exit at once, while it goes; the train hears enter and exit once.
  EXPECT_EQ(probe("stopTrain")->log, (std::vector<std::string>{"enter Engine", "exit Engine"}));
  // Counted by name because the train's log also holds the entries for Later.
  EXPECT_EQ(probe("Train")->count("enter stopTrain"), 1);
  EXPECT_EQ(probe("Train")->count("exit stopTrain"), 1);
}

TEST_F(ContactTest, MeshWithTrianglesPastItsVerticesKeepsTheGoodOnes) {
  loadObjects({{{"name", "Ramp"}, {"components", {{{"type", "MeshCollider"}}, {{"type", "ContactProbe"}}}}},
               box("Cart", Vec3(0, 0.2f, 0), Vec3(0.5f, 0.5f, 0.5f), false, "Untagged", "kinematic")});
  // There are three vertices, so the triangle 0, 1, 2 is good and 0, 7, 9 points past the end. The
  // good one lies at y = 0, and the cart spans -0.05 to 0.45 above its middle, so a contact proves
  // that it was kept.
  comp<MeshCollider>("Ramp")->setMesh({{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}}, {0, 1, 2, 0, 7, 9});
  frames(3);
  EXPECT_EQ(probe("Ramp")->log, (std::vector<std::string>{"collide Cart"}));
}

TEST_F(ContactTest, BodyWithoutCollidersFallsAndIsDraggedAsFreeBodiesAre) {
  // Without a collider there is no shape to carry the body, yet gravity and drag still have to act
  // on it.
  loadObjects({{{"name", "Drop"}, {"position", {0, 50, 0}}, {"components", {{{"type", "Rigidbody"}, {"drag", 1}}}}}});
  seconds(1);
  float v = comp<Rigidbody>("Drop")->velocity().y;
  // With drag 1 each 0.02 s step keeps 98% of the speed: well short of free fall's 9.81.
  EXPECT_LT(v, -6);
  EXPECT_GT(v, -9);
  // With this drag the body drops about 3.6 in the first second, to roughly 46.4.
  EXPECT_LT(obj("Drop")->transform.position().y, 47);
}

TEST_F(ContactTest, OverlapSphereFindsTheShapesItTouches) {
  // The unit sphere reaches 1 on each axis. Near begins at x = 0.7 and Zone at z = -0.7, so both
  // are touched although their centres lie outside; Far begins at 4.5.
  loadObjects({box("Near", Vec3(1.2f, 0, 0), Vec3(1, 1, 1), false), box("Zone", Vec3(0, 0, -1.2f), Vec3(1, 1, 1), true),
               box("Far", Vec3(5, 0, 0), Vec3(1, 1, 1), false)});
  frames(1);
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->gameObject()->name);
    // Sorted so that the checks do not depend on the order in which the query finds the shapes.
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names(Physics::overlapSphere(Vec3(0), 1)), (std::vector<std::string>{"Near", "Zone"}));
  // The last argument set to false leaves triggers out, which drops Zone.
  EXPECT_EQ(names(Physics::overlapSphere(Vec3(0), 1, false)), (std::vector<std::string>{"Near"}));
}

TEST_F(ContactTest, EveryColliderShapeReportsAKinematicBodyEnteringIt) {
  struct Case {
    json shape;
    float edge;  // how far from its centre the shape reaches along x
  };
  // The edge is half the box's size, the sphere's radius, or half the capsule's height: with
  // direction 0 the capsule lies along x, so a height of 4 reaches 2.
  const std::vector<Case> cases = {
      {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 2, 2}}}, 1},
      {{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 1}}, 1},
      {{{"type", "CapsuleCollider"}, {"isTrigger", true}, {"radius", 0.5}, {"height", 4}, {"direction", 0}}, 2},
      {{{"type", "MeshCollider"}, {"isTrigger", true}, {"convex", true}, {"size", {2, 2, 2}}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape.dump());
    // Each case loads a new scene, so its probe starts with an empty log. The cart is 0.5 from
    // centre to side, so at edge + 0.6 it leaves a gap of 0.1.
    loadObjects({{{"name", "Volume"}, {"components", {c.shape, {{"type", "ContactProbe"}}}}},
                 box("Cart", Vec3(c.edge + 0.6f, 0, 0), Vec3(1, 1, 1), false, "Untagged", "kinematic")});
    frames(2);
    EXPECT_TRUE(comp<ContactProbe>("Volume")->log.empty()) << "the cart starts outside";
    Vec3 in = obj("Cart")->transform.localPosition();
    // Now the cart reaches 0.2 into the shape: for the box, from x = 0.8 against an edge at 1.
    in.x = c.edge + 0.3f;
    obj("Cart")->transform.setLocalPosition(in);
    frames(2);
    EXPECT_EQ(comp<ContactProbe>("Volume")->log, (std::vector<std::string>{"enter Cart"}));
  }
}

TEST_F(ContactTest, ColliderAndBodyAddedAtRunTimeTakeTheirSizeAndMeetTriggers) {
  loadObjects({box("Zone", Vec3(0), Vec3(2, 2, 2), true)});
  GameObject* cart = World::createObject("Cart");
  cart->transform.setLocalPosition(Vec3(2.5f, 0, 0));
  // The size is set after the collider has been added, so the shape must follow the field and not
  // the value it had at creation.
  cart->addComponent<BoxCollider>()->size = Vec3(1, 1, 1);
  cart->addComponent<Rigidbody>()->isKinematic = true;
  frames(2);
  // The cart spans x = 2 to 3 and the zone ends at x = 1.
  EXPECT_TRUE(probe("Zone")->log.empty());
  cart->getComponent<BoxCollider>()->size = Vec3(2, 1, 1);  // now reaches x = 1.5
  frames(2);
  EXPECT_TRUE(probe("Zone")->log.empty());
  // A box grows both ways about its centre: 2.5 - 1.6 = 0.9.
  cart->getComponent<BoxCollider>()->size = Vec3(3.2f, 1, 1);  // reaches x = 0.9, inside the zone
  frames(2);
  EXPECT_EQ(probe("Zone")->log, (std::vector<std::string>{"enter Cart"}));
}

TEST_F(ContactTest, EachColliderOfAnObjectIsItsOwnShape) {
  // A signal: a small volume on the track and a wide pad beside it, two boxes on one object.
  json signal = box("Signal", Vec3(0, 2, 0), Vec3(2, 2, 2), true);
  // The centre is relative to the object, so the pad covers x = 27 to 33, far from the first
  // volume at -1 to 1.
  signal["components"].push_back(
      {{"type", "BoxCollider"}, {"isTrigger", true}, {"center", {30, 0, 0}}, {"size", {6, 6, 6}}});
  loadObjects({signal, box("Cart", Vec3(0, 2, -10), Vec3(1, 1, 1), false, "Untagged", "kinematic")});
  int boxes = 0;
  // Walks the whole component list, since both boxes have the same type and have to be counted one
  // by one.
  for (auto& c : obj("Signal")->components()) boxes += dynamic_cast<BoxCollider*>(c.get()) != nullptr;
  EXPECT_EQ(boxes, 2);
  // Carries the cart from z = -10 to 10 in 40 steps of 0.5. The step must stay smaller than the
  // volumes, 2 and 6 deep, or the cart could jump across one without being inside it in any frame.
  auto pass = [&](float x) {
    obj("Cart")->transform.setLocalPosition(Vec3(x, 2, -10));
    for (int i = 0; i < 40; ++i) {
      obj("Cart")->transform.setLocalPosition(obj("Cart")->transform.localPosition() + Vec3(0, 0, 0.5f));
      frames(1);
    }
  };
  pass(0);
  EXPECT_EQ(probe("Signal")->log, (std::vector<std::string>{"enter Cart", "exit Cart"}));
  pass(30);
  // The second pass adds one enter and one exit to the two entries of the first.
  EXPECT_EQ(probe("Signal")->log.size(), 4u) << "the pad is a volume of its own";
}
