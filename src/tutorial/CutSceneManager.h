// The guided first drive: Ziruz the dispatcher introduces one control at a time in a tray on the
// screen, reveals its widget, freezes the game at the decisive moments until the player uses it,
// and ends the level with a congratulation tray, a gift box and a reward.
#pragma once
#include <string>

#include "platform/registry.h"
#include "platform/ui.h"

class CutSceneManager : public Behaviour {
 public:
  static CutSceneManager* instance;
  GameObject* ziruzTray = nullptr;
  Text* ziruzText = nullptr;
  GameObject* scrollBarUI = nullptr;
  GameObject* brakesUI = nullptr;
  GameObject* hornUI = nullptr;
  GameObject* leftUI = nullptr;
  GameObject* rightUI = nullptr;
  bool leftArrowPress = false;
  bool rightArrowPress = false;
  GameObject* ziruzCompleteTray = nullptr;
  Text* ziruzTextLC = nullptr;
  GameObject* giftBox = nullptr;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  Task callCutScene();
  Task ziruzSpeakingText(int textToBeSpeak);
  void hornPressedDone();
  void showArrows(std::string arrowType);
  void signalInfront(std::string stopType);
  void stopButtonPress();
  Task brakesApplied();
  void onGreenSignal();
  Task showZiruzLevelCompleteTray();
  void showLevelComplete();
  Task closeGiftBoxPopUp();
  void skipScene(std::string sceneToBeSkip);

  // Where skipScene("trainScene") puts the player's train (local position); the scene sets it.
  Vec3 trainScenePosition{0};

  // What the game is frozen for, if anything (for tests and the bot).
  enum class Freeze { None, Left, Right, Brake };
  Freeze frozenFor() const { return freeze_; }
  bool rewarded() const { return rewarded_; }

  static void describe(Describe<CutSceneManager>& d);

 private:
  void say(const std::string& line);
  void freeze(Freeze why);
  void speak(int n);
  Task afterCreation();
  Task introduction();
  Task afterHorn();
  Task greenSignal();
  Freeze freeze_ = Freeze::None;
  bool introRunning_ = false;
  bool hornDone_ = false;
  bool arrived_ = false;
  bool rewarded_ = false;
};
