// Keyboard play of a manage-train level: the arrow keys move a focus over the level's signals
// and switches, Space or Return flips the focused one (the first key only shows the focus). Tab
// hands the keys to the buttons' focus, as on every screen; Space takes them back. The focus
// rests while the pause or a result screen covers the world.
#pragma once
#include <vector>

#include "platform/registry.h"

class ManageTrainKeys : public Behaviour {
 public:
  GameObject* focusMarker = nullptr;  // the ring drawn over the focused signal or switch
  int focus = -1;                     // index into targets(), -1 before the first key

  void Update() override;
  // The signals and switches of the level, left to right as the camera sees them.
  std::vector<GameObject*> targets() const;
  static void describe(Describe<ManageTrainKeys>& d);

 private:
  void place(GameObject* target);
};
