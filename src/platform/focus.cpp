// Pausing while the window is away.
#include "platform/focus.h"

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/time.h"

namespace {
bool gAway = false;
float gScale = 1;  // the time scale when the window went away
float gGain = 1;
}  // namespace

void Focus::lost() {
  if (gAway) return;
  gAway = true;
  gScale = Time::timeScale;
  gGain = Audio::masterGain();
  Time::timeScale = 0;
  Audio::setMasterGain(gGain * kAwayGain);
  LOG_INFO("window away: game paused");
}

void Focus::gained() {
  if (!gAway) return;
  gAway = false;
  // Something that set its own time scale meanwhile (a scene that loaded) keeps it.
  if (Time::timeScale == 0) Time::timeScale = gScale;
  Audio::setMasterGain(gGain);
  LOG_INFO("window back: game resumed");
}

bool Focus::away() { return gAway; }

float Focus::gameTimeScale() { return gAway ? gScale : Time::timeScale; }

void Focus::reset() { gAway = false; }
