// The truck level's controller: places the rig at the level's start, switches on the level's
// content, answers the driving screen's buttons, cycles the steering mode, toggles the hazard
// lights and shows the outcome screens with their interstitial adverts.
#pragma once
#include <string>

#include "platform/registry.h"

class Scrollbar;
class Button;
class AudioSource;
class Text;
class VehicleControls;

class GameManager : public Behaviour {
 public:
  static GameManager* instance;
  GameObject* levelcomplete_panel = nullptr;
  GameObject* levelfailed_panel = nullptr;
  GameObject* pasue_panel = nullptr;
  GameObject* gameplay_panel = nullptr;
  GameObject* rateuspanel = nullptr;
  GameObject* displaypanel = nullptr;
  GameObject* trailor = nullptr;
  GameObject* lvlpos = nullptr;
  GameObject* levels = nullptr;
  GameObject* levels_instruction = nullptr;
  GameObject* level1arrows = nullptr;
  GameObject* level1ins = nullptr;
  GameObject* titltins = nullptr;
  Color secondary{1, 0.76f, 0.2f, 1};
  Scrollbar* _gear = nullptr;
  Button* forward = nullptr;
  Button* reverse = nullptr;
  Button* doubleindicatores = nullptr;
  AudioSource* horn = nullptr;
  AudioSource* reversebeep = nullptr;
  GameObject* doubleindicator = nullptr;
  GameObject* doubleindicator2 = nullptr;
  Text* levelcoinsearned = nullptr;
  bool isGameOver = false;
  static int levelcoions_int;
  static bool godoubel;
  static bool isaccelator;
  static bool issteering;

  // Coins of a level (1 to 10) as the complete screen shows them.
  static int coinsOf(int level);
  // The level playing: the menu's choice, or level 1 when the scene was opened without the menu.
  static int level();
  // True from the rating request on: the rig has reached the finish of an even level.
  bool finishReached() const { return finishReached_; }
  bool paused() const { return paused_; }

  void Awake() override;
  void inlevelscenebtn(std::string btn);
  void controlswithch();
  void doubleindicator_fn();
  void afterfirstdisplay();
  void levelcomplete_fn();
  void levelfail_fn();
  void rateusdisplay();
  static void describe(Describe<GameManager>& d);

 private:
  void tint(Button* b, bool on);
  void beep(bool on);
  void levelcomp_ads();
  VehicleControls* controls_ = nullptr;
  bool finishReached_ = false;
  bool paused_ = false;
  float scaleBeforePause_ = 1;
};
