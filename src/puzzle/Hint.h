// The hint trail of a level: markers below the hint object that trace the solved path, revealed
// one by one for one hint from the stored stock.
#pragma once
#include <vector>

#include "platform/registry.h"

class Hint : public Behaviour {
 public:
  bool show = false;
  std::vector<GameObject*> hints;
  float timeStep = 0.1f;
  float timer = 0;
  int counter = 1;
  int numHints = 0;
  Color hintColor{1, 1, 1, 0.65f};

  void ShowHint();
  void Reset();
  void Start() override;
  void Update() override;
  static void describe(Describe<Hint>& d);

 private:
  void hideAll();
};
