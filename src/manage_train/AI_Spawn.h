// A spawn point: sends trains of up to three kinds, each kind at its own interval, until the
// level has sent as many as it holds.
#pragma once
#include "platform/registry.h"

class AI_Spawn : public Behaviour {
 public:
  bool is_smallTrain = false;
  bool is_largeTrain = false;
  bool is_very_longTrain = false;
  int small_train_time = 10;
  int large_train_time = 15;
  int very_long_train_time = 20;
  GameObject* small_Train = nullptr;
  GameObject* large_Train = nullptr;
  GameObject* Very_long_Train = nullptr;
  // A large network is seen from farther away: its cars are drawn this much wider and taller,
  // so that they read as well as in the first levels. Their colliders and length stay as they
  // are, and with them every timing of the level.
  float carScale = 1.f;

  void Awake() override;
  void GenerateSmallTrain();
  void GenerateLargeTrain();
  void GenerateVeryLongTrain();
  static void describe(Describe<AI_Spawn>& d);

 private:
  void generate(const char* name, GameObject* templ);
};
