// Storage for the time values.
#include "platform/time.h"

float Time::timeScale = 1.f;
float Time::fixedDeltaTime = 0.02f;
double Time::time = 0;
float Time::deltaTime = 0;
double Time::unscaledTime = 0;
float Time::unscaledDeltaTime = 0;
double Time::fixedTime = 0;
uint64_t Time::frameCount = 0;
uint64_t Time::resets = 0;
bool Time::inFixedStep = false;

float Time::perFrameScaled(float amount, float tunedFps) {
  if (fixedDeltaTime <= 0) return 0;
  float share = deltaTime / fixedDeltaTime;  // of the fixed step, as this frame adds to it
  return amount * share * (fixedDeltaTime * tunedFps);
}

void Time::reset() {
  timeScale = 1.f;
  fixedDeltaTime = 0.02f;
  time = unscaledTime = fixedTime = 0;
  deltaTime = unscaledDeltaTime = 0;
  frameCount = 0;
  ++resets;
  inFixedStep = false;
}
