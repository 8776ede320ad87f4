// Game time: scaled time with a global time scale, unscaled time and the fixed physics step.
#pragma once
#include <cstdint>

class Time {
 public:
  static float timeScale;        // 0 freezes the game: no fixed steps, scaled waits stand still
  static float fixedDeltaTime;   // length of one physics step (0.02 s unless set)
  static double time;            // scaled seconds since start
  static float deltaTime;        // scaled seconds of this frame (fixed step length inside FixedUpdate)
  static double unscaledTime;
  static float unscaledDeltaTime;
  static double fixedTime;       // scaled time of the last fixed step
  static uint64_t frameCount;
  static bool inFixedStep;

  static void reset();
};
