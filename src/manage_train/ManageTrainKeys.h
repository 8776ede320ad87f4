// Keyboard and gamepad play of a manage-train level: Right or Down (d-pad right) and Left or Up
// (d-pad left) move a focus over the level's signals and switches, the first key only showing it;
// Space or Return (A) flips the focused one, B (RB) holds the boost; all are actions of the
// key-binding service. Tab shows the buttons' focus as on every screen, and the keys are the
// buttons' until the flip key takes them back. The focus rests while the pause or a result screen
// covers the world, and then the gamepad works their buttons.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"

class Clickable;

class ManageTrainKeys : public Behaviour {
 public:
  GameObject* focusMarker = nullptr;  // the ring drawn over the focused signal or switch
  std::string boostButton = "Boost";  // the held button that the boost key holds
  int focus = -1;                     // index into targets(), -1 before the first key

  void Update() override;
  void OnDisable() override;
  // The signals and switches of the level, left to right as the camera sees them.
  std::vector<GameObject*> targets() const;
  static void defineKeys();  // the mode's actions of the key-binding service
  static void describe(Describe<ManageTrainKeys>& d);

 private:
  void place(GameObject* target);
  void holdBoost(bool on);
  Clickable* heldBoost_ = nullptr;
};
