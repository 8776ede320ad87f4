// Drawn poses between physics steps: what moves at a constant speed is drawn advancing by equal
// steps whatever the frame rate, objects carried by it move with it, and game code that places
// an object after the step is drawn where it put it.
#include "physics_fixture.h"
#include "platform/engine.h"
#include "platform/interpolation.h"
#include "platform/time.h"

class InterpolationTest : public PhysicsTest {
 protected:
  // A free body gliding along +z at 10 m/s with a marker riding on it, and a train on a long
  // straight rolling at 20 m/s with nothing pushing or holding it.
  void loadMovers() {
    json objs = json::array();
    for (int i = 0; i < 10; ++i) objs.push_back(straight("Rail" + std::to_string(i), Vec3(0, 0, 100.f * i), 100));
    objs.push_back(train("Train", Vec3(0, 0, 40)));
    objs.push_back({{"name", "Glider"},
                    {"position", {20, 5, 0}},
                    {"components", {{{"type", "Rigidbody"}, {"useGravity", false}, {"drag", 0}, {"angularDrag", 0}}}},
                    {"children", {{{"name", "Marker"}, {"position", {0, 1, 0}}}}}});
    loadObjects(objs);
    frames(2);
    comp<Rigidbody>("Glider")->setVelocity(Vec3(0, 0, 10));
    auto* driver = comp<TestDriver>("Train");
    driver->throttle = 1;  // no drag on the body
    driver->torque = 0;
    comp<RailConsist>("Train")->setSpeed(20);
    frames(3);
  }
  // The drawn z of `path` over `n` frames at `hz`.
  std::vector<float> drawnZ(const std::string& path, float hz, int n) {
    std::vector<float> z;
    for (int i = 0; i < n; ++i) {
      Engine::frame(1.f / hz);
      z.push_back(Interpolation::drawnPosition(obj(path)->transform).z);
    }
    return z;
  }
};

TEST_F(InterpolationTest, ConstantSpeedIsDrawnInEqualStepsAt60And144Hz) {
  struct Case {
    const char* path;
    float speed;
    float hz;
  };
  for (Case c : {Case{"Glider", 10, 60}, Case{"Glider/Marker", 10, 144}, Case{"Glider", 10, 144},
                 Case{"Train/Wagon2", 20, 60}, Case{"Train/Wagon2", 20, 144}}) {
    SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(int(c.hz)) + " Hz");
    loadMovers();
    std::vector<float> z = drawnZ(c.path, c.hz, 30);
    float step = c.speed / c.hz;
    for (size_t i = 1; i < z.size(); ++i) EXPECT_NEAR(z[i] - z[i - 1], step, step * 0.05f) << "frame " << i;
    // The drawn pose trails the last step by less than one step.
    float real = obj(c.path)->transform.position().z;
    EXPECT_LE(z.back(), real + 1e-4f);
    EXPECT_GT(z.back(), real - c.speed * Time::fixedDeltaTime - 1e-3f);
  }
}

TEST_F(InterpolationTest, WithoutInterpolationTheSameMotionJudders) {
  loadMovers();
  Interpolation::setEnabled(false);
  std::vector<float> z = drawnZ("Glider", 60, 12);
  Interpolation::setEnabled(true);
  // Frames without a step show no motion at all, the others a whole step's.
  float least = 1e9f, most = 0;
  for (size_t i = 1; i < z.size(); ++i) {
    least = std::min(least, z[i] - z[i - 1]);
    most = std::max(most, z[i] - z[i - 1]);
  }
  EXPECT_LT(least, 1e-4f);
  EXPECT_NEAR(most, 10 * Time::fixedDeltaTime, 1e-3f);
}

TEST_F(InterpolationTest, AnObjectPlacedByGameCodeAfterTheStepIsDrawnWhereItStands) {
  loadMovers();
  drawnZ("Glider", 144, 3);
  GameObject* g = obj("Glider");
  g->transform.setPosition(Vec3(-50, 5, 300));
  EXPECT_NEAR(glm::distance(Interpolation::drawnPosition(g->transform), Vec3(-50, 5, 300)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(Interpolation::drawnPosition(obj("Glider/Marker")->transform), Vec3(-50, 6, 300)), 0, 1e-4f);
  // A frozen game (time scale 0) keeps drawing the same pose.
  drawnZ("Train/Wagon2", 144, 2);
  Time::timeScale = 0;
  std::vector<float> z = drawnZ("Train/Wagon2", 144, 4);
  Time::timeScale = 1;
  EXPECT_FLOAT_EQ(z.front(), z.back());
}
