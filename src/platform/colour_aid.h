// The colour-blind aid: marks that tell states apart by shape and pattern as well as by colour
// (a stop bar across a red lamp, an upright bar on a green one, an arrow on a junction's flag),
// shown only while the player has the aid on (setting `colour_blind_aid`). A mark placed under
// the object that shows one state comes and goes with that state.
#pragma once
#include <vector>

#include "platform/registry.h"

class ColourBlindMarks : public Behaviour {
 public:
  std::vector<GameObject*> marks;
  void Start() override { Update(); }
  void Update() override;
  static bool on();
  static void describe(Describe<ColourBlindMarks>& d);
};
