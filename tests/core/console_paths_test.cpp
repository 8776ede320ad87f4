// Console words: an object path that holds a space is given in double quotes.
#include "support/game_fixture.h"

class ConsolePathsTest : public GameTest {};

TEST_F(ConsolePathsTest, AQuotedPathReachesAnObjectWhoseNameHoldsASpace) {
  startGame("Level2");
  ok("frames 1");
  EXPECT_EQ(cmd("get \"Main Camera\" Camera.fieldOfView").rfind("ok 60", 0), 0u);
  EXPECT_EQ(cmd("set \"Main Camera\" Camera.fieldOfView 45"), "ok");
  EXPECT_EQ(cmd("get \"Main Camera\" Camera.fieldOfView").rfind("ok 45", 0), 0u);
  EXPECT_EQ(cmd("get \"Main Camera\""), "ok active=1");
  // Texts after the path keep their own quotes and spaces.
  EXPECT_EQ(cmd("set \"Canvas/Readouts/levelNo\" Text.text \"Level : 9 \""), "ok");
  EXPECT_EQ(cmd("get levelNo"), "ok active=1 text=Level : 9 ");
  EXPECT_EQ(cmd("get \"Main Cam\" Camera.fieldOfView"), "error no object 'Main Cam'");
}

// A player reads a button by its caption, and the truck level holds one instruction panel per
// level, each with buttons of the same names: the console reaches the one on screen.
TEST_F(ConsolePathsTest, ButtonsAnswerToTheirCaptionAndARepeatedNameToItsOneActiveObject) {
  startGame("Consent");
  ok("load TruckLevel");
  ok("seconds 2");
  EXPECT_EQ(cmd("get closeit"), "ok active=1 text=OK");
  ok("press OK");
  ok("seconds 2");  // the camera instruction follows the first one
  EXPECT_EQ(cmd("get closecaminsok"), "ok active=1 text=OK");
  EXPECT_EQ(cmd("get _Camerainstruction/Card/Title"), "ok active=1 text=Camera and steering");
  ok("press OK");
  EXPECT_EQ(cmd("get Ins1/_Camerainstruction"), "ok active=0");
  EXPECT_EQ(cmd("get closecaminsok"), "error 10 objects end in 'closecaminsok': give more of the path");
  EXPECT_EQ(cmd("press OK"), "error no active, interactable button 'OK'");
}
