// Keyboard and gamepad play of a puzzle level: a cursor over the board's cells, moved by the
// arrow keys or the d-pad; Space (A) picks up the tile under it, and a direction then slides the
// picked tile into the empty cell there, as a drag does; Space (A) again puts it back down, or
// turns a turnable tile, as a tap does. The gamepad's Y hands it to the screen's buttons and
// back. All are actions of the key-binding service. The cursor shows from the first key press, a
// click hides it, and it rests while a dialog covers the board.
#pragma once
#include "platform/registry.h"

class PuzzleKeys : public Behaviour {
 public:
  Color cursorColor{1.f, 0.86f, 0.35f, 1};  // the cell and tile under the cursor
  Color pickedColor{1.f, 0.55f, 0.2f, 1};   // a picked-up tile
  bool onBoard = true;                      // the gamepad plays the board, else the buttons

  void Update() override;
  void OnDisable() override;
  GameObject* cursor() const { return shown_ ? cursor_ : nullptr; }
  GameObject* picked() const { return picked_; }
  static void defineKeys();
  static void describe(Describe<PuzzleKeys>& d);

 private:
  GameObject* cellNextTo(GameObject* cell, Vec2 dir) const;
  GameObject* tileOn(GameObject* cell) const;
  bool boardFree() const;
  void light(bool on);
  GameObject* cursor_ = nullptr;
  GameObject* picked_ = nullptr;
  GameObject* litCell_ = nullptr;
  GameObject* litTile_ = nullptr;
  bool shown_ = false;
  Color cellColor_{1, 1, 1, 0.07f};
};
