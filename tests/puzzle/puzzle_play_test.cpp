// The puzzle mode played headless through the console: screens, keys, moves, hints, bonus
// groups, sound, dialogs and autoplay through the real input path.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/GameEnums1.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "puzzle/Ball.h"
#include "puzzle/GameManagerBall.h"
#include "puzzle/PuzzleAutoplay.h"
#include "puzzle/PuzzleLevel.h"
#include "puzzle/PuzzleSolver.h"
#include "puzzle/SoundManagerBall.h"
#include "puzzle/Tile.h"
#include "support/game_fixture.h"

// Plays the puzzle scenes by console commands and pointer input, then compares the answers, the
// stored preferences and the live objects. A test first enters the mode, then chooses a level
// through GameManagerBall's static fields and loads its scene; cellPixel turns board cells into
// the window pixels that taps and drags need. GameManagerBall and SoundManagerBall outlive a scene
// change, so pointers to them stay usable across loads, and so does whatever state a load does not
// reset.
class PuzzlePlayTest : public GameTest {
 protected:
  void enterMode() {
    startGame("HomeScene");
    ok("frames 2");
  }
  // Opens a level as the level grid does.
  void openLevel(const std::string& mode, int pack, int level) {
    GameManagerBall::levelMode = mode;
    GameManagerBall::currentPack = pack;
    GameManagerBall::currentLevel = level;
    // These limits match the shipped packs: LP has four packs of 40 levels, RP two of 20. They
    // decide where a pack ends and whether there is a next one to open.
    GameManagerBall::currentMode_maxLevels = mode == "LP" ? 40 : 20;
    GameManagerBall::currentMode_maxPacks = mode == "LP" ? 4 : 2;
    ok("load " + GameManagerBall::levelSceneName(mode, pack, level));
    // Time for the tiles to finish popping in before input begins: one that shows after 0.6 s has
    // its full size by 1.0 s.
    ok("seconds 1.2");
  }
  // Window pixel (top left origin) of a board cell's centre.
  std::string cellPixel(int col, int row) {
    // Needs an open level, since the board's corner comes from the live controller.
    auto* gm = GameManagerBall::instance;
    // The corner is the top left one and rows count downwards, so y is subtracted: cell (2,1) has
    // its centre 2.5 to the right of the corner and 1.5 below it.
    Vec3 w(gm->boardInitX + col + 0.5f, gm->boardInitY - 0.5f - row, 0);
    Vec2 p = Camera::main()->worldToScreenPoint(w);
    // Screen points count y from the bottom, the console from the top: on a screen 720 high, 500
    // becomes 220.
    return std::to_string(p.x) + " " + std::to_string(float(Screen::height) - p.y);
  }
  // The name holds the cell the tile opened in, column first, and does not follow a move: Tile_1_1
  // keeps its name after sliding to (2,1). A cell that opened without a tile gives null.
  GameObject* tileAt(int col, int row) {
    return World::findIncludingInactive("Tile_" + std::to_string(col) + "_" + std::to_string(row));
  }
};

TEST_F(PuzzlePlayTest, AutoplayWinsLevelsOfEveryPackThroughTheInput) {
  enterMode();
  struct Case {
    const char* mode;
    int pack, level;
  } cases[] = {{"LP", 1, 1}, {"LP", 2, 17}, {"LP", 3, 30}, {"LP", 4, 40}, {"RP", 1, 8}, {"RP", 2, 20}};
  for (auto& c : cases) {
    openLevel(c.mode, c.pack, c.level);
    EXPECT_EQ(cmd("autoplay"), "ok complete stars=3") << c.mode << c.pack << " " << c.level;
    // The stars are stored under the scene's name with "stars" appended.
    std::string scene = GameManagerBall::levelSceneName(c.mode, c.pack, c.level);
    EXPECT_EQ(cmd("pref get " + scene + "stars"), "ok int 3");
    EXPECT_EQ(cmd("get LevelCompletedDialog"), "ok active=1");
  }
  // A bonus level is chosen by this counter instead of mode, pack and level, and its win opens a
  // dialog of its own.
  GameManagerBall::bonusLevelCount = 5;
  ok("load bonuslevel5");
  ok("seconds 1");
  EXPECT_EQ(cmd("autoplay"), "ok complete stars=3");
  EXPECT_EQ(cmd("get BonusLevelCompleteDialog"), "ok active=1");
  ok("load Menu");
  EXPECT_EQ(cmd("autoplay").rfind("error", 0), 0u) << "no puzzle level: autoplay is not answered here";
}

TEST_F(PuzzlePlayTest, FirstVisitDrawsPackOneOpenAndKeysGrowWithWins) {
  enterMode();
  ok("press LoadStandartModePacks");
  ok("frames 1");
  // 40 levels with three stars each make 120; the rotation pack further down has 20 levels and so
  // 60.
  EXPECT_EQ(cmd("get PackButton1/Unlocked/StarsCollectedText"), "ok active=1 text=0/120");
  EXPECT_EQ(cmd("get PackButton2/Locked"), "ok active=1");
  // A closed pack is written down as 0 when the screen is first drawn, which differs from a key
  // that is absent.
  EXPECT_EQ(cmd("pref get LP_level_pack_2"), "ok int 0");
  EXPECT_EQ(cmd("pref get LP_level_pack_1completed"), "ok int 0");
  ok("load HomeScene");
  ok("press LoadRotationModePacks");
  ok("frames 1");
  EXPECT_EQ(cmd("get PackButton1/Unlocked/StarsCollectedText"), "ok active=1 text=0/60");
  EXPECT_EQ(cmd("tree ButtonsPanel").find("PackButton3"), std::string::npos);

  ok("press PackButton1");
  ok("frames 1");
  EXPECT_EQ(cmd("scene"), "ok SelectLevel");
  EXPECT_EQ(cmd("pref get RP1_level-1"), "ok int 1");
  EXPECT_EQ(cmd("pref get RP1_level-2"), "ok int 0");
  EXPECT_EQ(cmd("get LevelButton2/LockImage"), "ok active=1");

  // Results: stars only grow, the pack total by the difference; the last level closes the pack.
  auto* gm = GameManagerBall::instance;
  ASSERT_TRUE(gm);
  GameManagerBall::levelMode = "LP";
  GameManagerBall::currentMode_maxLevels = 40;
  GameManagerBall::currentMode_maxPacks = 4;
  GameManagerBall::currentPack = 4;
  GameManagerBall::currentLevel = 40;
  ok("load LP4_level-40");
  struct Win {
    // For each win: the stars earned, the best result expected and the pack total expected. The
    // first win sets both to 2, the second with 1 star changes nothing, and the third raises the
    // best to 3 and the total by the difference of 1, giving 3 and not 5.
    int stars, best, total;
  } wins[] = {{2, 2, 2}, {1, 2, 2}, {3, 3, 3}};
  for (auto& w : wins) {
    gm->stars = w.stars;
    // Called directly, without a ball run, so that the star count can be chosen freely.
    gm->FinishLevel();
    EXPECT_EQ(Prefs::getInt("LP4_level-40stars"), w.best);
    EXPECT_EQ(Prefs::getInt("LP_level_pack_4stars"), w.total);
  }
  EXPECT_EQ(Prefs::getInt("LP_level_pack_4completed"), 1);
  EXPECT_FALSE(Prefs::hasKey("LP_level_pack_5")) << "there is no fifth pack";
  // The scene is still LP4_level-40. The result is filed by the static pack and level, so level 8
  // of pack 1 is the one that opens, even though the win brought no stars.
  GameManagerBall::currentPack = 1;
  GameManagerBall::currentLevel = 7;
  gm->stars = 0;
  gm->FinishLevel();
  EXPECT_EQ(Prefs::getInt("LP1_level-8"), 1);
}

namespace {
// Relative luminance of a button's face: what a player who cannot tell hues apart still sees.
float luminance(const Color& c) {
  // Turns an sRGB channel into linear light: a straight line for the darkest values and a power
  // curve above 0.04045, where 1 stays 1.
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  // The weights add up to 1, so white gives 1 and black 0. Alpha is left out; a caller comparing
  // faded buttons multiplies it in.
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
}  // namespace

TEST_F(PuzzlePlayTest, TheLevelGridTellsLockedOpenAndSolvedLevelsApartByLightness) {
  enterMode();
  // Solved by its stars (1), or with none by the level it opened (2) or by its pack's end (20);
  // open and not yet solved (3); locked (4).
  Prefs::setInt("RP1_level-1", 1);
  // The preferences are written before the grid is opened, because the grid takes the look of its
  // buttons from them.
  Prefs::setInt("RP1_level-1stars", 2);
  // Level 4 stays closed and level 3 has no stars, so nothing marks level 3 as solved, while the
  // opened level 3 marks level 2.
  for (int level : {2, 3, 19, 20}) Prefs::setInt("RP1_level-" + std::to_string(level), 1);
  Prefs::setInt("RP_level_pack_1", 1);
  Prefs::setInt("RP_level_pack_1completed", 1);
  ok("press LoadRotationModePacks");
  ok("frames 1");
  ok("press PackButton1");
  ok("frames 1");
  ASSERT_EQ(cmd("scene"), "ok SelectLevel");
  auto face = [&](int level) { return World::find("LevelButton" + std::to_string(level))->getComponent<Image>()->color; };
  auto number = [&](int level) {
    // The number is the first text below the button, and its alpha is what fading changes.
    return World::find("LevelButton" + std::to_string(level))->getComponentInChildren<Text>()->color.a;
  };
  for (int solved : {1, 2, 19, 20}) {
    SCOPED_TRACE("level " + std::to_string(solved));
    EXPECT_EQ(face(solved), face(1)) << "every solved level looks the same";
    // A ratio is asked for rather than a mere difference, so that the step stays visible without
    // any help from hue.
    EXPECT_GT(luminance(face(3)), 1.5f * luminance(face(solved))) << "an open level is clearly lighter";
  }
  // Both sides are weighted with their alpha, since a locked button may be dim through
  // transparency as well as through colour.
  EXPECT_GT(luminance(face(1)) * face(1).a, 2.f * luminance(face(4)) * face(4).a) << "a locked level is the dimmest";
  EXPECT_LT(number(4), 0.6f) << "its number is faded";
  EXPECT_EQ(number(3), 1.f);
  EXPECT_EQ(cmd("get LevelButton4/LockImage"), "ok active=1");
  EXPECT_EQ(cmd("get LevelButton3/LockImage"), "ok active=0");
}

TEST_F(PuzzlePlayTest, DragsMoveATileOnlyToAFreeDirectNeighbour) {
  enterMode();
  openLevel("LP", 1, 1);  // LP1_level-1 opens with free cells at (2,0) and (2,1)
  GameObject* left = tileAt(1, 1);
  ASSERT_TRUE(left);
  Vec3 start = left->transform.position();
  // The target cell is free, so the diagonal direction alone has to stop this move.
  ok("drag " + cellPixel(1, 1) + " " + cellPixel(2, 0) + " 0.2");  // diagonal
  ok("frames 10");
  EXPECT_EQ(left->transform.position(), start);
  // Cell (2,1) is free too, but the tile in (1,1) lies between. Both the stored column and the
  // position are checked, as they could drift apart.
  ok("drag " + cellPixel(0, 1) + " " + cellPixel(2, 1) + " 0.3");  // two cells away, across a tile
  ok("frames 10");
  EXPECT_EQ(cmd("get Tile_0_1 Tile.column"), "ok 0");
  EXPECT_NEAR(tileAt(0, 1)->transform.position().x, GameManagerBall::instance->boardInitX + 0.5f, 1e-4);
  GameObject* above = tileAt(1, 0);
  Vec3 aboveStart = above->transform.position();
  ok("drag " + cellPixel(1, 0) + " " + cellPixel(1, 1) + " 0.2");  // onto an occupied cell
  ok("frames 10");
  EXPECT_EQ(above->transform.position(), aboveStart);
  // The same tile that refused the diagonal now moves one column to the right, which leaves (1,1)
  // free for the next part.
  ok("drag " + cellPixel(1, 1) + " " + cellPixel(2, 1) + " 0.2");  // a free direct neighbour
  ok("frames 10");
  EXPECT_NEAR(left->transform.position().x, start.x + 1, 1e-4);
  EXPECT_EQ(GameManagerBall::instance->boardState, 0);

  // A fixed tile stays but the move sound and the path check still follow.
  SoundManagerBall* s = SoundManagerBall::instance;
  ASSERT_TRUE(s && s->moveTileSound);
  // The start time of the sound is kept, because a later one proves a new playback even if the
  // sound has already ended again.
  double before = s->moveTileSound->startedAt;
  // The tile now lies in (2,1) but is still addressed by its opening name. Its way back to (1,1)
  // is free, so only the flag can hold it.
  ok("set Tile_1_1 Tile.isFixed true");
  ok("drag " + cellPixel(2, 1) + " " + cellPixel(1, 1) + " 0.2");
  ok("frames 5");
  EXPECT_NEAR(left->transform.position().x, start.x + 1, 1e-4) << "a fixed tile stays";
  EXPECT_GT(s->moveTileSound->startedAt, before) << "the attempt still sounds";
}

TEST_F(PuzzlePlayTest, TapsTurnRotatableTilesByExactQuarterTurnsOneAtATime) {
  enterMode();
  openLevel("RP", 1, 1);
  Tile* turner = nullptr;
  // The last rotatable tile found is used; which one it is does not matter to the checks.
  for (GameObject* o : World::findAllWithTag("Tile"))
    if (Tile* t = o->getComponent<Tile>(); t && t->isRotatable) turner = t;
  ASSERT_TRUE(turner);
  float z0 = turner->transform().localEulerAngles().z;
  Vec3 p = turner->transform().position();
  auto* gm = GameManagerBall::instance;
  // The reverse of cellPixel: a centre 2.5 to the right of the corner and 1.5 below it gives
  // column 2 and row 1 after rounding down.
  std::string at = cellPixel(int(std::floor(p.x - gm->boardInitX)), int(std::floor(gm->boardInitY - p.y)));
  ok("tap " + at);
  ok("tap " + at);  // lands while the first turn runs or just after; never more than one turn at once
  ok("frames 20");
  // A turn lowers the angle, and adding 720 keeps the remainder positive: from 0 to 270 gives -270
  // + 720 = 450, hence a turn of 90.
  float turned = std::fmod(z0 - turner->transform().localEulerAngles().z + 720.f, 360.f);
  // One quarter if the second tap fell into the running turn, two if it came after it. Anything
  // between would mean that a turn was cut short or that two were mixed.
  EXPECT_TRUE(std::fabs(turned - 90) < 0.01f || std::fabs(turned - 180) < 0.01f) << turned;
  EXPECT_FALSE(turner->rotating);
}

TEST_F(PuzzlePlayTest, HintsCostOneEachAndAnEmptyStockOpensTheEarnDialog) {
  enterMode();
  openLevel("LP", 1, 2);
  EXPECT_EQ(cmd("get Hint-Button"), "ok active=1 text=Hint (20)");
  // The stock is set to a single hint and the level opened again, so the first press uses it up
  // and the second meets an empty stock.
  ok("pref set Hints int 1");
  openLevel("LP", 1, 2);
  ok("press Hint-Button");
  EXPECT_EQ(cmd("get Hint-Button"), "ok active=1 text=Hint (0)");
  EXPECT_EQ(cmd("pref get Hints"), "ok int 0");
  ok("seconds 2");
  // The hint shows the tile to move first, then the trail, in one strong colour over the stars.
  EXPECT_EQ(cmd("get FirstMove SpriteRenderer.color"), cmd("get HintMarker1 SpriteRenderer.color"));
  // The console prints single precision values at double length, so 0.42 reads as
  // 0.41999998688697815. The text has to match to the last digit.
  EXPECT_EQ(cmd("get HintMarker1 SpriteRenderer.color"), "ok [1.0,0.41999998688697815,0.10000000149011612,0.949999988079071]");
  ok("press Hint-Button");
  EXPECT_EQ(cmd("get EarnHintsDialog").rfind("ok active=1", 0), 0u);
  // The refused hint must not push the stock below zero.
  EXPECT_EQ(cmd("pref get Hints"), "ok int 0");
  // Makes the game believe it is offline, so the rewarded video ends in the error dialog. The
  // setting is cleared again below.
  Settings::set("network_reachable", "no");
  ok("press ShowRewardedVideo");
  EXPECT_EQ(cmd("get InternetErrorDialog").rfind("ok active=1", 0), 0u);
  ok("press CancelDialog");
  EXPECT_EQ(cmd("get GenericDialog"), "ok active=0");
  Settings::set("network_reachable", "");
  openLevel("LP", 1, 2);
  EXPECT_EQ(cmd("get Hint-Button"), "ok active=1 text=Hint (0)") << "spent hints stay spent";
}

TEST_F(PuzzlePlayTest, CompletionDialogOpensOnlyAfterTheBallHasRestedForOnePointTwoSeconds) {
  enterMode();
  openLevel("LP", 1, 3);
  auto* gm = GameManagerBall::instance;
  // Autoplay needs two things from its host: a way to step frames and a way to send a console
  // command. Handing them over here runs it without the console's own autoplay command.
  PuzzleAutoplay::Driver d{[this](int n) { console_.stepFrames(n); }, [this](const std::string& l) { return cmd(l); }};
  // Play the moves, then watch the arrival.
  PuzzleBoard b;
  // The board is read from the live scene before any move, so this checks the level as it was
  // really set up.
  ASSERT_TRUE(PuzzleAutoplay::readBoard(b));
  EXPECT_FALSE(b.solved()) << "no level opens joined";
  ASSERT_EQ(PuzzleAutoplay::run(d), "ok complete stars=3");
  EXPECT_TRUE(gm->goalAchieved);
  // Stars fill one by one, half a second apart, the first half a second after the dialog opens.
  ok("seconds 0.4");  // autoplay answers 0.2 s after the dialog opened
  // 0.2 s and 0.4 s make 0.6 s since the dialog opened: the first star fills at 0.5 s, the second
  // not before 1.0 s.
  EXPECT_EQ(cmd("get LevelCompletedDialog/Panel/Star1 Image.sprite"), "ok star");
  EXPECT_EQ(cmd("get LevelCompletedDialog/Panel/Star2 Image.sprite"), "ok star_empty");
  // Now 1.7 s have passed, beyond the third star's 1.5 s.
  ok("seconds 1.1");
  EXPECT_EQ(cmd("get LevelCompletedDialog/Panel/Star3 Image.sprite"), "ok star");
  ok("call LevelCompletedDialog LevelCompletedDialog.Reset");
  // After the reset the stars are shown again with a count of zero, and the wait covers the time
  // in which three of them would have filled.
  ok("call LevelCompletedDialog LevelCompletedDialog.ShowStars 0");
  ok("seconds 1.5");
  EXPECT_EQ(cmd("get LevelCompletedDialog/Panel/Star1 Image.sprite"), "ok star_empty") << "no stars, nothing fills";
  ok("load LP1_level-3");
  ok("seconds 1.2");
  // The same controller object serves the next level, so loading must clear what the last win left
  // in it.
  EXPECT_EQ(gm->stars, 0) << "a new level starts with no stars";
  EXPECT_FALSE(gm->goalAchieved);
}

TEST_F(PuzzlePlayTest, BonusGroupsReturnToTheDrivingLevelOrTheLevelSelection) {
  enterMode();
  // Names the driving level that a finished bonus group goes back to.
  GameEnums1::iCurrentLevel = 13;
  struct Step {
    int from;
    // Inside a group the next bonus level follows: 1 leads to 2 and 3 to 4. Levels 2, 5 and 11
    // each end a group and lead to the driving level, while 12, the last of all, leads to the
    // level selection.
    const char* to;
  } steps[] = {{1, "bonuslevel2"}, {2, "Level13"},  {3, "bonuslevel4"},
               {5, "Level13"},     {11, "Level13"}, {12, "LevelSelection"}};
  for (auto& s : steps) {
    GameManagerBall::bonusLevelCount = s.from;
    ok("load bonuslevel" + std::to_string(s.from));
    ok("frames 2");
    // Called directly, so that each step is checked without having to win the level first.
    GameManagerBall::instance->playNextBonusLevel();
    ok("frames 2");
    EXPECT_EQ(cmd("scene"), std::string("ok ") + s.to) << "after bonus " << s.from;
  }
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Landscape);
  GameManagerBall::bonusLevelCount = 9;
  ok("load bonuslevel9");
  ok("frames 1");
  // From a bonus level the mode's buttons lead back to the driving game: home means the main menu,
  // and the level selection means the current driving level.
  ok("press LoadHomeScene");
  EXPECT_EQ(cmd("scene"), "ok Menu");
  ok("load bonuslevel9");
  ok("frames 1");
  ok("press LoadSelectLevelScene");
  EXPECT_EQ(cmd("scene"), "ok Level13");

  // A bonus result goes into no pack.
  GameManagerBall::levelMode = "LP";
  // These fields point at a pack level on purpose. If the bonus win were filed by them, stars for
  // level 5 and an opened level 6 would appear in LP2.
  GameManagerBall::currentPack = 2;
  GameManagerBall::currentLevel = 5;
  ok("load bonuslevel1");
  ok("seconds 1");
  EXPECT_EQ(cmd("autoplay"), "ok complete stars=3");
  EXPECT_EQ(cmd("pref get LP2_level-5stars"), "ok absent");
  EXPECT_EQ(cmd("pref get LP2_level-6"), "ok absent");
}

TEST_F(PuzzlePlayTest, SoundButtonSwitchesMusicAndEffectsAndRemembersIt) {
  enterMode();
  EXPECT_EQ(cmd("pref get SoundSettings"), "ok int 1");
  SoundManagerBall* s = SoundManagerBall::instance;
  ASSERT_TRUE(s && s->music);
  EXPECT_TRUE(s->music->isPlaying());
  ok("press SoundButton");
  EXPECT_EQ(cmd("pref get SoundSettings"), "ok int 0");
  EXPECT_FALSE(s->music->isPlaying());
  EXPECT_EQ(cmd("get SoundButton/Icon Image.sprite"), "ok icon_sound_off");
  // Stopped first, so that a sound still playing from before cannot hide the result of the next
  // call.
  s->moveTileSound->stop();
  s->PlaySound(s->moveTileSound);
  EXPECT_FALSE(s->moveTileSound->isPlaying()) << "effects are silent too";
  ok("press SoundButton");
  EXPECT_TRUE(s->music->isPlaying());
  EXPECT_EQ(cmd("get SoundButton/Icon Image.sprite"), "ok icon_sound_on");
}

TEST_F(PuzzlePlayTest, BackKeyOnHomeOpensTheExitDialogAndShareCopiesTheText) {
  std::string shared;
  // Catches the text instead of touching the real clipboard; the hook refers to a local string and
  // is removed once the sharing is done.
  SystemServices::setClipboard([&](const std::string& t) {
    shared = t;
    return true;
  });
  enterMode();
  ok("key Escape down");
  ok("key Escape up");
  EXPECT_EQ(cmd("get ExitDialog").rfind("ok active=1", 0), 0u);
  EXPECT_EQ(cmd("get EarnHintsDialog").rfind("ok active=0", 0), 0u);
  ok("press CancelDialog");
  ok("press ShareIt");
  SystemServices::setClipboard(nullptr);
  EXPECT_EQ(shared.rfind("I play this new cool puzzle game - https://", 0), 0u) << shared;
  EXPECT_NE(shared.find("id=org.railhaul.game"), std::string::npos);
  // The answer begins with "ok active=1 text=", which is 17 characters long, so the notice itself
  // must start with this word.
  EXPECT_EQ(cmd("get ShareNotice/Text").find("Copied"), 17u) << cmd("get ShareNotice/Text");
  std::string opened;
  SystemServices::setOpener([&](const std::string& u) {
    opened = u;
    return true;
  });
  ok("press RateUs");
  SystemServices::setOpener(nullptr);
  EXPECT_EQ(opened, Settings::get("store_url") + "?id=org.railhaul.game");
}

// Escape steps back one screen at a time, and a dialog that is up takes it before its screen.
TEST_F(PuzzlePlayTest, TheBackKeyClosesTheDialogFirstThenStepsBackOneScreen) {
  enterMode();
  // Press and release make one step back, and the half second lets a dialog close or a scene
  // change finish before the next check.
  auto back = [this] {
    ok("key Escape down");
    ok("key Escape up");
    ok("seconds 0.5");
  };
  // Only the start of the answer is compared, since text may follow it for some objects.
  auto active = [this](const std::string& path) { return cmd("get " + path).rfind("ok active=1", 0) == 0; };
  back();
  EXPECT_TRUE(active("ExitDialog"));
  back();
  EXPECT_FALSE(active("GenericDialog")) << "the back key cancels the exit question";
  back();
  EXPECT_TRUE(active("ExitDialog")) << "and asks it again";
  ok("press CancelDialog");

  // With no hints left, the hint button opens a dialog over the level, which gives the back key
  // something to close first.
  ok("pref set Hints int 0");
  openLevel("LP", 1, 2);
  ok("press Hint-Button");
  ASSERT_TRUE(active("EarnHintsDialog"));
  back();
  EXPECT_FALSE(active("GenericDialog"));
  EXPECT_EQ(cmd("scene"), "ok LP1_level-2") << "closing the dialog does not also leave the level";
  // The level itself was left standing by the previous press, so three more presses walk up
  // through grid, packs and home.
  for (const char* screen : {"SelectLevel", "SelectPackScene", "HomeScene"}) {
    back();
    EXPECT_EQ(cmd("scene"), std::string("ok ") + screen);
  }
  EXPECT_FALSE(active("GenericDialog")) << "arriving home by the back key does not ask to leave";

  struct Case {
    const char* level;
    const char* after;
  };
  // A pack level goes back to its grid, a bonus level to the main menu. Each is tried twice: with
  // the completion dialog up, and again from the untouched board.
  for (const Case& c : {Case{"LP1_level-1", "SelectLevel"}, Case{"bonuslevel1", "Menu"}}) {
    SCOPED_TRACE(c.level);
    ok(std::string("load ") + c.level);
    ok("seconds 1.2");
    ASSERT_EQ(cmd("autoplay").rfind("ok complete", 0), 0u);
    back();
    EXPECT_EQ(cmd("scene"), std::string("ok ") + c.after) << "from the completion dialog";
    ok(std::string("load ") + c.level);
    ok("seconds 1.2");
    back();
    EXPECT_EQ(cmd("scene"), std::string("ok ") + c.after) << "from the board";
  }
}

TEST_F(PuzzlePlayTest, ABonusGroupFromTheLevelSelectionIsPlayedAndReturnsToDriving) {
  startGame("LevelSelection");
  ok("frames 2");
  // The selection screen is loaded again after the change, so that its bonus buttons are set up
  // from the new value.
  ok("pref set bonusLevelStatus int 2");
  ok("load LevelSelection");
  ok("frames 2");
  ok("press BonusButton2");
  ok("frames 2");
  ASSERT_EQ(cmd("scene"), "ok bonuslevel3");
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
  // The button opens the group at level 3, so two more bonus levels follow before the driving
  // level comes.
  const char* next[] = {"bonuslevel4", "bonuslevel5", "Level7"};
  for (const char* n : next) {
    ok("seconds 1");
    EXPECT_EQ(cmd("autoplay"), "ok complete stars=3") << cmd("scene");
    // The dialog's own button is pressed here, where the test of the groups calls the method
    // behind it directly.
    ok("press playNextBonusLevel");
    ok("frames 2");
    EXPECT_EQ(cmd("scene"), std::string("ok ") + n);
  }
  EXPECT_EQ(Screen::orientation(), ScreenOrientation::Landscape);
  ok("load LevelSelection");
  ok("frames 2");
  // As with the bonus buttons, the screen must be loaded anew before the entry to the puzzle mode
  // can be used.
  ok("pref set UnblockMode int 1");
  ok("load LevelSelection");
  ok("frames 2");
  ok("press GoMiniGameMode");
  ok("frames 2");
  EXPECT_EQ(cmd("scene"), "ok HomeScene");
  ok("press BackToModeselection");
  ok("frames 2");
  EXPECT_EQ(cmd("scene"), "ok LevelSelection");
  // The sound manager is still there on the driving game's screens, so its music has to be stopped
  // explicitly.
  EXPECT_FALSE(SoundManagerBall::instance->music->isPlaying()) << "the mode's music stays behind";
}

TEST_F(PuzzlePlayTest, TilesPopInThenTilesOffThePathFallAwayAfterTheGoal) {
  enterMode();
  GameManagerBall::currentPack = 1;
  GameManagerBall::currentLevel = 1;
  ok("load LP1_level-1");
  GameObject* t = tileAt(0, 0);
  ASSERT_TRUE(t);
  // Tiles start at a tenth of their size as soon as the scene is loaded.
  EXPECT_FLOAT_EQ(t->transform.localScale().x, 0.1f);
  // Replaces the tile's own delay with a known one, so the following times can be exact.
  ok("set Tile_0_0 Tile.randomTime 0.6");
  ok("seconds 0.58");
  // At 0.58 s the delay of 0.6 s is not over and the tile is fully transparent; at 0.63 s it is
  // opaque.
  EXPECT_EQ(cmd("get Tile_0_0 SpriteRenderer.color"), "ok [0.0,0.0,0.0,0.0]");
  ok("seconds 0.05");
  EXPECT_EQ(cmd("get Tile_0_0 SpriteRenderer.color"), "ok [1.0,1.0,1.0,1.0]");
  ok("seconds 0.12");
  // 0.75 s after loading, the tile is visible but still growing; at 1.0 s it has its full size.
  EXPECT_LT(t->transform.localScale().x, 1.f);
  ok("seconds 0.25");
  EXPECT_FLOAT_EQ(t->transform.localScale().x, 1.f) << "full size about 0.3 s after it shows";
  // The first level's help: a hand 1 s in, gone once the tile reaches its mark.
  ok("seconds 0.1");
  EXPECT_EQ(cmd("get HelpHand1"), "ok active=1");

  GameObject* start = GameManagerBall::instance->startTile;
  // Kept to show later that the start tile, which lies on the path, did not fall with the others.
  Vec3 startPos = start->transform.position();
  EXPECT_EQ(cmd("autoplay"), "ok complete stars=3");
  EXPECT_EQ(cmd("get HelpHand1"), "ok active=0");
  EXPECT_EQ(cmd("get HelpManagerMiniGame HelpManagerMiniGame.current_stepcount"), "ok 1");
  ok("seconds 4");
  // Reaching exactly -20 and having no body any more means that the fall is over and the tile has
  // been put to rest.
  EXPECT_FLOAT_EQ(t->transform.position().y, -20.f) << "Tile_0_0 is off the path";
  EXPECT_EQ(cmd("get Tile_0_0 Tile.rb"), "ok null");
  EXPECT_EQ(start->transform.position(), startPos);
  EXPECT_TRUE(start->getComponent<Tile>()->rb) << "the start keeps its body";
}

TEST_F(PuzzlePlayTest, EveryThirdWinIsFollowedTwoSecondsLaterByAnInterstitial) {
  enterMode();
  Ads::init("85460dcd");
  // The count is shared by the whole process, so it is compared with its value at the start and
  // not with zero.
  int before = Ads::shownCount(AdKind::Interstitial);
  for (int level = 1; level <= 3; ++level) {
    openLevel("LP", 1, level);
    ASSERT_EQ(cmd("autoplay"), "ok complete stars=3");
    if (level < 3) {
      // The dialog opens 1.2 s after the win and autoplay answers 0.2 s later, so this makes 2.4
      // s. An advert wrongly due after the first or second win would have shown by now.
      ok("seconds 1");
      EXPECT_EQ(Ads::shownCount(AdKind::Interstitial), before) << "after win " << level;
    }
  }
  ok("seconds 0.4");  // 1.8 s after the third win
  EXPECT_EQ(Ads::shownCount(AdKind::Interstitial), before);
  // 2.2 s after the third win, just past the two seconds.
  ok("seconds 0.4");
  EXPECT_EQ(Ads::shownCount(AdKind::Interstitial), before + 1);
}

// The interstitial due two seconds after a third win belongs to the screen of that win: a
// player who leaves it sooner (Continue to the driving level, home, or the level again) does
// not get it over the next screen.
TEST_F(PuzzlePlayTest, AnInterstitialDueAfterAWinIsDroppedWhenThePlayerLeavesItsScreenFirst) {
  enterMode();
  Ads::init("85460dcd");
  GameEnums1::iCurrentLevel = 13;
  struct Case {
    const char* button;
    const char* lands;
  } cases[] = {{"playNextBonusLevel", "Level13"}, {"LoadHomeScene", "Menu"}, {"RestartLevelW", "bonuslevel2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Level 2 ends its group, so continuing from it leads to the driving level set above.
    GameManagerBall::bonusLevelCount = 2;
    ok("load bonuslevel2");
    ok("seconds 1");
    GameManagerBall::instance->adcount = 2;  // this win is the third
    ASSERT_EQ(cmd("autoplay"), "ok complete stars=3");
    // An advert is made ready on purpose: if none shows later, it is because it was dropped and
    // not because there was none to show.
    Ads::loadInterstitial();
    int before = Ads::shownCount(AdKind::Interstitial);
    ok("seconds 0.3");  // the dialog came 1.2 s after the win: 1.5 s of the 2 have passed
    ok("press " + std::string(c.button));
    ok("frames 2");
    ASSERT_EQ(cmd("scene"), std::string("ok ") + c.lands);
    // Long past the moment at which the advert was due.
    ok("seconds 3");
    EXPECT_EQ(Ads::shownCount(AdKind::Interstitial), before);
    EXPECT_TRUE(Ads::isInterstitialReady()) << "the loaded advert is kept for a later turn";
  }
}

TEST_F(PuzzlePlayTest, TheDialogWaitsOnePointTwoSecondsAndTapsDuringTheRunAreIgnored) {
  enterMode();
  openLevel("RP", 1, 5);
  PuzzleBoard b;
  ASSERT_TRUE(PuzzleAutoplay::readBoard(b));
  PuzzleSolution s = PuzzleSolver::solve(b, true);
  ASSERT_TRUE(s.solved);
  auto* gm = GameManagerBall::instance;
  // The solver's steps are played one by one instead of through autoplay, because autoplay returns
  // only after the dialog has opened and the time before it is what matters here.
  for (size_t i = 0; i < s.steps.size(); ++i) {
    const PuzzleMove& m = s.steps[i];
    // A turn is a tap on its cell; other moves are a drag from the cell to the one the move ends
    // in.
    if (m.kind == MoveKind::Turn)
      ok("tap " + cellPixel(m.cell.col, m.cell.row));
    else
      ok("drag " + cellPixel(m.cell.col, m.cell.row) + " " + cellPixel(moveTarget(m).col, moveTarget(m).row) + " 0.2");
    // Waits frame by frame until the board takes input again, for at most 60 frames, since a move
    // sent while it is busy could get lost.
    for (int k = 0; k < 60 && gm->busy(); ++k) ok("frames 1");
  }
  ASSERT_TRUE(gm->ballScript->move) << "the last move joined the path";
  // A tap on a rotatable tile while the ball runs turns nothing.
  for (GameObject* o : gm->tiles)
    if (Tile* t = o->getComponent<Tile>(); t && t->isRotatable) {
      // The tile may have moved since the level opened, so its cell is worked out from where it
      // lies now.
      Vec3 p = o->transform.position();
      ok("tap " + cellPixel(int(std::floor(p.x - gm->boardInitX)), int(std::floor(gm->boardInitY - p.y))));
      EXPECT_FALSE(t->rotating);
      break;
    }
  // Single frames fix the moment of arrival to within one frame, which the checks around 1.2 s
  // depend on. The limit of 1200 frames ends the loop if the ball does not arrive.
  for (int k = 0; k < 60 * 20 && !gm->goalAchieved; ++k) ok("frames 1");
  ASSERT_TRUE(gm->goalAchieved);
  EXPECT_EQ(cmd("get LevelCompletedDialog").rfind("ok active=0", 0), 0u);
  // 1.1 s and then 1.25 s after the arrival enclose the 1.2 s from both sides.
  ok("seconds 1.1");
  EXPECT_EQ(cmd("get LevelCompletedDialog").rfind("ok active=0", 0), 0u) << "not before 1.2 s";
  ok("seconds 0.15");
  EXPECT_EQ(cmd("get LevelCompletedDialog").rfind("ok active=1", 0), 0u);
}

// The rules the solver proves are the rules the game plays: every shipped level, opened as a scene
// and played through the input, ends with its three stars.
TEST_F(PuzzlePlayTest, EveryShippedLevelIsWonInTheGameWithItsThreeStars) {
  enterMode();
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(std::string(RAILHAUL_SOURCE_DIR) + "/assets/puzzle"))
    if (e.path().extension() == ".txt") names.push_back(e.path().stem().string());
  // The directory gives its files in no fixed order. Sorting makes an index stand for the same
  // level in each run.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 212u);
  // The sweep decides which indices are played, so the wins are compared with its size and not
  // with 212.
  const std::vector<int> played = levelSweep(0, int(names.size()) - 1, 24);
  int won = 0;
  for (int i : played) {
    const std::string& name = names[size_t(i)];
    ok("load " + name);
    // Time for the tiles to appear before autoplay reads the board and starts moving them.
    ok("seconds 1");
    std::string r = cmd("autoplay");
    EXPECT_EQ(r, "ok complete stars=3") << name;
    won += r == "ok complete stars=3";
  }
  EXPECT_EQ(won, int(played.size()));
}

TEST_F(PuzzlePlayTest, ConnectionPointsFollowTheTrackEndsThatMeet) {
  enterMode();
  openLevel("LP", 1, 1);  // row 0: IEW, LSW, free, ...: the straight's east end meets the curve's west end
  EXPECT_EQ(cmd("get Tile_0_0/connection_point_1 ConnectionPoint.connectedTile"), "ok Tiles/Tile_1_0");
  EXPECT_EQ(cmd("get Tile_0_0 Tile.p1Connected"), "ok true");
  EXPECT_EQ(cmd("get Tile_0_0 Tile.p2Connected"), "ok false") << "its west end is at the board's edge";
  EXPECT_EQ(cmd("get Tile_1_0 Tile.p1Connected"), "ok false") << "the curve's south end meets a straight across";
  EXPECT_EQ(cmd("get Tile_1_0 Tile.p2Connected"), "ok true");
  // The curve slides away to the right and leaves a gap beside the straight. The link has to be
  // cleared on both tiles, or a path could count as joined across an empty cell.
  ok("drag " + cellPixel(1, 0) + " " + cellPixel(2, 0) + " 0.2");
  ok("frames 5");
  EXPECT_EQ(cmd("get Tile_0_0 Tile.p1Connected"), "ok false");
  EXPECT_EQ(cmd("get Tile_0_0/connection_point_1 ConnectionPoint.connectedTile"), "ok null");
  EXPECT_EQ(cmd("get Tile_1_0 Tile.p2Connected"), "ok false");
}

TEST_F(PuzzlePlayTest, ALevelOpenedByNameTakesItsModePackAndLevelFromTheName) {
  enterMode();
  // Set to a different level on purpose: with these values left in place, the win would be
  // credited to LP1.
  GameManagerBall::levelMode = "LP";
  GameManagerBall::currentPack = 1;
  GameManagerBall::currentLevel = 1;
  ok("load RP2_level-5");
  ok("seconds 1.2");
  EXPECT_EQ(cmd("get LevelPackText"), "ok active=1 text=Level Pack 2");
  EXPECT_EQ(cmd("get LevelText"), "ok active=1 text=Level 5");
  EXPECT_EQ(cmd("autoplay"), "ok complete stars=3");
  EXPECT_EQ(cmd("pref get RP2_level-5stars"), "ok int 3");
  // The win also opens the level after the one in the name.
  EXPECT_EQ(cmd("pref get RP2_level-6"), "ok int 1");
  EXPECT_EQ(cmd("pref get LP1_level-1stars"), "ok absent") << "the level played last is not credited";
}

TEST_F(PuzzlePlayTest, ABonusGroupAfterTheLastDrivingLevelReturnsToTheFirst) {
  enterMode();
  // One past the last driving level, for which there is no scene to load, so the way back has to
  // start over at the first.
  GameEnums1::iCurrentLevel = GameEnums1::iTotalLevels + 1;  // level 16 was just completed
  GameManagerBall::bonusLevelCount = 2;
  ok("load bonuslevel2");
  ok("frames 2");
  GameManagerBall::instance->playNextBonusLevel();
  ok("frames 2");
  EXPECT_EQ(cmd("scene"), "ok Level1");
}

TEST_F(PuzzlePlayTest, BlocksThatSlideLookUnlikeFixedOnes) {
  // The first shipped level with a block that slides.
  std::string name;
  for (auto& e : std::filesystem::directory_iterator(std::string(RAILHAUL_SOURCE_DIR) + "/assets/puzzle")) {
    PuzzleLevel l;
    std::string err;
    // Skips other files and levels that do not load; the board is looked at only after a
    // successful load.
    if (e.path().extension() != ".txt" || !PuzzleLevel::load(e.path().string(), l, err)) continue;
    // The search ends with the row in which a sliding block was found, and the directory loop ends
    // right after it.
    for (int r = 0; r < l.board.rows() && name.empty(); ++r)
      for (int c = 0; c < l.board.cols(); ++c)
        if (l.board.at({c, r}).kind == TileKind::Solid && !l.board.at({c, r}).fixed) name = l.name;
    if (!name.empty()) break;
  }
  ASSERT_FALSE(name.empty());
  enterMode();
  ok("load " + name);
  int sliding = 0;
  for (Tile* t : World::findObjectsOfType<Tile>()) {
    bool bolted = false, grips = false;
    // The marks are child objects known by how their names begin: bolts for a fixed tile, grips
    // for a solid one that slides.
    for (GameObject* ch : t->gameObject()->children()) {
      bolted |= ch->name.rfind("Bolt", 0) == 0;
      grips |= ch->name.rfind("Grip", 0) == 0;
    }
    // Compared as equal, so the check works both ways: a fixed tile without bolts fails, and so
    // does a movable one that has them.
    EXPECT_EQ(bolted, t->isFixed) << name << " " << t->gameObject()->name;
    EXPECT_EQ(grips, t->isSolid && !t->isFixed) << name << " " << t->gameObject()->name;
    sliding += t->isSolid && !t->isFixed;
  }
  // Without a sliding block in the scene, the comparison of the grips would have shown little.
  EXPECT_GT(sliding, 0);
}

TEST_F(PuzzlePlayTest, OneControllerLivesAndTheMusicStopsWhenABonusGroupHandsOverToTheTrain) {
  startGame("Level4");
  GameEnums1::iCurrentLevel = 4;
  ok("frames 1");
  // Set before the call, which is expected to lead into the first bonus group.
  Prefs::setInt("bonusLevelStatus", 1);
  ok("call TrainController TrainController.playBonusLevel");
  ok("frames 2");
  ASSERT_EQ(cmd("scene"), "ok bonuslevel1");
  // A second puzzle scene in a row, where an extra controller would show up if it did not remove
  // itself.
  ok("load bonuslevel2");
  ok("frames 2");
  int controllers = 0, named = 0;
  for (GameObject* o : World::allObjects(false)) {
    // Components and names are counted apart, so a leftover object that has lost its component but
    // kept its name is noticed too.
    controllers += o->getComponent<GameManagerBall>() != nullptr;
    named += o->name == "GameManagerBall";
  }
  EXPECT_EQ(controllers, 1) << "a second copy removes itself";
  EXPECT_EQ(named, 1);
  EXPECT_EQ(World::find("GameManagerBall"), GameManagerBall::instance->gameObject());
  EXPECT_EQ(cmd("get GameManagerBall GameManagerBall.enabled"), "ok true") << "the console reads the live one";
  ASSERT_NE(SoundManagerBall::instance, nullptr);
  ASSERT_NE(SoundManagerBall::instance->music, nullptr);
  EXPECT_TRUE(SoundManagerBall::instance->music->isPlaying());
  GameManagerBall::instance->playNextBonusLevel();  // the group of three is done
  ok("frames 2");
  ASSERT_EQ(cmd("scene"), "ok Level4");
  // The music is checked a second after the driving level is up, so a late restart would be caught
  // as well.
  ok("seconds 1");
  EXPECT_FALSE(SoundManagerBall::instance->music->isPlaying());
}

// The mode's music follows the screen, whichever road leads there: it plays on every puzzle
// screen (also in a bonus group started after the mode was left once) and never on another.
TEST_F(PuzzlePlayTest, TheModesMusicPlaysOnItsScreensOnlyWhateverRoadLeadsThere) {
  startGame("LevelSelection");
  ok("pref set bonusLevelStatus int 5");
  ok("load LevelSelection");
  ok("seconds 1");
  ok("press BonusButton1");
  ok("frames 2");
  ASSERT_EQ(cmd("scene"), "ok bonuslevel1");
  // This pointer is used through all the following scene changes, which works because the sound
  // manager is not destroyed with a scene.
  AudioSource* music = SoundManagerBall::instance->music;
  EXPECT_TRUE(music->isPlaying());
  EXPECT_NE(cmd("sounds").find("SoundManagerBall/music clip=music"), std::string::npos) << cmd("sounds");
  ok("load Level4");  // not through the mode's own buttons
  ok("frames 1");
  EXPECT_FALSE(music->isPlaying()) << "no puzzle music over the train";
  EXPECT_EQ(cmd("sounds").find("clip=music"), std::string::npos) << cmd("sounds");
  ok("load LevelSelection");
  ok("seconds 1");
  // The mode was left once by now; the music must start again although no home screen of the mode
  // was passed.
  ok("press BonusButton2");
  ok("frames 2");
  ASSERT_EQ(cmd("scene"), "ok bonuslevel3");
  EXPECT_TRUE(music->isPlaying()) << "a later bonus group has its music again";
  ok("load HomeScene");
  ok("frames 2");
  // The start time changes if the tune is started anew, which a check for playing alone would not
  // reveal.
  const double started = music->startedAt;
  ok("press LoadStandartModePacks");
  ok("frames 2");
  ok("press LoadHomeScene");
  ok("frames 2");
  ASSERT_EQ(cmd("scene"), "ok HomeScene");
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->startedAt, started) << "coming back to the home screen does not start the tune again";
  ok("press SoundButton");
  // Entering a puzzle screen normally starts the music, so this shows that the player's choice
  // comes first.
  ok("load bonuslevel1");
  ok("frames 2");
  EXPECT_FALSE(music->isPlaying()) << "switched off stays off";
}

TEST_F(PuzzlePlayTest, TheHeldTileLightsAndLeansToTheFingerAndMovesAreCounted) {
  enterMode();
  openLevel("LP", 1, 1);  // free cells at (2,0) and (2,1)
  GameObject* tile = tileAt(1, 1);
  ASSERT_TRUE(tile);
  auto* face = tile->getComponent<SpriteRenderer>();
  const Color plain = face->color;
  Vec3 home = tile->transform.position();
  EXPECT_EQ(cmd("get MovesText"), "ok active=1 text=Moves: 0");
  auto* gm = GameManagerBall::instance;
  auto screenOf = [](Vec3 w) { return Camera::main()->worldToScreenPoint(w); };
  // The pointer is driven directly because the drag command would also let go, and here the tile
  // has to be watched while it is held.
  Input::pointerDown(0, screenOf(home));
  ok("frames 2");
  EXPECT_NE(face->color.b, plain.b) << "the held tile is lit";
  // The finger moves 0.3 to the right and 0.05 up. The next cell begins 0.5 from the centre, so
  // this is still no move.
  Input::pointerMove(0, screenOf(home + Vec3(0.3f, 0.05f, 0)));  // not yet over the next cell
  ok("frames 2");
  EXPECT_GT(tile->transform.position().x, home.x + 0.05f) << "it leans after the finger";
  // The lean is limited to a third of a tile, however far the finger goes within the cell.
  EXPECT_LE(tile->transform.position().x, home.x + gm->tileSize.x / 3 + 1e-4f);
  EXPECT_EQ(tile->transform.position().y, home.y) << "along one axis only";
  Input::pointerUp(0, screenOf(home + Vec3(0.3f, 0.05f, 0)));
  ok("frames 2");
  // Exact equality: the lean must leave no small offset behind, or it could add up over many
  // touches.
  EXPECT_EQ(tile->transform.position(), home) << "let go, it is back in its cell";
  EXPECT_EQ(face->color.b, plain.b);
  // Picking a tile up and letting it go in its own cell is not counted as a move.
  EXPECT_EQ(cmd("get MovesText"), "ok active=1 text=Moves: 0");
  ok("drag " + cellPixel(1, 1) + " " + cellPixel(2, 1) + " 0.2");
  ok("frames 10");
  EXPECT_NEAR(tile->transform.position().x, home.x + 1, 1e-4);
  EXPECT_EQ(cmd("get MovesText"), "ok active=1 text=Moves: 1");
}

TEST_F(PuzzlePlayTest, TheJoinedPathLightsUpAsTheBallSetsOff) {
  enterMode();
  openLevel("LP", 1, 3);
  ASSERT_EQ(cmd("autoplay"), "ok complete stars=3");
  auto* ball = GameManagerBall::instance->ballScript;
  ASSERT_NE(ball, nullptr);
  // The list of tiles the ball ran over is still filled after the win; an empty one would let the
  // loop below pass without checking anything.
  ASSERT_FALSE(ball->waypoints.empty());
  for (GameObject* w : ball->waypoints) {
    // Entries may be null or already destroyed by now, so those are passed over.
    if (w && !w->destroyed()) {
      // A tile that is shown plainly has a red value of exactly 1, so any other value means that
      // it was tinted.
      EXPECT_NE(w->getComponent<SpriteRenderer>()->color.r, 1.f) << w->name;
    }
  }
}
