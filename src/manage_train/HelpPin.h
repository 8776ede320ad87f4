// Keeps a help picture of the overlay beside a thing in the world (the signal or switch it
// points at), wherever the camera shows that thing. The picture's rectangle is placed from the
// bottom left corner of its canvas.
#pragma once
#include "platform/registry.h"

class HelpPin : public Behaviour {
 public:
  GameObject* target = nullptr;
  Vec2 offset{0, 0};  // reference pixels from the target's point on the screen

  void LateUpdate() override;
  static void describe(Describe<HelpPin>& d);
};
