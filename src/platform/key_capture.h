// Catching the next key or gamepad button for a new binding. While it waits, every key that goes
// down is taken (consumed) so that nothing else acts on it: Escape or the gamepad's B ends the
// wait without a key, so the back key never also closes the screen beneath.
#pragma once
#include <string>

class KeyCapture {
 public:
  enum class Kind { Key, PadButton };
  static void begin(Kind kind);
  static void cancel();
  static bool waiting();
  // What the wait ended with, once: the key or button caught, "Escape" when it was given up
  // (back key, a click); "" while waiting or when nothing was caught.
  static std::string take();
  static void route();  // the UI system calls it each frame, before the focus moves
};
