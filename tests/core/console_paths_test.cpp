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
