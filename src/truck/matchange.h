// Paints one paint white when its object is created.
#pragma once
#include "platform/registry.h"

class MeshRenderer;

class matchange : public Behaviour {
 public:
  MeshRenderer* m = nullptr;
  void Awake() override;
  static void describe(Describe<matchange>& d);
};
