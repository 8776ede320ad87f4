// Junctions: the piece that is on decides the route where the leading bogie passes; the rest
// of the train follows the route taken, whatever the junction does under it.
#include "physics_fixture.h"
#include "platform/engine.h"
#include "platform/scene.h"

class RailRouteTest : public PhysicsTest {
 protected:
  // A straight line with a junction at z = 200: the through piece goes on straight, the branch
  // turns 20° to the right over 60 m and runs on straight.
  void junction(bool branchOn) {
    json objs = json::array();
    objs.push_back(straight("Rail0", Vec3(0), 100));
    objs.push_back(straight("Rail1", Vec3(0, 0, 100), 100));
    objs.push_back(straight("Through", Vec3(0, 0, 200), 60, 0, !branchOn));
    objs.push_back(straight("Rail3", Vec3(0, 0, 260), 300));
    objs.push_back(curve("Branch", Vec3(0, 0, 200), 60, 20, 0, branchOn));
    // The branch run starts where the curve ends, in its direction.
    float r = 60 / glm::radians(20.f);
    Vec3 end(r * (1 - std::cos(glm::radians(20.f))), 0, 200 + r * std::sin(glm::radians(20.f)));
    objs.push_back(straight("BranchRun", end, 300, 20));
    objs.push_back(train("Train", Vec3(0, 0, 150)));
    loadObjects(objs);
    consist = comp<RailConsist>("Train");
    driver = comp<TestDriver>("Train");
  }
  // Runs frames until the condition holds; false when it did not within the time.
  template <class F>
  bool runUntil(F&& done, double maxSeconds) {
    for (int f = 0; f < int(maxSeconds * 60); ++f) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  Vec3 at(const std::string& car) { return obj("Train/" + car)->transform.position(); }
  void setOn(const std::string& piece, bool on) { comp<MeshCollider>(piece)->setEnabled(on); }
  // Distance between the front bogies of two cars along a straight-ish route.
  float gap(const std::string& a, const std::string& b) {
    return glm::distance(obj("Train/" + a)->transform.position(), obj("Train/" + b)->transform.position());
  }
  RailConsist* consist = nullptr;
  TestDriver* driver = nullptr;
};

TEST_F(RailRouteTest, ThroughPieceOnKeepsTheTrainStraight) {
  junction(false);
  driver->throttle = 1;
  ASSERT_TRUE(runUntil([&] { return at("Wagon2").z > 300; }, 60));
  for (const char* car : {"Engine", "Wagon1", "Wagon2"})
    EXPECT_NEAR(obj(std::string("Train/") + car)->transform.position().x, 0, 1e-3) << car;
}

TEST_F(RailRouteTest, BranchSwitchedOnBeforeTheTrainArrivesTakesTheWholeTrain) {
  junction(false);
  driver->throttle = 1;
  seconds(2);
  setOn("Through", false);
  setOn("Branch", true);
  std::vector<std::string> order;
  for (int f = 0; f < 60 * 30 && at("Wagon2").z < 320; ++f) {
    frames(1);
    for (const char* car : {"Engine", "Wagon1", "Wagon2"})
      if (obj(std::string("Train/") + car)->transform.position().x > 0.5f &&
          std::find(order.begin(), order.end(), car) == order.end())
        order.push_back(car);
  }
  // Bogie by bogie: the engine turns first, then each wagon in turn.
  EXPECT_EQ(order, (std::vector<std::string>{"Engine", "Wagon1", "Wagon2"}));
  auto under = consist->piecesUnder();
  ASSERT_FALSE(under.empty());
  EXPECT_EQ(under.front()->gameObject()->name, "BranchRun");
  // Every car ended on the branch's line: 20° off the main line.
  for (const char* car : {"Engine", "Wagon1", "Wagon2"}) {
    Vec3 f = obj(std::string("Train/") + car)->transform.forward();
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 20, 0.5) << car;
  }
}

TEST_F(RailRouteTest, JunctionSwitchedUnderAStandingTrainDoesNotTearItApart) {
  junction(false);
  driver->throttle = 0.4f;
  // Run until the engine is past the junction and the wagons still before it.
  ASSERT_TRUE(runUntil([&] { return at("Engine").z > 212; }, 120));
  driver->throttle = 0;
  seconds(15);
  ASSERT_LT(at("Wagon2").z, 200) << "the last wagon is still before the junction";
  ASSERT_LT(std::fabs(consist->speed()), 0.5f);
  float g1 = gap("Engine", "Wagon1"), g2 = gap("Wagon1", "Wagon2");
  setOn("Through", false);
  setOn("Branch", true);
  frames(10);
  EXPECT_NEAR(gap("Engine", "Wagon1"), g1, 0.01);
  EXPECT_NEAR(gap("Wagon1", "Wagon2"), g2, 0.01);
  // Driving on, the wagons follow the engine's route through the switched-off piece.
  driver->throttle = 1;
  ASSERT_TRUE(runUntil([&] { return at("Wagon2").z > 300; }, 60));
  for (const char* car : {"Engine", "Wagon1", "Wagon2"})
    EXPECT_NEAR(obj(std::string("Train/") + car)->transform.position().x, 0, 1e-3) << car;
  EXPECT_NEAR(gap("Engine", "Wagon1"), g1, 0.01);
}

TEST_F(RailRouteTest, ReverseGearTakesTheJunctionTheOtherWay) {
  junction(true);
  driver->throttle = 1;
  ASSERT_TRUE(runUntil([&] { return at("Wagon2").x > 12; }, 60));
  // Back through the junction onto the main line behind it.
  driver->torque = -40000;
  ASSERT_TRUE(runUntil([&] { return at("Engine").z < 180; }, 60));
  for (const char* car : {"Engine", "Wagon1", "Wagon2"}) {
    Vec3 p = obj(std::string("Train/") + car)->transform.position();
    EXPECT_NEAR(p.x, 0, 1e-3) << car;
    EXPECT_LT(p.z, 200) << car;
  }
}

TEST_F(RailRouteTest, CarsMovedAlongTheirHeadingByGameCodeFollowACurve) {
  json objs = json::array();
  objs.push_back(straight("Rail0", Vec3(0), 20));
  objs.push_back(curve("Curve", Vec3(0, 0, 20), 40, 90));
  json car = {{"name", "TrainEngine"},
              {"position", {0, 0.5, 10}},
              {"components",
               {{{"type", "RailConsist"}, {"drivenByPosition", true}},
                {{"type", "RailCar"}, {"frontBogie", 1}, {"rearBogie", -1}},
                {{"type", "BoxCollider"}, {"size", {1, 1, 3}}},
                {{"type", "Rigidbody"}, {"isKinematic", true}}}}};
  objs.push_back(car);
  loadObjects(objs);
  frames(1);
  GameObject* o = obj("TrainEngine");
  auto* curvePiece = comp<RailPiece>("Curve");
  // As the manage-train movers do: step along the own heading every frame.
  for (int f = 0; f < 60 * 20; ++f) {
    o->transform.setPosition(o->transform.position() + o->transform.forward() * (2.15f / 60.f));
    frames(1);
  }
  Vec3 p = o->transform.position();
  float d = 0;
  curvePiece->nearest(Vec3(p.x, 0, p.z), &d);
  EXPECT_LT(d, 0.05f) << "the car left the curve";
  EXPECT_GT(glm::degrees(std::atan2(o->transform.forward().x, o->transform.forward().z)), 45);
  EXPECT_NEAR(p.y, 0.5f, 1e-3);
}

TEST_F(RailRouteTest, SwitchPieceWithAnOccupancyTriggerGuidesByItsMeshColliderAndSeesCarsPass) {
  json piece = straight("SwitchPiece", Vec3(0, 0, 20), 20);
  piece["components"].push_back(
      {{"type", "BoxCollider"}, {"isTrigger", true}, {"center", {0, 1, 10}}, {"size", {4, 2, 20}}});
  piece["components"].push_back({{"type", "ContactProbe"}});
  json car = {{"name", "TrainEngine"},
              {"position", {0, 0.5, 5}},
              {"components",
               {{{"type", "RailConsist"}, {"drivenByPosition", true}},
                {{"type", "RailCar"}, {"frontBogie", 1}, {"rearBogie", -1}},
                {{"type", "BoxCollider"}, {"size", {1, 1, 3}}},
                {{"type", "Rigidbody"}, {"isKinematic", true}}}}};
  loadObjects({straight("Rail0", Vec3(0), 20), piece, straight("Rail2", Vec3(0, 0, 40), 40), car});
  auto* sw = comp<RailPiece>("SwitchPiece");
  EXPECT_EQ(sw->guide(), comp<MeshCollider>("SwitchPiece"));
  GameObject* o = obj("TrainEngine");
  for (int f = 0; f < 60 * 20; ++f) {
    o->transform.setPosition(o->transform.position() + o->transform.forward() * (2.15f / 60.f));
    frames(1);
  }
  EXPECT_EQ(comp<ContactProbe>("SwitchPiece")->log,
            (std::vector<std::string>{"enter TrainEngine", "exit TrainEngine"}));
  EXPECT_GT(comp<ContactProbe>("SwitchPiece")->stays, 100);
  comp<MeshCollider>("SwitchPiece")->setEnabled(false);
  EXPECT_FALSE(sw->isOn());
}

TEST_F(RailRouteTest, TrainGoesRoundAClosedCircleAndIgnoresDegeneratePieces) {
  // One piece of 360° (radius 100), and a piece of repeated points lying on it.
  float len = 2 * 3.14159265f * 100;
  loadObjects({curve("Circle", Vec3(0), len, 360),
               {{"name", "Speck"},
                {"position", {0, 0, 0}},
                {"components", {{{"type", "RailPiece"}, {"points", {{0, 0, 0}, {0, 0, 0}}}}}}},
               train("Train", Vec3(0, 0, 0))});
  consist = comp<RailConsist>("Train");
  driver = comp<TestDriver>("Train");
  driver->throttle = 1;
  float travelled = 0;
  Vec3 last = at("Engine");
  for (int f = 0; f < 60 * 40; ++f) {
    frames(1);
    travelled += glm::distance(at("Engine"), last);
    last = at("Engine");
  }
  EXPECT_GT(travelled, len * 1.2f) << "the train came round past its start";
  EXPECT_FALSE(consist->atBufferStop());
  Vec3 p = at("Engine");
  // The car stands on the chord between its bogies, a little inside the circle.
  EXPECT_NEAR(glm::distance(Vec3(p.x, 0, p.z), Vec3(100, 0, 0)), 100, 0.2);
}

TEST_F(RailRouteTest, CarMovedByPositionTakesTheBranchThatIsOn) {
  junction(true);
  GameObject* o = World::createObject("TrainEngine");
  o->transform.setLocalPosition(Vec3(0, 0.5f, 170));
  o->addComponent<RailCar>()->frontBogie = 1;
  o->getComponent<RailCar>()->rearBogie = -1;
  o->addComponent<RailConsist>()->drivenByPosition = true;
  Engine::flushStarts();
  for (int f = 0; f < 60 * 50; ++f) {
    o->transform.setPosition(o->transform.position() + o->transform.forward() * (2.15f / 60.f));
    frames(1);
  }
  // 107 m on: past the branch's 60 m curve and onto its straight, 20° to the right.
  EXPECT_GT(o->transform.position().x, 10);
  EXPECT_NEAR(glm::degrees(std::atan2(o->transform.forward().x, o->transform.forward().z)), 20, 0.5);
}
