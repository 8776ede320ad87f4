// A selector between three cameras, bound to buttons.
#pragma once
#include <vector>

#include "platform/registry.h"
#include "platform/render.h"

class cameraswitch : public Behaviour {
 public:
  std::vector<Camera*> cams;
  void camMainMove();
  void camOneMove();
  void camTwoMove();
  static void describe(Describe<cameraswitch>& d);

 private:
  void only(size_t index);
};
