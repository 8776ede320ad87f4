// A puzzle level won with the keyboard and the gamepad alone: the cursor, picking a tile up,
// sliding it into the free cell and the ball's run after the last move.
#include "puzzle/PuzzleKeys.h"

#include "platform/input.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui_focus.h"
#include "puzzle/GameManagerBall.h"
#include "support/game_fixture.h"

namespace {
class PuzzleKeysTest : public GameTest {
 protected:
  void SetUp() override {
    startGame("HomeScene");
    ok("frames 2");
    GameManagerBall::levelMode = "LP";
    GameManagerBall::currentPack = 1;
    GameManagerBall::currentLevel = 1;
    GameManagerBall::currentMode_maxLevels = 40;
    GameManagerBall::currentMode_maxPacks = 4;
    ok("load LP1_level-1");  // free cells at (2,0) and (2,1); won by (3,1) left, then (3,0) down
    ok("seconds 1.2");
    keys = World::findObjectOfType<PuzzleKeys>();
  }
  void press(const std::string& k) {
    ok("key " + k + " down");
    ok("key " + k + " up");
    ok("frames 30");  // a slide takes a few frames
  }
  GameObject* tile(int col, int row) {
    return World::findIncludingInactive("Tile_" + std::to_string(col) + "_" + std::to_string(row));
  }
  PuzzleKeys* keys = nullptr;
};

TEST_F(PuzzleKeysTest, TheKeyboardAndTheGamepadAloneWinALevel) {
  ASSERT_TRUE(keys);
  GameObject* first = tile(3, 1);
  GameObject* second = tile(3, 0);
  ASSERT_TRUE(first && second);
  Vec3 firstAt = first->transform.position(), secondAt = second->transform.position();
  EXPECT_EQ(keys->cursor(), nullptr) << "no cursor before a key";
  press("Right");  // the first key shows the cursor on the top left cell
  ASSERT_NE(keys->cursor(), nullptr);
  for (const char* k : {"Right", "Right", "Right", "Down"}) press(k);
  press("Left");  // nothing picked: the cursor moves, no tile does
  EXPECT_EQ(first->transform.position(), firstAt);
  press("Right");
  press("Space");
  EXPECT_EQ(keys->picked(), first);
  press("Escape");  // puts the tile down and stays on the board
  EXPECT_EQ(keys->picked(), nullptr);
  EXPECT_EQ(cmd("scene"), "ok LP1_level-1");
  press("Space");
  press("Up");  // the cell above holds a tile: no slide
  EXPECT_EQ(first->transform.position(), firstAt);
  press("Left");
  EXPECT_NEAR(first->transform.position().x, firstAt.x - GameManagerBall::tileSize.x, 1e-3f) << "slid left";
  EXPECT_EQ(keys->picked(), nullptr);

  // The second move by the gamepad: the board claims it, so its d-pad and A play, not the UI focus.
  for (const char* k : {"Pad Right", "Pad Up", "Pad A", "Pad Down"}) press(k);
  EXPECT_TRUE(UIFocus::padClaimed());
  EXPECT_EQ(UIFocus::current(), nullptr);
  EXPECT_NEAR(second->transform.position().y, secondAt.y - GameManagerBall::tileSize.y, 1e-3f) << "slid down";
  for (int i = 0; i < 20 && !GameManagerBall::instance->goalAchieved; ++i) ok("seconds 0.5");
  EXPECT_TRUE(GameManagerBall::instance->goalAchieved) << "the path joins and the ball runs home";
}
}  // namespace
