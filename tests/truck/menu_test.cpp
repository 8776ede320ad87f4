// The truck menu opens the levels the player has earned and starts the chosen one.
#include "platform/store.h"
#include "platform/ui.h"
#include "truck/Timer_Script.h"
#include "truck_fixture.h"

TEST_F(TruckTest, TheMenuOpensLevelsUpToOneBeyondTheLastCompleted) {
  struct Case {
    int stored, open;
  };
  // A stored -1 means the key is not written at all, and just level 1 is open. With 4 stored,
  // buttons 1 to 5 answer and 6 to 10 show their locks. With 10 stored there is no eleventh button
  // to open.
  for (Case c : {Case{-1, 1}, Case{4, 5}, Case{10, 10}}) {
    SCOPED_TRACE(c.stored);
    startGame("Consent");
    // Has to be stored before MainMenu loads, so that the menu finds it when it sets up its
    // buttons.
    if (c.stored >= 0) Prefs::setInt("levels", c.stored);
    ok("load MainMenu");
    ok("press selectionplay");
    EXPECT_TRUE(shows("levels_panel"));
    for (int i = 1; i <= 10; ++i) {
      GameObject* b = World::resolvePath("LevelButton" + std::to_string(i));
      EXPECT_EQ(b->getComponent<Button>()->interactable, i <= c.open) << i;
      EXPECT_EQ(shows("LevelButton" + std::to_string(i) + "/Lock"), i > c.open) << i;
    }
    TearDown();
  }
}

TEST_F(TruckTest, ALevelButtonStartsThatLevelInTheGameplayScene) {
  startGame("Consent");
  Prefs::setInt("levels", 5);
  ok("load MainMenu");
  ok("press selectionplay");
  // Level 4 lies below the newest open level, 6, so the scene must follow the button and not the
  // stored progress.
  ok("press LevelButton4");
  EXPECT_EQ(MM_Manager::lvlnumber, 4);
  ok("frames 2");
  EXPECT_EQ(World::activeSceneName(), "TruckLevel");
  EXPECT_TRUE(shows("levels/Level4"));
  EXPECT_FALSE(shows("levels/Level1"));
  EXPECT_TRUE(shows("levels_instruction/Ins4"));
  EXPECT_NEAR(World::findObjectOfType<Timer_Script>()->Count, 200, 0.1);
  Vec3 start = World::resolvePath("lvlpos/Start4")->transform.position();
  EXPECT_LT(glm::distance(World::resolvePath("trailor")->transform.position(), start), 0.01f);
}

TEST_F(TruckTest, BackLeadsThroughLoadingToTheModeSelection) {
  startGame("MainMenu");
  ok("key Escape down");
  ok("key Escape up");
  // Long enough for the loading screen to pass and the next scene to become active.
  ok("seconds 1.5");
  EXPECT_EQ(World::activeSceneName(), "ModeSelection");
}
