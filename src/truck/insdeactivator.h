// A temporary hint that hides itself three seconds after it is shown.
#pragma once
#include "platform/registry.h"

class insdeactivator : public Behaviour {
 public:
  void OnEnable() override;
  static void describe(Describe<insdeactivator>&) {}
};
