// The rail test track, driven through the console as a level designer would: throttle, the
// junction, the train's state and the debug view.
#include "physics_fixture.h"

class TestTrackTest : public GameTest {};

TEST_F(TestTrackTest, DrivesOntoTheBranchAndShowsItsSpeedAndTheDebugView) {
  startGame("RailTestTrack");
  ok("frames 2");
  EXPECT_EQ(cmd("physics trains"), "ok Train speed=0 on=Rail0;");
  ok("call RailTestDriver RailTestDriver.ToggleJunction");
  EXPECT_EQ(cmd("get Track/Branch MeshCollider.enabled"), "ok true");
  EXPECT_EQ(cmd("get Track/Through MeshCollider.enabled"), "ok false");
  ok("set RailTestDriver RailTestDriver.throttle 1");
  ok("seconds 30");
  EXPECT_EQ(cmd("get Speed_text"), "ok active=1 text=Speed: 200");
  std::string trains = cmd("physics trains");
  EXPECT_NE(trains.find("on=BranchRun"), std::string::npos) << trains;
  ok("physics debug on");
  ok("frames 1");
  std::string tree = cmd("tree PhysicsDebugView");
  EXPECT_NE(tree.find("DebugBar"), std::string::npos);
  ok("physics debug off");
  ok("frames 1");
  EXPECT_EQ(cmd("get PhysicsDebugView"), "ok active=0");
  EXPECT_EQ(cmd("physics debug sideways").rfind("error", 0), 0u);
}
