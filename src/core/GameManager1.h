// The persistent game manager: coin balance, bars and the driving mode's game-over flag.
#pragma once
#include <string>

#include "platform/registry.h"

class GameManager1 : public Behaviour {
 public:
  static GameManager1* instance;
  bool isGameOver = false;
  int totalCoins = 0;
  int totalBars = 0;
  std::string downloadNow_texture;  // the promotion feed's small picture (a sprite name)

  // The live manager; looked up among live objects when `instance` is not set yet.
  static GameManager1* getInstance();
  // The balance rule: read the stored balance, apply `delta`, store it at once and mirror it in
  // memory. Every award and charge of coins goes through here. Returns the new balance.
  static int changeCoins(int delta);
  // The same rule for the bars of the daily reward, stored under "TotalBar".
  static int changeBars(int delta);

  void Awake() override;
  void Start() override;
  static void describe(Describe<GameManager1>& d);
};
