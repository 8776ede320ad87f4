// A selector between three cameras, bound to buttons.
#pragma once
#include <vector>

#include "platform/render.h"
#include "platform/registry.h"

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
