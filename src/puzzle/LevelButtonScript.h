// A button of the level grid: its look for a locked, open or solved level, and its best stars.
#pragma once
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/registry.h"

class Image;

class LevelButtonScript : public Behaviour {
 public:
  std::string star = "star";
  std::string levelUnlocked = "button";
  std::vector<Image*> stars;
  // The three states differ in lightness and shape, not in hue alone: a locked level is a flat,
  // dim tile with a faded number under its lock; an open one a raised, bright button; a solved
  // one a raised button, darker than an open one, with its stars.
  Color lockedColor{0.17f, 0.21f, 0.27f, 0.9f};
  Color openColor{0.29f, 0.54f, 0.83f, 1};
  Color solvedColor{0.2f, 0.44f, 0.31f, 1};
  float lockedTextAlpha = 0.45f;

  void SetStars(int s);
  void showState(bool open, bool solved);
  static void describe(Describe<LevelButtonScript>& d);
};
