// Truck level clock.
#include "truck/Timer_Script.h"

#include <cmath>
#include <cstdio>

#include "platform/time.h"
#include "platform/ui.h"
#include "truck/GameManager.h"
#include "truck/MM_Manager.h"

// Runs the countdown: Start loads the time of the current level, Update takes the frame's time off
// it, writes what is left to the label and reports the failure to the game manager.
float Timer_Script::timeOf(int level) {
  static const float kTimes[] = {170, 130, 145, 200, 135, 225, 325, 340, 360, 330};
  return level >= 1 && level <= 10 ? kTimes[level - 1] : -1.f;
}

std::string Timer_Script::format(int seconds) {
  char buf[32];
  // 125 seconds gives "2:05".
  std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
  return buf;
}

void Timer_Script::Start() {
  // A level outside the table yields -1 and leaves Count as it was.
  if (float t = timeOf(MM_Manager::lvlnumber); t >= 0) Count = t;
}

void Timer_Script::Update() {
  Count -= Time::deltaTime;
  abc = int(std::trunc(Count));
  // Truncation ends the level as soon as Count drops below 1: 0.9 already gives 0.
  if (abc <= 0) {
    if (timer) timer->text = std::to_string(int(Zero));
    if (GameManager::instance) GameManager::instance->levelfail_fn();
    return;
  }
  if (timer) timer->text = format(abc);
}

void Timer_Script::describe(Describe<Timer_Script>& d) {
  d.field("timer", &Timer_Script::timer)
      .field("Count", &Timer_Script::Count)
      .field("abc", &Timer_Script::abc)
      .field("Zero", &Timer_Script::Zero);
}
