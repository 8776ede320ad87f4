// The puzzle controller: set-up of a level scene, drags and taps, the walk along connection
// points, stored progress, dialogs and the way back to the driving mode.
#include "puzzle/GameManagerBall.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/GameEnums1.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/network.h"
#include "platform/physics/physics2d.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/wiring.h"
#include "puzzle/Ball.h"
#include "puzzle/Board.h"
#include "puzzle/ConnectionPoint.h"
#include "puzzle/GenericDialog.h"
#include "puzzle/LevelCompletedDialog.h"
#include "puzzle/PuzzleSceneSource.h"
#include "puzzle/SoundManagerBall.h"
#include "puzzle/Tile.h"

// Runs a puzzle level from set-up to stored result. LoadLevel collects the tiles, spawns the ball
// and lays a grid of trigger cells; UpdateLevel then turns presses into slides or turns, tracked
// in boardState. When a move ends, FinishMove waits for a physics step, after which
// CheckPathCompleted follows the linked connection points, fills the ball's waypoints and sets it
// moving. The ball in turn calls FinishLevel and ShowLevelCompletedDialog. One instance outlives
// scene changes; mode, pack, level and bonus counter are static, so copies see the same values.
GameManagerBall* GameManagerBall::instance = nullptr;
int GameManagerBall::StandartMode_maxLevels = 40;
int GameManagerBall::RotationMode_maxLevels = 20;
// The limits of the mode in play, copied from the Standart or Rotation pair whenever the mode is
// set; zero until then.
int GameManagerBall::currentMode_maxLevels = 0;
int GameManagerBall::currentMode_maxPacks = 0;
int GameManagerBall::StandartMode_maxPacks = 4;
int GameManagerBall::RotationMode_maxPacks = 2;
bool GameManagerBall::soundEnabled = false;
int GameManagerBall::hintCount = 0;
int GameManagerBall::rewardsCount = 0;
int GameManagerBall::rewardsLimit = 3;
// These prefixes begin the level scene names and the keys of stored progress, so a changed value
// would match neither: "LP" gives the scene LP2_level-5 and the key LP_level_pack_2.
const std::string GameManagerBall::STANDART_MODE = "LP";
const std::string GameManagerBall::ROTATION_MODE = "RP";
std::string GameManagerBall::levelMode;
// One cell in world units. columnOf and rowOf divide by it, so it has to be set before a press is
// handled.
Vec2 GameManagerBall::tileSize{0, 0};
int GameManagerBall::currentPack = 0;
int GameManagerBall::currentLevel = 0;
int GameManagerBall::bonusLevelCount = 1;

namespace {
// Templates belong to the scene that loaded them, so the live controller takes them afresh from
// their files in every level scene.
const char* kBallTemplate = "PuzzleBall";
const char* kLevelCompletedTemplate = "LevelCompletedDialog";
const char* kBonusCompletedTemplate = "BonusLevelCompleteDialog";
const char* kGenericDialogTemplate = "GenericDialog";

// Uses the Text on the named object or, failing that, the first one among its direct children. A
// screen without the object or without a Text is left as it is.
void setText(const std::string& object, const std::string& text) {
  if (GameObject* o = World::findIncludingInactive(object)) {
    Text* t = o->getComponent<Text>();
    if (!t)
      for (auto* c : o->children())
        if ((t = c->getComponent<Text>())) break;
    if (t) t->text = text;
  }
}

// With the anchors on the parent's corners and no offset or extra size, the rectangle matches the
// parent at any screen shape.
void stretchOverParent(GameObject* o) {
  if (auto* r = o->getComponent<UIRect>()) {
    r->anchorMin = Vec2(0, 0);
    r->anchorMax = Vec2(1, 1);
    r->anchoredPosition = Vec2(0, 0);
    r->sizeDelta = Vec2(0, 0);
  }
}

// Percent-encodes a text for use inside an address.
std::string encodeQuery(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '~')
      out += char(c);
    else {
      // One byte becomes two hex digits, high half first: a space, 0x20, gives %20. A character of
      // several UTF-8 bytes gives several such groups.
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Takes a member pointer so that the sound is read from the manager only after the check that
// there is one.
void playSound(AudioSource* SoundManagerBall::*which) {
  if (SoundManagerBall* s = SoundManagerBall::instance) s->PlaySound(s->*which);
}
}  // namespace

// A button may call a copy; methods that need per-object state, such as genericDialog or
// packageName, go through here to reach the instance's.
GameManagerBall* GameManagerBall::live() { return instance ? instance : this; }

bool GameManagerBall::inBonusScene() { return World::activeSceneName().find("bonus") != std::string::npos; }

// Builds the form that followLevelScene reads back, and also the stem of the progress keys: "LP",
// 2, 5 gives LP2_level-5.
std::string GameManagerBall::levelSceneName(const std::string& mode, int pack, int level) {
  return mode + std::to_string(pack) + "_level-" + std::to_string(level);
}

void GameManagerBall::Awake() {
  Screen::targetFrameRate = 60;
  if (isPuzzleScene(World::activeSceneName())) Screen::setOrientation(ScreenOrientation::Portrait);
  if (instance && instance != this) {
    // A copy in a later scene or a dialog removes itself; the buttons bound to it call the live
    // controller from now on. An object that carries more than the copy keeps the rest.
    World::redirectReferences(gameObject(), instance->gameObject());
    if (gameObject()->children().empty() && gameObject()->components().size() == 1)
      World::destroy(gameObject());
    else
      World::destroy(static_cast<Behaviour*>(this));
    return;
  }
  becomeInstance(instance);
  World::dontDestroyOnLoad(gameObject());
}

void GameManagerBall::Start() {
  // A copy must not reset the shared mode and settings in the middle of a run.
  if (instance != this) return;
  levelMode = STANDART_MODE;
  currentMode_maxPacks = StandartMode_maxPacks;
  currentMode_maxLevels = StandartMode_maxLevels;
  // The 20 hints are given only when no number is stored; a stored zero stays zero.
  if (!Prefs::hasKey("Hints")) Prefs::setInt("Hints", 20);
  hintCount = Prefs::getCount("Hints");
  if (Prefs::hasKey("SoundSettings")) {
    int v = Prefs::getInt("SoundSettings");
    // A stored value other than 0 or 1 leaves soundEnabled as it was.
    if (v == 1)
      soundEnabled = true;
    else if (v == 0)
      soundEnabled = false;
  } else {
    Prefs::setInt("SoundSettings", 1);
    soundEnabled = true;
  }
  if (!Prefs::hasKey("Rewards")) Prefs::setInt("Rewards", 0);
  rewardsCount = Prefs::getCount("Rewards");
  LOG_INFO("rewardsCount = {}", rewardsCount);
  if (packageName.empty()) packageName = Settings::get("package_id", "org.railhaul.game");
  playSound(&SoundManagerBall::music);
}

bool GameManagerBall::isPuzzleScene(const std::string& name) {
  return name == "HomeScene" || name == "SelectPackScene" || name == "SelectLevel" ||
         PuzzleSceneSource::isLevelName(name);
}

// Acts once per scene change: musicScene_ holds the scene last handled, and a pending load is
// waited out so that the scene being left is not taken for the new one.
void GameManagerBall::musicFollowsScene() {
  if (instance != this || World::loadPending()) return;
  const std::string& scene = World::activeSceneName();
  if (scene == musicScene_) return;
  musicScene_ = scene;
  SoundManagerBall* s = SoundManagerBall::instance;
  if (!s || !s->music) return;
  if (!isPuzzleScene(scene))
    s->music->stop();
  else if (soundEnabled && !s->music->isPlaying())
    s->PlaySound(s->music);
}

void GameManagerBall::Update() {
  musicFollowsScene();
  // Every screen of the mode is portrait, however it was reached.
  if (!World::loadPending() && isPuzzleScene(World::activeSceneName()) &&
      Screen::orientation() != ScreenOrientation::Portrait)
    Screen::setOrientation(ScreenOrientation::Portrait);
  // The back key on the home screen asks to leave the game; while a dialog is up, its own close
  // button takes the key instead (and one that took it this frame is not reopened at once).
  if (Input::backPressed() && World::activeSceneName() == "HomeScene" &&
      !(genericDialog && genericDialog->activeInHierarchy()) && KeyShortcut::claim("Escape"))
    ShowExitDialog();
}

// ---- level set-up ----

// The mode, pack and level follow the level scene that is open ("LP2_level-5"), so its labels and
// its stars are right however the scene was reached.
void GameManagerBall::followLevelScene(const std::string& name) {
  int pack = 0, level = 0;
  char mode[3] = {0, 0, 0};
  // %2[LPR] takes at most two letters, which with the terminator fill the three bytes of mode. All
  // three parts must be read, so a name such as SelectLevel leaves the current values untouched.
  if (std::sscanf(name.c_str(), "%2[LPR]%d_level-%d", mode, &pack, &level) != 3 || pack < 1 || level < 1) return;
  bool rotation = std::string(mode) == ROTATION_MODE;
  // The letter set would also let a pair such as "PL" through; it is dropped here.
  if (!rotation && std::string(mode) != STANDART_MODE) return;
  levelMode = rotation ? ROTATION_MODE : STANDART_MODE;
  currentMode_maxPacks = rotation ? RotationMode_maxPacks : StandartMode_maxPacks;
  currentMode_maxLevels = rotation ? RotationMode_maxLevels : StandartMode_maxLevels;
  currentPack = pack;
  currentLevel = level;
}

// Columns count from the board's left edge: with boardInitX -2 and cells 1 wide, x -0.5 gives
// floor(1.5), column 1.
int GameManagerBall::columnOf(float x) const { return int(std::floor((x - boardInitX) / tileSize.x)); }
int GameManagerBall::rowOf(float y) const { return int(std::floor((y + boardInitY) / tileSize.y)); }

void GameManagerBall::LoadLevel() {
  // The bonus counter follows the bonus puzzle that is open, also when the screen that opened it
  // could not reach the controller to set it.
  if (inBonusScene()) {
    // Reads the number behind the prefix, so bonuslevel7 gives 7. Without digits there atoi gives
    // 0, which the range check drops.
    int n = std::atoi(World::activeSceneName().c_str() + std::string("bonuslevel").size());
    if (n >= 1 && n <= 12) bonusLevelCount = n;
  } else {
    followLevelScene(World::activeSceneName());
  }
  goalAchieved = false;
  stars = 0;
  pathDone_ = false;
  settling_ = false;
  targetTile = nullptr;
  startSwipe = false;
  camera = Camera::main();
  setText("LevelPackText", "Level Pack " + std::to_string(currentPack));
  setText("LevelText", "Level " + std::to_string(currentLevel));
  moves_ = 0;
  grabbed_ = nullptr;
  showMoves();

  tiles = World::findAllWithTag("Tile");
  // The controller outlives scenes, so both are cleared first; otherwise a scene without such a
  // tile would keep the last level's pointer.
  startTile = goalTile = nullptr;
  for (GameObject* t : tiles) {
    Tile* tc = t->getComponent<Tile>();
    if (!tc) continue;
    if (tc->isStartTile) startTile = t;
    if (tc->isGoalTile) goalTile = t;
  }

  ballTemplate = World::prefab(kBallTemplate);
  levelCompletedDialogTemplate = World::prefab(kLevelCompletedTemplate);
  bonusLevelCompleteDialogTemplate = World::prefab(kBonusCompletedTemplate);
  genericDialogTemplate = World::prefab(kGenericDialogTemplate);

  ball = nullptr;
  ballScript = nullptr;
  if (startTile && ballTemplate) {
    Vec3 p = startTile->transform.position();
    // The ball gets its own z, 0.3 below the tile's, and Ball::Update keeps that z for the whole
    // run.
    ball = World::instantiate(ballTemplate, Vec3(p.x, p.y, p.z - 0.3f), Quat(1, 0, 0, 0));
    ballScript = ball->getComponent<Ball>();
    // CheckPathCompleted starts its walk at this same point, so the ball faces the way it will
    // leave.
    if (Tile* st = startTile->getComponent<Tile>()) RotateTowards(st->getConnectionPoint1Pos(), ball);
  }

  if (GameObject* brush = World::findIncludingInactive("Brush")) World::destroy(brush);

  boardState = NO_MOVE;
  board = World::findWithTag("Board");
  GameObject* tilesObj = World::findIncludingInactive("Tiles");
  Board* desc = tilesObj ? tilesObj->getComponent<Board>() : nullptr;
  // The check keeps the next line from dividing by zero. Tile sizes are given in pixels: 128 at
  // 100 pixels per unit makes a cell of 1.28 units.
  if (desc && desc->pixelsToUnits != 0) {
    tileSize = desc->tileSize / float(desc->pixelsToUnits);
    Vec3 p = tilesObj->transform.position();
    boardInitX = p.x;
    boardInitY = p.y;
    float w = tileSize.x, h = tileSize.y;
    int cols = int(desc->mapSize.x), rows = int(desc->mapSize.y);
    for (int i = 0; i < cols; ++i)
      for (int j = 0; j < rows; ++j) {
        GameObject* cell = World::createObject("boardRect", board);
        cell->tag = "BoardCollider";
        // Cell centres run right and down from the top-left corner: with the corner at (-2, 2) and
        // cells of 1, i 1 and j 0 give (-0.5, 1.5).
        cell->transform.setPosition(Vec3(boardInitX + w * i + w / 2, boardInitY - h / 2 - h * j, 1));
        auto* box = static_cast<BoxCollider2D*>(cell->addComponent(ComponentRegistry::get().create("BoxCollider2D")));
        // Being 0.1 smaller than the cell, neighbouring boxes leave a gap, and a point on the
        // border falls in neither.
        box->size = Vec2(w - 0.1f, h - 0.1f);
        // As a trigger the cell can be hit by a pointer test without pushing tiles or the ball.
        box->isTrigger = true;
        // The cell shows faintly where tiles can go.
        auto* sr = cell->addComponent<SpriteRenderer>();
        sr->sprite = "rounded";
        sr->size = Vec2(w - 0.08f, h - 0.08f);
        sr->color = Color(1, 1, 1, 0.07f);
        sr->sortingOrder = -5;
        boardCollider = box;
      }
  }

  GameObject* canvas = World::find("Canvas");
  levelCompletedDialog = bonusLevelCompleteDialog = nullptr;
  // Only the dialog that fits the scene is made, and it stays hidden until
  // ShowLevelCompletedDialog, which chooses by the same test.
  if (inBonusScene()) {
    if (bonusLevelCompleteDialogTemplate) {
      bonusLevelCompleteDialog = World::instantiate(bonusLevelCompleteDialogTemplate, canvas);
      bonusLevelCompleteDialog->setActive(false);
    }
  } else if (levelCompletedDialogTemplate) {
    levelCompletedDialog = World::instantiate(levelCompletedDialogTemplate, canvas);
    levelCompletedDialog->setActive(false);
  }

  hintCount = Prefs::getCount("Hints");
  SetHintCountText();

  if (!genericDialog && genericDialogTemplate) World::instantiate(genericDialogTemplate, canvas);
}

// The level's objects go with their scene while the controller stays, so its pointers to them are
// dropped. Clearing boardState and the press flags keeps a half-finished move from carrying over
// into the next level.
void GameManagerBall::LeaveLevel() {
  tiles.clear();
  grabbed_ = nullptr;
  targetTile = startTile = goalTile = ball = board = nullptr;
  ballScript = nullptr;
  boardCollider = nullptr;
  levelCompletedDialog = bonusLevelCompleteDialog = nullptr;
  camera = nullptr;
  boardState = NO_MOVE;
  startSwipe = false;
  settling_ = false;
}

void GameManagerBall::showMoves() { setText("MovesText", "Moves: " + std::to_string(moves_)); }

void GameManagerBall::lightTile(GameObject* tile, bool on, const Color& c) {
  if (!tile || tile->destroyed()) return;
  // Plain white is the unlit state: it shows the sprite in its own colours.
  if (auto* sr = tile->getComponent<SpriteRenderer>()) sr->color = on ? c : Color(1, 1, 1, 1);
}

void GameManagerBall::followFinger() {
  // The held tile leans towards the finger, at most a third of a cell along the stronger axis,
  // until it slides or is let go.
  if (!grabbed_ || grabbed_->destroyed()) return;
  // The press handling of this frame has already run, so a move that has just begun is seen here,
  // before MoveTile takes its first step or FinishMove clears targetTile.
  if (grabbed_ != targetTile || boardState != NO_MOVE || !startSwipe) {
    // Let go, or turning: back to its cell. A slide carries it on from where it leans.
    bool sliding = boardState >= MOV_RIGHT && boardState <= MOV_DOWN && grabbed_ == targetTile;
    // grabHome_ was taken at the press, so leaning leaves no drift behind.
    if (!sliding) grabbed_->transform.setPosition(grabHome_);
    lightTile(grabbed_, false, {});
    grabbed_ = nullptr;
    return;
  }
  Tile* t = grabbed_->getComponent<Tile>();
  if (!t || t->isFixed) return;
  Vec2 d = pointerWorld() - Vec2(grabHome_);
  // Only the stronger axis counts, as tiles move along rows and columns: a finger offset of (0.5,
  // -0.2) leans the tile by (0.5, 0).
  Vec2 lean = std::fabs(d.x) > std::fabs(d.y) ? Vec2(d.x, 0) : Vec2(0, d.y);
  // A third is less than half a cell, so the leaning tile's centre stays in its own column and
  // columnOf still gives the same answer on release. With cells 1.2 wide the lean stops at 0.4.
  float most = tileSize.x / 3;
  if (glm::length(lean) > most) lean = glm::normalize(lean) * most;
  grabbed_->transform.setPosition(grabHome_ + Vec3(lean, 0));
}

void GameManagerBall::SetHintCountText() { setText("Hint-Button", "Hint (" + std::to_string(hintCount) + ")"); }

void GameManagerBall::RotateTowards(const Vec3& target, GameObject* ballObject) {
  if (!ballObject) return;
  Vec3 p = ballObject->transform.position();
  Vec2 d(target.x - p.x, target.y - p.y);
  // A target on the ball's own spot has no direction, and normalizing a zero vector would not give
  // a usable one.
  if (glm::length(d) < 1e-6f) return;
  d = glm::normalize(d);
  float a = glm::degrees(std::atan2(d.y, d.x)) + 90.f;
  ballObject->transform.setEulerAngles(Vec3(0, 0, a));
}

// ---- input and moves ----

Vec2 GameManagerBall::pointerWorld() const {
  Vec2 px = Input::mousePosition();
  Camera* cam = camera ? camera : Camera::main();
  if (!cam) return px;
  Vec3 o, dir;
  cam->screenPointToRay(px, o, dir);
  // A ray parallel to the plane z 0 never meets it, and the division below would blow up; the
  // ray's origin stands in.
  if (std::fabs(dir.z) < 1e-6f) return Vec2(o);
  // Finds where the ray crosses z 0: from o.z -10 with dir.z 1, t is 10.
  float t = -o.z / dir.z;
  return Vec2(o + dir * t);
}

GameObject* GameManagerBall::GetTileClicked() {
  Collider2D* hit = Physics2D::overlapPoint(pointerWorld());
  if (!hit) return nullptr;
  GameObject* o = hit->gameObject();
  GameObject* tile = nullptr;
  if (o->compareTag("Tile")) tile = o;
  // A press on what a tile carries grabs the tile. Its connection points are tagged
  // "connection_point"; they cover the tile's edges, so they count like the tile itself.
  else if (o->compareTag("star-collectable") || o->compareTag("connection_point_1") ||
           o->compareTag("connection_point_2") || o->compareTag("connection_point"))
    tile = o->parent();
  if (!tile || !tile->compareTag("Tile")) return nullptr;
  Vec3 p = tile->transform.position();
  // CheckClickPosition compares the cell under the pointer with these two, so they have to belong
  // to the tile that was pressed.
  tileX = columnOf(p.x);
  tileY = rowOf(p.y);
  return tile;
}

void GameManagerBall::CheckClickPosition() {
  Collider2D* hit = Physics2D::overlapPoint(pointerWorld());
  if (!hit || !hit->gameObject()->compareTag("BoardCollider")) return;
  Vec3 cell = hit->gameObject()->transform.position();
  moveToX = columnOf(cell.x);
  moveToY = rowOf(cell.y);
  if (!targetTile || boardState != NO_MOVE) return;
  // Only the four direct neighbours start a slide; a diagonal cell or one two steps away leaves
  // NO_MOVE. From column 1, row 2, a cell at column 2, row 2 gives MOV_RIGHT.
  if (tileY == moveToY) {
    if (moveToX == tileX - 1)
      boardState = MOV_LEFT;
    else if (moveToX == tileX + 1)
      boardState = MOV_RIGHT;
  }
  if (tileX == moveToX) {
    // Row numbers grow with y, so the smaller number lies below.
    if (moveToY == tileY - 1)
      boardState = MOV_DOWN;
    else if (moveToY == tileY + 1)
      boardState = MOV_UP;
  }
  // The cells have a z of their own, so the tile's z is kept and the slide stays in its layer.
  targetPosition = Vec3(cell.x, cell.y, targetTile->transform.position().z);
}

void GameManagerBall::UpdateLevel() {
  bool ballMoving = ballScript && ballScript->move;
  // Presses that a dialog or button took are not presses on the board.
  bool overUI = Input::pointerOverUI();
  // One move at a time: a press is refused while a tile slides, turns or settles, while the ball
  // runs and once the goal is reached.
  if (Input::getMouseButtonDown(0) && !overUI && boardState == NO_MOVE && !ballMoving && !goalAchieved && !settling_) {
    startSwipe = true;
    targetTile = GetTileClicked();
    if (targetTile) {
      grabbed_ = targetTile;
      grabHome_ = targetTile->transform.position();
      lightTile(grabbed_, true, Color(1.f, 0.86f, 0.35f, 1));
    }
  }
  if (Input::getMouseButtonUp(0)) {
    if (startSwipe && targetTile && boardState == NO_MOVE) {
      GameObject* again = GetTileClicked();
      Tile* t = targetTile->getComponent<Tile>();
      // A turn needs press and release on the same tile. A drag that has become a slide has
      // already left NO_MOVE and does not get here.
      if (again == targetTile && t && t->isRotatable && !(ballScript && ballScript->move)) {
        if (!t->rotating) t->BeginRotation();
        boardState = ROTATE;
      }
    }
    startSwipe = false;
  } else if (startSwipe && targetTile) {
    // Checked on each frame of a held press, so the slide starts as soon as the pointer reaches a
    // neighbouring cell, not at the release.
    CheckClickPosition();
  }

  followFinger();
  if (settling_) {
    // The physics step after a move sees the tiles where they now are; the walk reads it.
    if (Time::fixedTime > settledAfter_) {
      settling_ = false;
      CheckPathCompleted();
    }
    return;
  }
  if (boardState == NO_MOVE) return;
  if (boardState >= MOV_RIGHT && boardState <= MOV_DOWN && targetTile) {
    Tile* t = targetTile->getComponent<Tile>();
    // MoveTile is skipped, so the fixed tile stays put and no move is counted.
    if (t && t->isFixed) {
      boardState = NO_MOVE;
      targetTile = nullptr;
      FinishMove();
    } else {
      MoveTile(targetTile);
    }
  } else if (boardState == ROTATE) {
    // The turn itself runs in the tile; the move is counted only when no tile reports rotating any
    // more.
    bool turning = false;
    for (GameObject* o : tiles)
      if (Tile* t = o->getComponent<Tile>(); t && t->rotating) turning = true;
    if (!turning) {
      ++moves_;
      showMoves();
      FinishMove();
    }
  }
}

void GameManagerBall::MoveTile(GameObject* tile) {
  Vec3 p = tile->transform.position();
  // The last step below sets exactly targetPosition, so plain equality is enough to see the
  // arrival on the following call. FinishMove then leaves the slide state, and the move is counted
  // once.
  if (p == targetPosition) {
    ++moves_;
    showMoves();
    FinishMove();
    return;
  }
  float step = Tile::movSpeed * Time::deltaTime;
  Vec3 d = targetPosition - p;
  float len = glm::length(d);
  // With 0.03 left and a step of 0.05 the tile lands on the target instead of passing it. A zero
  // len cannot reach the division, as that case has returned above.
  tile->transform.setPosition(len <= step ? targetPosition : p + d / len * step);
}

void GameManagerBall::FinishMove() {
  targetTile = nullptr;
  boardState = NO_MOVE;
  playSound(&SoundManagerBall::moveTileSound);
  // Trigger contacts change in physics steps, so right now the connection points still describe
  // the layout before the move. UpdateLevel checks the path once fixedTime has passed the time
  // stored here.
  settling_ = true;
  settledAfter_ = Time::fixedTime;
}

// ---- path and outcome ----

void GameManagerBall::CheckPathCompleted() {
  if (goalAchieved || !startTile || !ballScript) return;
  GameObject* cp = startTile->findChild("connection_point_1");
  ConnectionPoint* p = cp ? cp->getComponent<ConnectionPoint>() : nullptr;
  GameObject* first = p ? p->connectedTile : nullptr;
  // With nothing linked to the start tile there is no path to walk, and old waypoints must not
  // remain for a later one.
  if (!first) {
    ballScript->ClearWaypoints();
    return;
  }
  // The start tile is not made a waypoint, since the ball already stands there: start, A, B, goal
  // gives A, B, goal.
  CheckNextPath(startTile, first);
}

void GameManagerBall::CheckNextPath(GameObject* previous, GameObject* current) {
  // A chain never visits a tile twice; the bound only guards against malformed content.
  for (size_t guard = 0; current && guard <= tiles.size() + 1; ++guard) {
    Tile* t = current->getComponent<Tile>();
    // One unconnected tile breaks the path. The waypoints gathered so far are dropped, so the next
    // walk begins with an empty list.
    if (!t || !t->IsConnected()) {
      ballScript->ClearWaypoints();
      return;
    }
    auto via = [&](const char* name) -> GameObject* {
      GameObject* c = current->findChild(name);
      ConnectionPoint* cp = c ? c->getComponent<ConnectionPoint>() : nullptr;
      return cp ? cp->connectedTile : nullptr;
    };
    GameObject* via1 = via("connection_point_1");
    // Start and goal tiles have only point 1 followed. On a goal entered through it, that link
    // leads back to previous, next stays null and the walk ends.
    GameObject* via2 = (t->isStartTile || t->isGoalTile) ? nullptr : via("connection_point_2");
    // Picks the side that does not lead back. Entered from A, with point 1 on A and point 2 on C,
    // next is C; with the points swapped, via1 already gives C.
    GameObject* next = via1 != previous ? via1 : nullptr;
    if (via2 != previous && via2) next = via2;
    ballScript->AddWaypoint(current);
    if (!next) {
      if (ballScript->move) return;
      // The joined path lights up as the ball sets off along it.
      for (GameObject* w : ballScript->waypoints) lightTile(w, true, Color(0.55f, 1.f, 0.6f, 1));
      ballScript->move = true;
      pathDone_ = true;
      playSound(&SoundManagerBall::pathCompletedSound);
      return;
    }
    previous = current;
    current = next;
  }
  // Reached only when the bound runs out; such a chain is treated as no path.
  ballScript->ClearWaypoints();
}

void GameManagerBall::ShowLevelCompletedDialog(int starCount) {
  GameObject* dlg = inBonusScene() ? bonusLevelCompleteDialog : levelCompletedDialog;
  // The ball calls this frame after frame, so an open dialog is left alone and its stars are not
  // shown afresh each time.
  if (!dlg || dlg->activeSelf()) return;
  stretchOverParent(dlg);
  dlg->setActive(true);
  if (auto* d = dlg->getComponent<LevelCompletedDialog>()) d->ShowStars(starCount);
}

void GameManagerBall::FinishLevel() {
  // The advert belongs to this screen: a player who moves on within the delay (to the driving
  // level after a bonus group, home, or the same level again) does not get it over the next one.
  if (++adcount % 3 == 0) {
    Scene* here = World::activeScene();
    // The serial tells a reloaded level from the one just finished, where the scene name would be
    // the same.
    uint64_t serial = here ? here->serial() : 0;
    invoke("ShowAds", 2.f, [this, serial] {
      Scene* now = World::activeScene();
      if (now && now->serial() == serial && !World::loadPending()) ShowAds();
    });
  }
  // A bonus puzzle belongs to no pack: its result is not written into the progress of
  // whichever pack and level were played last.
  if (inBonusScene()) return;
  const std::string& M = levelMode;
  std::string starsKey = levelSceneName(M, currentPack, currentLevel) + "stars";
  std::string packKey = M + "_level_pack_" + std::to_string(currentPack);
  int best = Prefs::getCount(starsKey);
  // Only the gain goes into the pack's total: a best of 1 and now 3 adds 2, so a replay cannot
  // count the same stars twice. An equal or lower result changes neither number.
  if (stars > best) {
    Prefs::setInt(starsKey, stars);
    Prefs::setInt(packKey + "stars", Prefs::getCount(packKey + "stars") + (stars - best));
  }
  // Marks what opens next with a 1. With 40 levels per pack, level 5 of LP pack 1 opens
  // LP1_level-6, while level 40 completes the pack and opens LP_level_pack_2, if the mode has that
  // many packs.
  if (currentLevel + 1 > currentMode_maxLevels) {
    Prefs::setInt(packKey + "completed", 1);
    if (currentPack + 1 <= currentMode_maxPacks) Prefs::setInt(M + "_level_pack_" + std::to_string(currentPack + 1), 1);
  } else {
    Prefs::setInt(levelSceneName(M, currentPack, currentLevel + 1), 1);
  }
}

void GameManagerBall::ShowAds() {
  if (Ads::initialized() && Ads::isInterstitialReady()) Ads::showInterstitial();
}

// ---- navigation ----

void GameManagerBall::LoadStandartModePacks() {
  // Mode and limits are static, so the call works the same from a copy. They are set before the
  // load so that the next screen finds them ready.
  levelMode = STANDART_MODE;
  currentMode_maxPacks = StandartMode_maxPacks;
  currentMode_maxLevels = StandartMode_maxLevels;
  World::loadScene("SelectPackScene");
}

void GameManagerBall::LoadRotationModePacks() {
  levelMode = ROTATION_MODE;
  currentMode_maxPacks = RotationMode_maxPacks;
  currentMode_maxLevels = RotationMode_maxLevels;
  World::loadScene("SelectPackScene");
}

void GameManagerBall::LoadSelectLevelPackScene() { World::loadScene("SelectPackScene"); }

void GameManagerBall::LoadSelectLevelScene() {
  if (inBonusScene()) {
    leaveForDriving(bonusLevelCount < 12 ? currentDrivingLevelScene() : "LevelSelection");
    return;
  }
  World::loadScene("SelectLevel");
}

void GameManagerBall::LoadHomeScene() {
  if (inBonusScene())
    leaveForDriving("Menu");
  else
    World::loadScene("HomeScene");
}

void GameManagerBall::leaveForDriving(const std::string& scene) {
  // The mode's music belongs to the mode.
  if (SoundManagerBall* s = SoundManagerBall::instance; s && s->music) s->music->stop();
  // Update brings back portrait in puzzle scenes while no load is pending, so the load has to
  // follow at once.
  Screen::setOrientation(ScreenOrientation::Landscape);
  World::loadScene(scene);
}

void GameManagerBall::BackToModeselection() { leaveForDriving("LevelSelection"); }

void GameManagerBall::RestartLevelW() { World::loadScene(World::activeSceneName()); }

// The button may be bound to a copy, so the call is passed on to the instance.
void GameManagerBall::PlayNextLevelW() { live()->PlayNextLevel(); }

void GameManagerBall::PlayNextLevel() {
  // The same test as in FinishLevel: after a pack's last level there is no next scene to load, so
  // the pack list opens and currentLevel stays as it is.
  if (currentLevel + 1 > currentMode_maxLevels) {
    World::loadScene("SelectPackScene");
    return;
  }
  ++currentLevel;
  World::loadScene(levelSceneName(levelMode, currentPack, currentLevel));
}

void GameManagerBall::playNextBonusLevel() {
  ++bonusLevelCount;
  LOG_INFO("bonuslevelCount : {}", bonusLevelCount);
  if (bonusLevelCount > 12)
    leaveForDriving("LevelSelection");
  else if (bonusLevelCount % 3 != 0)
    World::loadScene("bonuslevel" + std::to_string(bonusLevelCount));
  else
    leaveForDriving(currentDrivingLevelScene());
}

// ---- dialogs ----

void GameManagerBall::showDialog(const std::string& name) {
  // The dialog in use is the one held by the instance; a copy's own pointer may be null.
  GameManagerBall* c = live();
  if (!c->genericDialog) return;
  // The page is chosen before the object is shown, so the previous dialog does not come up first.
  if (auto* g = c->genericDialog->getComponent<GenericDialog>()) g->SetActiveDialog(name);
  c->genericDialog->setActive(true);
}

void GameManagerBall::ShowExitDialog() { showDialog("ExitDialog"); }
void GameManagerBall::ShowEarnHintsDialog() { showDialog("EarnHintsDialog"); }
void GameManagerBall::ShowRewardLimitDialog() { showDialog("RewardLimitMetDialog"); }
void GameManagerBall::ShowVideoUnavailableDialog() { showDialog("VideoUnavailableDialog"); }
void GameManagerBall::ShowCongratsDialog() { showDialog("CongratsDialog"); }

void GameManagerBall::ShowRewardedVideo() {
  GameManagerBall* c = live();
  if (Network::reachable()) {
    if (c->genericDialog) c->genericDialog->setActive(false);
    return;
  }
  showDialog("InternetErrorDialog");
}

void GameManagerBall::CancelDialog() {
  GameManagerBall* c = live();
  if (c->genericDialog) c->genericDialog->setActive(false);
}

void GameManagerBall::Exit() { SystemServices::quit(); }

std::string GameManagerBall::storePage() {
  GameManagerBall* c = live();
  // Start fills packageName; the setting covers a call that comes earlier.
  std::string pkg = c->packageName.empty() ? Settings::get("package_id", "org.railhaul.game") : c->packageName;
  return Settings::get("store_url", "https://railhaul.example.org/store") + "?id=" + encodeQuery(pkg);
}

void GameManagerBall::RateUs() { SystemServices::openUrl(live()->storePage()); }

void GameManagerBall::ShareIt() {
  GameManagerBall* c = live();
  std::string text = "I play this new cool puzzle game - " + c->storePage();
  bool copied = SystemServices::shareText(text);
  // When the text was not copied, the notice carries the text itself, so the player can still read
  // it.
  c->showNotice(copied ? "Copied to the clipboard - paste it to share" : "Share: " + text);
}

// The desktop has no share sheet: a short notice says where the text went.
void GameManagerBall::showNotice(const std::string& text) {
  GameObject* canvas = World::find("Canvas");
  if (!canvas) return;
  GameObject* n = World::createObject("ShareNotice", canvas);
  auto* r = n->addComponent<UIRect>();
  // Both anchors sit at the middle of the bottom edge, so the notice keeps its fixed size and
  // stays 160 units above it.
  r->anchorMin = r->anchorMax = Vec2(0.5f, 0);
  r->anchoredPosition = Vec2(0, 160);
  r->sizeDelta = Vec2(660, 90);
  auto* img = n->addComponent<Image>();
  img->sprite = "panel";
  img->color = Color(0.1f, 0.12f, 0.16f, 0.92f);
  // Presses pass through the panel to the buttons beneath it.
  img->raycastTarget = false;
  GameObject* label = World::createObject("Text", n);
  auto* lr = label->addComponent<UIRect>();
  lr->anchorMin = Vec2(0, 0);
  lr->anchorMax = Vec2(1, 1);
  // The anchors span the panel, so a negative size makes a margin: 660 - 24 leaves 636 units for
  // the text.
  lr->sizeDelta = Vec2(-24, 0);
  auto* t = label->addComponent<Text>();
  t->text = text;
  t->fontSize = 26;
  // The delayed removal takes the label along, so no pointer to the notice has to be kept.
  World::destroy(n, 2.5f);
}

// The strings are the names by which fields and operations are reached from outside the class, so
// a renamed member should keep its string. Working state such as grabbed_, settling_ and moves_ is
// not listed; LoadLevel resets it.
void GameManagerBall::describe(Describe<GameManagerBall>& d) {
  d.field("board", &GameManagerBall::board)
      .field("stars", &GameManagerBall::stars, 0)
      .field("goalAchieved", &GameManagerBall::goalAchieved, false)
      .field("genericDialog", &GameManagerBall::genericDialog)
      .field("genericDialogTemplate", &GameManagerBall::genericDialogTemplate)
      .field("ballTemplate", &GameManagerBall::ballTemplate)
      .field("levelCompletedDialogTemplate", &GameManagerBall::levelCompletedDialogTemplate)
      .field("bonusLevelCompleteDialogTemplate", &GameManagerBall::bonusLevelCompleteDialogTemplate)
      .field("levelCompletedDialog", &GameManagerBall::levelCompletedDialog)
      .field("bonusLevelCompleteDialog", &GameManagerBall::bonusLevelCompleteDialog)
      .field("boardInitX", &GameManagerBall::boardInitX)
      .field("boardInitY", &GameManagerBall::boardInitY)
      .field("startSwipe", &GameManagerBall::startSwipe)
      .field("targetTile", &GameManagerBall::targetTile)
      .field("tileX", &GameManagerBall::tileX)
      .field("tileY", &GameManagerBall::tileY)
      .field("moveToX", &GameManagerBall::moveToX)
      .field("moveToY", &GameManagerBall::moveToY)
      .field("targetPosition", &GameManagerBall::targetPosition)
      .field("boardState", &GameManagerBall::boardState, 0)
      .field("ball", &GameManagerBall::ball)
      .field("startTile", &GameManagerBall::startTile)
      .field("goalTile", &GameManagerBall::goalTile)
      .field("tiles", &GameManagerBall::tiles)
      .field("packageName", &GameManagerBall::packageName)
      .field("adcount", &GameManagerBall::adcount, 0)
      .op("LoadStandartModePacks", &GameManagerBall::LoadStandartModePacks)
      .op("LoadRotationModePacks", &GameManagerBall::LoadRotationModePacks)
      .op("LoadSelectLevelPackScene", &GameManagerBall::LoadSelectLevelPackScene)
      .op("LoadSelectLevelScene", &GameManagerBall::LoadSelectLevelScene)
      .op("LoadHomeScene", &GameManagerBall::LoadHomeScene)
      .op("BackToModeselection", &GameManagerBall::BackToModeselection)
      .op("RestartLevelW", &GameManagerBall::RestartLevelW)
      .op("PlayNextLevelW", &GameManagerBall::PlayNextLevelW)
      .op("playNextBonusLevel", &GameManagerBall::playNextBonusLevel)
      .op("ShowExitDialog", &GameManagerBall::ShowExitDialog)
      .op("ShowEarnHintsDialog", &GameManagerBall::ShowEarnHintsDialog)
      .op("ShowRewardLimitDialog", &GameManagerBall::ShowRewardLimitDialog)
      .op("ShowVideoUnavailableDialog", &GameManagerBall::ShowVideoUnavailableDialog)
      .op("ShowCongratsDialog", &GameManagerBall::ShowCongratsDialog)
      .op("ShowRewardedVideo", &GameManagerBall::ShowRewardedVideo)
      .op("CancelDialog", &GameManagerBall::CancelDialog)
      .op("Exit", &GameManagerBall::Exit)
      .op("RateUs", &GameManagerBall::RateUs)
      .op("ShareIt", &GameManagerBall::ShareIt)
      .op("ShowAds", &GameManagerBall::ShowAds)
      .op("LoadLevel", &GameManagerBall::LoadLevel)
      .op("FinishLevel", &GameManagerBall::FinishLevel);
}
