// Counts in the progress store that a tampered file holds below zero: every screen that shows or
// spends them takes them as 0, and the file keeps them until the game itself sets the key.
#include <regex>

#include "core/GameEnums1.h"
#include "core/GameManager1.h"
#include "platform/clock.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "puzzle/GameManagerBall.h"
#include "support/game_fixture.h"

namespace {
// Adds a scan of the on-screen texts to the game fixture, so that the test below can apply one
// rule to many scenes.
class StoredCountsTest : public GameTest {
 protected:
  // Searches for a minus sign directly followed by a digit, anywhere in the string: "-5" fails,
  // and so would "1-2". Each offending Text is reported with its path, and the scan goes on to the
  // next one.
  void expectNoCountBelowZero(const std::string& scene) {
    static const std::regex negative("-[0-9]");
    for (Text* t : World::findObjectsOfType<Text>())
      EXPECT_FALSE(std::regex_search(t->text, negative)) << scene << ": " << t->gameObject()->path() << " shows '"
                                                         << t->text << "'";
  }
};

TEST_F(StoredCountsTest, CountsBelowZeroAreShownAndUsedAsZeroAndStayInTheFileUntilTheGameSetsThem) {
  startGame();
  ok("frames 1");
  const std::vector<std::string> counts = {"totalCoins",
                                           GameEnums1::TotalBar,
                                           GameEnums1::RewardDay,
                                           GameEnums1::RewardCount,
                                           GameEnums1::sTotalUnlockedLevels,
                                           "bonusLevelStatus",
                                           GameEnums1::ManageTrainTotalUnlockedLevels,
                                           "LevelsUnlocked",
                                           "levels",
                                           "Hints",
                                           "Rewards",
                                           "LP_level_pack_1completed",
                                           "LP_level_pack_1stars",
                                           "LP1_level-2stars"};
  for (const std::string& k : counts) Prefs::setInt(k, -5);
  // These two stay out of `counts` because they are set to 1, and the loop near the end expects -5
  // for each key in that list.
  Prefs::setInt("LP_level_pack_1", 1);
  Prefs::setInt("LP1_level-2", 1);
  Prefs::setInt("privacy", 1);
  // Today's reward is claimed: opening the menu moves no day on.
  Prefs::setString("PlayDate", Clock::format(Clock::now()));
  Prefs::setString(GameEnums1::ClaimDone, "yes");
  std::string dir = dataDir_;
  // The restart on the same directory makes the game meet the negative counts while it starts, as
  // it would with a file changed between two runs.
  App::shutdown();
  startGame("", dir);
  ok("frames 1");
  EXPECT_EQ(GameManager1::instance->totalCoins, 0);

  // Loading a scene by name passes neither mode nor pack, so these statics are set before the
  // loop.
  GameManagerBall::levelMode = "LP";
  GameManagerBall::currentPack = 1;
  for (const char* scene : {"Menu", "LevelSelection", "ManageTrainLevelSelection", "MainMenu", "HomeScene",
                            "SelectPackScene", "SelectLevel"}) {
    ok(std::string("load ") + scene);
    ok("seconds 0.5");
    expectNoCountBelowZero(scene);
  }
  GameManagerBall::currentLevel = 2;
  ok("load " + GameManagerBall::levelSceneName("LP", 1, 2));
  ok("seconds 1.2");
  EXPECT_EQ(cmd("get Hint-Button"), "ok active=1 text=Hint (0)");
  ok("press Hint-Button");
  // rfind from position 0 is a prefix test: the dialog must be active, whatever text follows.
  EXPECT_EQ(cmd("get EarnHintsDialog").rfind("ok active=1", 0), 0u) << "no hint to spend";

  // Has to run before changeCoins, which writes totalCoins and so ends the -5 under that key.
  for (const std::string& k : counts)
    EXPECT_EQ(cmd("pref get " + k), "ok int -5") << k << " is not written just for being read";
  // Adding to the stored -5 would give 495, so 500 shows that the sum began at 0.
  EXPECT_EQ(GameManager1::changeCoins(500), 500) << "a purchase or reward starts from 0";
  EXPECT_EQ(cmd("pref get totalCoins"), "ok int 500");
}
}  // namespace
