// The driver of a puzzle level scene: asks the controller to set the level up when the scene
// opens and to process the player's input every frame.
#pragma once
#include "platform/registry.h"

class LevelLoader : public Behaviour {
 public:
  Color cameraColor{0.11f, 0.16f, 0.22f, 1};

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  static void describe(Describe<LevelLoader>& d);
};
