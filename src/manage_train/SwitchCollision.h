// The occupancy sensor on a switch's track piece. `inStay` is one flag for the whole level:
// while it is set no switch may be flipped.
#pragma once
#include <vector>

#include "platform/registry.h"

class SwitchCollision : public Behaviour {
 public:
  static bool inStay;

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnTriggerStay(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
  static void describe(Describe<SwitchCollision>& d);

 private:
  // Whether a train car touched this piece in the latest physics step. The level's flag is
  // made from these, so a train that leaves a piece without an exit (removed at a finish right
  // behind the switch) cannot leave every switch locked.
  bool touching_ = false;
  static std::vector<SwitchCollision*> all_;
  static void refresh();
};
