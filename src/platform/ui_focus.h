// Keyboard and gamepad focus over the widgets a tap would reach. Tab (Shift+Tab back) shows it
// and moves it in layout order; the arrow keys, the gamepad's d-pad and its left stick move it to
// the nearest widget in their direction (or step a focused slider, or scroll a list past its last
// row shown); Return and the gamepad's A press it. A tap or click hides it again.
// A screen in play (driving with no panel up) claims the gamepad each frame: its d-pad, stick and
// A then belong to the game, and the arrow keys move the focus only once Tab has shown it. On
// every other screen (menus, pause and result panels) the first arrow key, d-pad or stick move, or
// the A button, shows the focus: on the widget marked `focusFirst`, else on the first one.
#pragma once

class Clickable;

class UIFocus {
 public:
  static Clickable* current();  // the focused widget while it is reachable, else null
  static void route();          // called by the UI system after the pointers
  static void clear();
  // Play that reads the gamepad calls this every frame while its controls are in use; the claim
  // holds for the next frame's routing.
  static void claimPad();
  static bool padClaimed();     // whether the last routing left the gamepad to the game
};
