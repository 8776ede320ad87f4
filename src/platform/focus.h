// The window away (focus lost or minimised): the running game holds still and its sound
// quietens; on return both come back as they were. A game the player had paused stays paused.
#pragma once

class Focus {
 public:
  static void lost();
  static void gained();
  static bool away();
  // The time scale the game itself has set: while away, the one it had when the window left.
  static float gameTimeScale();
  static void reset();  // back, without touching time or sound (the game shuts down)
  static constexpr float kAwayGain = 0.15f;  // the sound while away, of the normal level
};
