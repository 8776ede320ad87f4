// Something level 2 must not have: it hides itself there.
#pragma once
#include "platform/registry.h"

class deactivatetrigger : public Behaviour {
 public:
  void Awake() override;
  static void describe(Describe<deactivatetrigger>&) {}
};
