// A button of the level grid: its unlocked look and its best stars.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"

class Image;

class LevelButtonScript : public Behaviour {
 public:
  std::string star = "star";
  std::string levelUnlocked = "button";
  std::vector<Image*> stars;

  void SetStars(int s);
  static void describe(Describe<LevelButtonScript>& d);
};
