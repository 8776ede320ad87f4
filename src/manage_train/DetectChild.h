// On an engine: the other cars of its train, started and stopped with it.
#pragma once
#include <vector>

#include "platform/registry.h"

class DetectChild : public Behaviour {
 public:
  std::vector<GameObject*> child;
  static void describe(Describe<DetectChild>& d);
};
