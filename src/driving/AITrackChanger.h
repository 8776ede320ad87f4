// A junction on an AI train's own line: two alternative rail colliders, `CurrentTrack` on at the
// start; the AI train switches it to `NewTrack` at its marker.
#pragma once
#include "platform/physics/physics3d.h"
#include "platform/registry.h"

class AITrackChanger : public Behaviour {
 public:
  Collider* NewTrack = nullptr;
  Collider* CurrentTrack = nullptr;
  void Start() override { SetTracks(); }
  void SetTracks();
  void ChangeTracks();
  static void describe(Describe<AITrackChanger>& d);
};
