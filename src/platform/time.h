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
  // How many times the clock was reset (a new game in the same process): with frameCount it names
  // one frame for good.
  static uint64_t resets;
  static bool inFixedStep;

  // A push given every drawn frame (a torque added in Update or LateUpdate) piles up into the next
  // fixed step, so its effect grows with the frame rate. This scales `amount`, tuned as the push
  // of one frame at `tunedFps`, by the frame's share of the fixed step: every frame rate then
  // pushes as `tunedFps` does, and a frozen frame (time scale 0) adds nothing.
  static float perFrameScaled(float amount, float tunedFps = 60.f);

  static void reset();
};
