// The pause screen of a manage-train level.
#pragma once
#include <string>

#include "platform/registry.h"

class PauseScreenScript : public Behaviour {
 public:
  void OnButtonClick(const std::string& BtnName);
  static void describe(Describe<PauseScreenScript>& d);
};
