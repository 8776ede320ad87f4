// Autoplay of a puzzle level through the real input path.
#include "puzzle/PuzzleAutoplay.h"

#include <cmath>

#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "puzzle/Ball.h"
#include "puzzle/GameManagerBall.h"
#include "puzzle/LevelLoader.h"
#include "puzzle/PuzzleSolver.h"
#include "puzzle/Tile.h"

namespace {
// Reads the live board into a PuzzleBoard, has it solved and plays the solution through the
// driver's tap and drag commands. The cell helpers convert between world positions and grid cells
// using the controller's board origin and tile size, so both must be set before they are called.
// The run lets the tiles settle before reading the board and after each move, then steps on until
// the goal is reached.
Cell cellOf(const Vec3& p) {
  const GameManagerBall* gm = GameManagerBall::instance;
  Vec2 s = GameManagerBall::tileSize;
  return {int(std::floor((p.x - gm->boardInitX) / s.x)), int(std::floor((gm->boardInitY - p.y) / s.y))};
}

Vec3 cellCentre(Cell c) {
  const GameManagerBall* gm = GameManagerBall::instance;
  Vec2 s = GameManagerBall::tileSize;
  // Rows grow downwards while world y grows upwards, hence the subtraction. With the origin at
  // (-2, 3) and tiles of 1 by 1, column 1, row 2 gives (-0.5, 0.5), which cellOf turns back into
  // 1, 2.
  return {gm->boardInitX + s.x * float(c.col) + s.x / 2, gm->boardInitY - s.y / 2 - s.y * float(c.row), 0};
}

// Window pixel from the top left, as the console's pointer commands take it.
std::string pixel(const Vec3& world) {
  Camera* cam = Camera::main();
  Vec2 p = cam ? cam->worldToScreenPoint(world) : Vec2(world);
  char buf[64];
  // Screen points count y from the bottom and the pointer commands from the top, so y is flipped.
  std::snprintf(buf, sizeof buf, "%.1f %.1f", double(p.x), double(float(Screen::height) - p.y));
  return buf;
}

bool tilesSettled() {
  for (GameObject* o : World::findAllWithTag("Tile"))
    if (Tile* t = o->getComponent<Tile>(); t && (t->transform().localScale().x < 1 || t->rotating)) return false;
  return true;
}
}  // namespace

bool PuzzleAutoplay::readBoard(PuzzleBoard& out) {
  GameManagerBall* gm = GameManagerBall::instance;
  if (!gm || !World::findObjectOfType<LevelLoader>() || GameManagerBall::tileSize.x <= 0) return false;
  GameObject* tilesObj = World::findIncludingInactive("Tiles");
  if (!tilesObj) return false;
  int cols = 0, rows = 0;
  for (GameObject* o : World::findAllWithTag("BoardCollider")) {
    Cell c = cellOf(o->transform.position());
    // The size comes from the furthest collider: one in column 3 makes at least 4 columns.
    cols = std::max(cols, c.col + 1);
    rows = std::max(rows, c.row + 1);
  }
  if (cols < 1 || rows < 1) return false;
  out = PuzzleBoard(cols, rows);
  for (GameObject* o : World::findAllWithTag("Tile")) {
    Tile* t = o->getComponent<Tile>();
    if (!t) continue;
    Vec3 centre = o->transform.position();
    Cell c = cellOf(centre);
    if (!out.inside(c)) continue;
    PuzzleTile& p = out.at(c);
    // Solid is tested first and wins over the other flags; a tile with no flag starts as Straight
    // and may become a curve below.
    p.kind = t->isSolid       ? TileKind::Solid
             : t->isStartTile ? TileKind::Start
             : t->isGoalTile  ? TileKind::Goal
                              : TileKind::Straight;
    p.fixed = t->isFixed;
    p.rotatable = t->isRotatable;
    for (GameObject* cp : {t->connectionPoint1, t->connectionPoint2}) {
      if (!cp) continue;
      Vec3 d = cp->transform.position() - centre;
      // The longer axis of the offset from the tile's centre names the side, so a point need not
      // lie exactly on the axis: (0.1, 0.4) is north, (-0.4, 0) is west.
      p.sides |= std::fabs(d.x) > std::fabs(d.y) ? (d.x > 0 ? SideE : SideW) : (d.y > 0 ? SideN : SideS);
    }
    if (p.kind == TileKind::Straight && p.sides != (SideN | SideS) && p.sides != (SideE | SideW))
      p.kind = TileKind::Curve;
    for (auto* ch : o->children())
      if (ch->compareTag("star-collectable") && ch->activeSelf()) p.star = true;
  }
  return true;
}

std::optional<std::string> PuzzleAutoplay::run(const Driver& d) {
  GameManagerBall* gm = GameManagerBall::instance;
  if (!gm || !World::findObjectOfType<LevelLoader>()) return std::nullopt;
  for (int i = 0; i < 240 && !tilesSettled(); ++i) d.step(1);
  PuzzleBoard board;
  if (!readBoard(board)) return std::nullopt;
  // Once the ball is moving or the goal is reached no moves are needed, and only the waits at the
  // end apply.
  if (!gm->goalAchieved && !(gm->ballScript && gm->ballScript->move)) {
    bool turns = false;
    for (auto& t : board.cells()) turns |= t.rotatable;
    PuzzleSolution s = PuzzleSolver::solve(board, turns, 2'000'000);
    if (!s.solved) return std::string("ok failed");
    for (const PuzzleMove& m : s.steps) {
      std::string from = pixel(cellCentre(m.cell));
      std::string r = m.kind == MoveKind::Turn
                          ? d.command("tap " + from)
                          : d.command("drag " + from + " " + pixel(cellCentre(moveTarget(m))) + " 0.2");
      if (r.rfind("ok", 0) != 0) return std::string("ok failed");
      // A move made while the controller is busy or a tile is turning would start from an
      // unfinished board, so each waits for rest, for at most 120 steps.
      for (int i = 0; i < 120 && (gm->busy() || !tilesSettled()); ++i) d.step(1);
    }
  }
  // The ball runs; the completion dialog opens 1.2 s after it arrives.
  for (int i = 0; i < 60 * 30 && !gm->goalAchieved; ++i) d.step(1);
  if (!gm->goalAchieved) return std::string("ok failed");
  // Outlasts the dialog's delay: 84 steps, against 72 for 1.2 s at 60 steps a second.
  d.step(int(60 * 1.4));
  return "ok complete stars=" + std::to_string(gm->stars);
}
