// A wiring helper for scenes: buttons show, hide or flip the object that carries it (a pop-up's
// close button, a confirmation panel), as the scene's calls name it.
#pragma once
#include "platform/registry.h"

class ActiveSwitch : public Behaviour {
 public:
  void SetActive(bool on);
  void Toggle();
  static void describe(Describe<ActiveSwitch>& d);
};

void registerActiveSwitch();
