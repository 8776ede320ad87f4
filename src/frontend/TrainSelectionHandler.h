// The garage: page through the nine trains, buy them with coins, and drive the chosen level.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/ui.h"

// Declares one screen component, with a static _instance pointer to it, that keeps its state,
// prices and scene objects as plain public fields. OnClick takes a string identifier;
// clickAfterDelay and perform take one too, together with trainAtPress, so the train number
// travels as an argument beside the click.
enum class GAME_STATE { TRAIN_SELECTION = 0 };

class TrainSelectionHandler : public Behaviour {
 public:
  static TrainSelectionHandler* _instance;
  // The highest train index, counted from 0: 0 to 8 makes nine trains.
  static constexpr int kLastTrain = 8;

  std::vector<int> trainPrice;
  std::vector<GameObject*> trainNo;
  bool isCamRotation = false;
  Button* leftArrow = nullptr;
  Button* rightArrow = nullptr;
  Button* buyBtn = nullptr;
  Button* playBtn = nullptr;
  Image* lockTexture = nullptr;
  GameObject* RewardPopUp = nullptr;
  GameObject* NEC = nullptr;
  GameObject* SharePopUp = nullptr;
  GameObject* RateUsPopUp = nullptr;
  GameObject* OfferButton = nullptr;
  Text* totalCoins = nullptr;
  Text* trainCost = nullptr;
  Text* videoad_count_text = nullptr;
  Text* rateme_text = nullptr;
  int tempTotalCoins = 0;
  Image* donwloadNowImageSprite = nullptr;
  bool isPlayBtnEnable = false;
  GameObject* AdsNotAvailable = nullptr;
  int previousTrainNo = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnClick(std::string identifier);
  void RequestToBuyTrain(int Cost, int trainID, GAME_STATE gameState);
  void ResetData();
  void OnButtonClickForTrainChange();
  void GoToDownload();
  void enableCameraTouched();
  static void describe(Describe<TrainSelectionHandler>& d);

 private:
  // The identifier is taken by value, so the task has its own copy and does not depend on the
  // caller's string; perform borrows it by reference for the length of one call.
  Task clickAfterDelay(std::string identifier, int trainAtPress);
  void perform(const std::string& identifier, int trainAtPress);
  void openingSteps();
  void changeTrain(int step);
  void showModel(int index, bool on);
  void showBalance();
  void onRewarded();
};
