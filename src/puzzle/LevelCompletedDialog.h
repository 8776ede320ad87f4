// The star display of the completion dialogs: earned stars fill one by one, half a second apart,
// each with its sound and a burst.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"

class Image;

class LevelCompletedDialog : public Behaviour {
 public:
  std::string star = "star";
  std::string emptyStar = "star_empty";
  std::vector<Image*> stars;
  std::vector<GameObject*> emitters;  // a burst behind each star image
  float timeStep = 0.5f;
  float timer = 0;
  int numStars = 0;
  int counter = 0;
  bool timerEnabled = false;

  void ShowStars(int n);
  void Reset();
  void Update() override;
  static void describe(Describe<LevelCompletedDialog>& d);

 private:
  void collectStars();
  bool collected_ = false;
};
