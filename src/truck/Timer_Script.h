// The truck level's clock: counts the level's time down in scaled time and fails the level at 0.
#pragma once
#include <string>

#include "platform/registry.h"

class Text;

class Timer_Script : public Behaviour {
 public:
  Text* timer = nullptr;
  float Count = 0;  // seconds left
  int abc = 0;      // whole seconds left, truncated toward zero
  float Zero = 0;

  // The level's time in seconds (levels 1 to 10), or -1 for any other number.
  static float timeOf(int level);
  // "{minutes}:{seconds:00}" for whole seconds.
  static std::string format(int seconds);
  void Start() override;
  void Update() override;
  static void describe(Describe<Timer_Script>& d);
};
