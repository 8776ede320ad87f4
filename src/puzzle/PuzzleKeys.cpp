// The board by keys: the cursor, picking up, sliding and turning.
#include "puzzle/PuzzleKeys.h"

#include <cmath>
#include <limits>

#include "platform/input.h"
#include "platform/keys.h"
#include "platform/object.h"
#include "platform/physics/physics2d.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui_focus.h"
#include "platform/ui_system.h"
#include "platform/wiring.h"
#include "puzzle/Ball.h"
#include "puzzle/GameManagerBall.h"
#include "puzzle/Tile.h"

namespace {
Vec2 at(const GameObject* o) { return Vec2(o->transform.position()); }

// A null or destroyed object is skipped, so callers can pass an empty tileOn() result or a pointer
// kept from an earlier frame.
void tint(GameObject* o, const Color& c) {
  if (!o || o->destroyed()) return;
  if (auto* sr = o->getComponent<SpriteRenderer>()) sr->color = c;
}
}  // namespace

// Finds the neighbour by position: one tile size along dir from the cell, give or take a quarter
// of the tile width. With a width of 1, a cell centre within 0.25 of the wanted point matches. Off
// the board's edge nothing matches and the result is null.
GameObject* PuzzleKeys::cellNextTo(GameObject* cell, Vec2 dir) const {
  Vec2 size = GameManagerBall::tileSize;
  Vec2 want = at(cell) + dir * size;
  for (GameObject* c : World::findAllWithTag("BoardCollider"))
    if (glm::length(at(c) - want) < size.x * 0.25f) return c;
  return nullptr;
}

// A tile in mid-slide, more than a quarter width from both cell centres, counts as being on
// neither cell.
GameObject* PuzzleKeys::tileOn(GameObject* cell) const {
  Vec2 size = GameManagerBall::tileSize;
  for (GameObject* t : World::findAllWithTag("Tile"))
    if (t->activeInHierarchy() && glm::length(at(t) - at(cell)) < size.x * 0.25f) return t;
  return nullptr;
}

// No dialog or help picture lies over the board where the cursor is.
bool PuzzleKeys::boardFree() const {
  GameManagerBall* gm = GameManagerBall::instance;
  if (!gm || gm->goalAchieved || !cursor_) return false;
  Camera* cam = gm->camera ? gm->camera : Camera::main();
  // Without a camera the cursor has no screen point to test against the UI, so the board counts as
  // free.
  if (!cam) return true;
  const UIElement* over = UILayout::hitTest(cam->worldToScreenPoint(cursor_->transform.position()));
  return !over;
}

// Restores the old colours before it saves new ones. That order matters: cellColor_ is read from
// the cell just restored, so repeated calls don't store the highlight as the cell's own colour. A
// picked tile is left out of the reset and keeps its tint.
void PuzzleKeys::light(bool on) {
  if (litCell_) tint(litCell_, cellColor_);
  if (litTile_ && litTile_ != picked_) tint(litTile_, Color(1, 1, 1, 1));
  litCell_ = litTile_ = nullptr;
  if (!on || !cursor_) return;
  litCell_ = cursor_;
  if (auto* sr = cursor_->getComponent<SpriteRenderer>()) {
    cellColor_ = sr->color;
    sr->color = Color(cursorColor.r, cursorColor.g, cursorColor.b, 0.55f);
  }
  litTile_ = tileOn(cursor_);
  tint(litTile_, litTile_ == picked_ ? pickedColor : cursorColor);
}

// Each frame takes the highlight off first, then handles the keys, and lights the final cursor
// again at the end. The early returns for a covered board or a hidden cursor therefore leave the
// cells in their own colours.
void PuzzleKeys::Update() {
  GameManagerBall* gm = GameManagerBall::instance;
  auto cells = World::findAllWithTag("BoardCollider");
  if (!gm || cells.empty()) {
    cursor_ = picked_ = litCell_ = litTile_ = nullptr;
    return;
  }
  if (!cursor_ || cursor_->destroyed()) {
    // The cursor starts on the cell nearest the board's top left.
    float best = std::numeric_limits<float>::max();
    // With y growing upward, the smallest x - y is the top left: cells at (0,0), (1,0) and (0,-1)
    // score 0, 1 and 1, so the first is taken.
    for (GameObject* c : cells)
      if (float s = at(c).x - at(c).y; s < best) best = s, cursor_ = c;
    picked_ = litCell_ = litTile_ = nullptr;
    shown_ = false;
  }
  if (KeyBindings::down("puzzle_buttons")) onBoard = !onBoard;
  light(false);
  if (!boardFree() || !onBoard) {
    if (picked_) tint(picked_, Color(1, 1, 1, 1));
    picked_ = nullptr;
    return;
  }
  UIFocus::claimPad();
  Vec2 dir(KeyBindings::down("puzzle_move_right") ? 1.f : KeyBindings::down("puzzle_move_left") ? -1.f : 0.f,
           KeyBindings::down("puzzle_move_up") ? 1.f : KeyBindings::down("puzzle_move_down") ? -1.f : 0.f);
  // One axis at a time: right and up pressed together give (1,0), so a step goes to a side
  // neighbour and not a diagonal one.
  if (dir.x != 0) dir.y = 0;
  // The cursor shows from the first key, as the focus does, and a click hides it again.
  if (Input::getMouseButtonDown(0)) {
    if (picked_) tint(picked_, Color(1, 1, 1, 1));
    picked_ = nullptr;
    shown_ = false;
  }
  if (!shown_) {
    // The first key press just reveals the cursor; the return below keeps it from also moving the
    // cursor or picking a tile.
    shown_ = dir != Vec2(0) || KeyBindings::down("puzzle_pick");
    if (shown_) light(true);
    return;
  }
  bool ballMoving = gm->ballScript && gm->ballScript->move;
  if (picked_ && picked_->destroyed()) picked_ = nullptr;
  // The back key puts a picked-up tile down before it leaves the board.
  if (picked_ && Input::backPressed() && KeyShortcut::claim("Escape")) {
    tint(picked_, Color(1, 1, 1, 1));
    picked_ = nullptr;
    light(true);
    return;
  }
  if (dir != Vec2(0)) {
    GameObject* next = cellNextTo(cursor_, dir);
    // While a tile is picked, a refused slide leaves both tile and cursor in place, because the
    // other branch needs picked_ to be empty. So a picked tile stays under the cursor.
    if (picked_ && next && !gm->busy() && !ballMoving) {
      // The picked tile slides into the next cell when that cell is empty, as a drag moves it.
      Tile* t = picked_->getComponent<Tile>();
      Collider2D* there = Physics2D::overlapPoint(at(next));
      if (t && !t->isFixed && there && there->gameObject()->compareTag("BoardCollider")) {
        // The slide is handed to the manager through its target and state; z is kept so the tile's
        // depth doesn't change. The pick ends here and the cursor goes ahead to the new cell, so
        // another slide needs another pick.
        gm->targetTile = picked_;
        gm->targetPosition = Vec3(at(next), picked_->transform.position().z);
        gm->boardState = dir.x > 0   ? GameManagerBall::MOV_RIGHT
                         : dir.x < 0 ? GameManagerBall::MOV_LEFT
                         : dir.y > 0 ? GameManagerBall::MOV_UP
                                     : GameManagerBall::MOV_DOWN;
        tint(picked_, Color(1, 1, 1, 1));
        picked_ = nullptr;
        cursor_ = next;
      }
    } else if (!picked_ && next) {
      cursor_ = next;
    }
  }
  if (KeyBindings::down("puzzle_pick") && !gm->busy() && !ballMoving) {
    GameObject* tile = tileOn(cursor_);
    Tile* t = tile ? tile->getComponent<Tile>() : nullptr;
    if (picked_) {
      // Down again where it was picked up: a turnable tile turns, as a tap turns it.
      Tile* p = picked_->getComponent<Tile>();
      tint(picked_, Color(1, 1, 1, 1));
      if (p && p->isRotatable && !p->rotating) {
        p->BeginRotation();
        gm->targetTile = picked_;
        gm->boardState = GameManagerBall::ROTATE;
      }
      picked_ = nullptr;
    } else if (t && (!t->isFixed || t->isRotatable)) {
      picked_ = tile;
    }
  }
  light(true);
}

void PuzzleKeys::OnDisable() {
  // light(false) spares the picked tile, so its tint is taken off separately.
  light(false);
  if (picked_) tint(picked_, Color(1, 1, 1, 1));
  picked_ = nullptr;
}

void PuzzleKeys::defineKeys() {
  // The second string of each entry is the action name that Update() asks for, so the two must be
  // changed together.
  const KeyAction actions[] = {
      {"puzzle", "puzzle_move_up", "Cursor up, or slide up", "Up", {"W"}, "Pad Up"},
      {"puzzle", "puzzle_move_down", "Cursor down, or slide down", "Down", {"S"}, "Pad Down"},
      {"puzzle", "puzzle_move_left", "Cursor left, or slide left", "Left", {"A"}, "Pad Left"},
      {"puzzle", "puzzle_move_right", "Cursor right, or slide right", "Right", {"D"}, "Pad Right"},
      {"puzzle", "puzzle_pick", "Pick up a tile, put down or turn it", "Space", {}, "Pad A"},
      {"puzzle", "puzzle_buttons", "Gamepad to the buttons and back", "Y", {}, "Pad Y"},
  };
  for (auto& a : actions) KeyBindings::define(a);
}

void PuzzleKeys::describe(Describe<PuzzleKeys>& d) {
  d.field("cursorColor", &PuzzleKeys::cursorColor)
      .field("pickedColor", &PuzzleKeys::pickedColor)
      .field("onBoard", &PuzzleKeys::onBoard, true);
}
