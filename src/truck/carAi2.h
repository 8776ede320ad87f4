// A sensor volume that rides with the rig: a traffic car that comes into it waits, sounding its
// horn, until the two no longer overlap.
#pragma once
#include <vector>

#include "platform/registry.h"

class AudioSource;
class PathFollower;

class carAi2 : public Behaviour {
 public:
  AudioSource* horn = nullptr;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
  void OnDisable() override;
  static void describe(Describe<carAi2>& d);

 private:
  std::vector<PathFollower*> holding_;
};
