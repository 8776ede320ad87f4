// The player's truck: its paint, the explosion and wreck when a stone hits it, and the finish
// and filling-station volumes it drives into.
#pragma once
#include <vector>

#include "platform/registry.h"

class MeshRenderer;

class PlayerScript : public Behaviour {
 public:
  std::vector<MeshRenderer*> truckmat;  // the body's paint; the first one is in use
  MeshRenderer* n = nullptr;            // the second paint of the truck
  GameObject* explosion = nullptr;      // the explosion's template
  GameObject* pos = nullptr;            // where the explosion appears
  GameObject* dramascene = nullptr;
  GameObject* oilfillinganim = nullptr;
  GameObject* lvl1ins = nullptr;

  bool wrecked() const { return wrecked_; }
  int blasts() const { return blasts_; }  // explosions this truck has had
  void Awake() override;
  void OnCollisionEnter(const Collision& c) override;
  void OnTriggerEnter(Collider* other) override;
  void activate_l1ins();
  static void describe(Describe<PlayerScript>& d);

 private:
  void paint(const Color& c);
  bool wrecked_ = false;
  int blasts_ = 0;
};
