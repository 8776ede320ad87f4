// The trigger volume on a junction's approach: switches to the branch when the engine is inside
// and the driver chose the branch's side.
#pragma once
#include "platform/physics/physics3d.h"
#include "platform/registry.h"

class TrackChanger;

enum class turnmode { NONE = 0, LEFT = 1, RIGHT = 2 };

class TurnManager : public Behaviour {
 public:
  bool isActive = false;
  turnmode _turn = turnmode::NONE;
  TrackChanger* _trackChanger = nullptr;
  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
  static void describe(Describe<TurnManager>& d);
};
