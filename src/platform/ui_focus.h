// Keyboard focus over the widgets a tap would reach: Tab (Shift+Tab back) shows it and moves it
// in layout order, the arrow keys then move it to the nearest widget in their direction (or move
// a focused horizontal slider), Return presses it. A tap or click hides it again, so screens
// that use the arrow keys for play (driving) are untouched until the player presses Tab.
#pragma once

class Clickable;

class UIFocus {
 public:
  static Clickable* current();  // the focused widget while it is reachable, else null
  static void route();          // called by the UI system after the pointers
  static void clear();
};
