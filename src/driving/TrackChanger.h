// A junction: two alternative rail pieces, the through route on at the start.
#pragma once
#include "platform/physics/physics3d.h"
#include "platform/registry.h"

class TurnManager;

class TrackChanger : public Behaviour {
 public:
  Collider* NewTrack = nullptr;
  Collider* CurrentTrack = nullptr;
  TurnManager* _turnManager = nullptr;
  void Start() override;
  void SetTracks();
  void ChangeTracks();
  static void describe(Describe<TrackChanger>& d);
};
