// Paints the four body paints white when its object is created.
#pragma once
#include <vector>

#include "platform/registry.h"

class MeshRenderer;

class bodymatchanger : public Behaviour {
 public:
  std::vector<MeshRenderer*> bodymat;
  void Awake() override;
  static void describe(Describe<bodymatchanger>& d);
};
