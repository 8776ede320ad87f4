// The high three-quarter camera of a manage-train level: widens its view so that the whole
// track network stays in the picture in any window shape, tall ones included.
#pragma once
#include "platform/registry.h"

class ManageTrainCamera : public Behaviour {
 public:
  float baseFov = 50;  // the vertical view in a 16:9 window
  void LateUpdate() override;
  static void describe(Describe<ManageTrainCamera>& d);
};
