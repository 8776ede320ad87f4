// Garage steps: opening, arrows, buying, the reward pop-up and the way on to the level.
#include "frontend/TrainSelectionHandler.h"

#include "core/GameEnums1.h"
#include "core/GameManager1.h"
#include "core/LoadingPage.h"
#include "platform/ads.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/system.h"
#include "promo/ReadXML.h"

// Runs the garage: which train is shown, which are owned, and what each button does. A press goes
// from OnClick through a short timed step to perform, which acts on the selection held in
// GameEnums1. Ownership and coins live in Prefs, while the texts, arrows and buttons are redrawn
// from them after a change. previousTrainNo names the model on show, so it must be updated
// whenever another model is switched on. Coins for a watched video arrive separately through the
// callback set in Start.
TrainSelectionHandler* TrainSelectionHandler::_instance = nullptr;

namespace {
// Train 2 is stored under "TrainStatus2", where 1 means owned.
std::string trainKey(int i) { return "TrainStatus" + std::to_string(i); }
void setShown(Behaviour* b, bool on) {
  if (b) b->gameObject()->setActive(on);
}
}  // namespace

void TrainSelectionHandler::Awake() { becomeInstance(_instance); }

void TrainSelectionHandler::Start() {
  // The key of train 1 tells whether the garage was set up before. If it is missing, train 0
  // becomes owned and the others locked; otherwise purchases are left alone.
  if (!Prefs::hasKey(trainKey(1))) {
    Prefs::setInt(trainKey(0), 1);
    for (int i = 1; i <= kLastTrain; ++i) Prefs::setInt(trainKey(i), 0);
  }
  openingSteps();
  // The callback holds a bare this, so OnDestroy has to clear it before the object goes.
  Ads::setOnRewarded([this] { onRewarded(); });
}

void TrainSelectionHandler::OnDestroy() { Ads::clearOnRewarded(); }

// The selection is set to 0 first because ResetData reads it to choose the arrows. The stored
// coins are copied to the game manager if there is one.
void TrainSelectionHandler::openingSteps() {
  GameEnums1::i_CurrentTrainSelected = 0;
  if (auto* gm = GameManager1::getInstance()) gm->totalCoins = Prefs::getCount("totalCoins");
  showBalance();
  ResetData();
  if (trainCost && !trainPrice.empty()) trainCost->text = std::to_string(trainPrice[0]);
}

void TrainSelectionHandler::showBalance() {
  if (totalCoins) totalCoins->text = std::to_string(Prefs::getCount("totalCoins"));
}

void TrainSelectionHandler::OnClick(std::string identifier) {
  // Each press is its own timed step, so quick presses run in order, each 0.25 s after it. The
  // press remembers the train it was made for: an arrow that acts first changes what it meant.
  startSequence("OnClick", clickAfterDelay(std::move(identifier), GameEnums1::i_CurrentTrainSelected));
}

// The identifier is taken by value because this coroutine outlives the call that started it; a
// reference could dangle after the wait.
Task TrainSelectionHandler::clickAfterDelay(std::string identifier, int trainAtPress) {
  co_await wait(0.25f);
  perform(identifier, trainAtPress);
}

void TrainSelectionHandler::perform(const std::string& id, int trainAtPress) {
  // A reference, so sel follows the selection when changeTrain or openingSteps alters it; owned
  // and sameTrain keep their values from before.
  int& sel = GameEnums1::i_CurrentTrainSelected;
  bool sameTrain = sel == trainAtPress;
  bool owned = Prefs::getInt(trainKey(sel)) == 1;
  bool popUpShown = RewardPopUp && RewardPopUp->activeSelf();
  // If the right arrow and then buy are pressed on train 2 within the delay, the arrow shows train
  // 3 first, and the purchase meant for train 2 is dropped.
  if ((id == "buyBtn" || id == "playBtn" || id == "BTN_FreeCoins") && !sameTrain) {
    LOG_INFO("garage: '{}' was pressed for train {}, now train {} shows; press dropped", id, trainAtPress, sel);
    return;
  }
  if (id == "leftArrow" || id == "rightArrow") {
    // The reward pop-up covers the arrows and the model under it.
    if (!popUpShown) changeTrain(id == "leftArrow" ? -1 : +1);
  } else if (id == "buyBtn") {
    // A train without an entry in the price list can't be bought.
    if (!owned && sel >= 0 && sel < int(trainPrice.size()))
      RequestToBuyTrain(trainPrice[sel], sel, GAME_STATE::TRAIN_SELECTION);
  } else if (id == "playBtn") {
    // Only a train the player owns can be driven.
    if (owned) loadViaLoading(currentDrivingLevelScene());
  } else if (id == "BTN_BACK") {
    loadViaLoading("LevelSelection");
  } else if (id == "TEX_COINS_PLUS") {
    GameEnums1::sSceneToBeLoaded = "Menu";
    World::loadScene("Menu");
  } else if (id == "BTN_FreeCoins") {
    // The pop-up takes the model's place: it is hidden here and shown again by RewardClose.
    if (RewardPopUp) RewardPopUp->setActive(true);
    showModel(sel, false);
  } else if (id == "RewardWatch") {
    // No coins are added here; onRewarded does that when the ad reports its reward.
    if (Ads::isRewardedVideoAvailable()) Ads::showRewardedVideo();
  } else if (id == "RewardClose") {
    if (RewardPopUp) RewardPopUp->setActive(false);
    showModel(sel, true);
  } else if (id == "RateUs") {
    SystemServices::openUrl(Settings::get("rate_url"));
    Prefs::setInt("RateDone", 1);
  } else if (id == "ShareFB") {
    Prefs::setInt("ShareDone", 1);
    // This sets the selection to 0 but leaves previousTrainNo alone, so the next step can still
    // hide the model that was on show.
    openingSteps();
    // The selection is back at the first train: show its model and its controls too, so that
    // the buy button never offers the owned first train for the price of another.
    showModel(previousTrainNo, false);
    showModel(0, true);
    previousTrainNo = 0;
    OnButtonClickForTrainChange();
    Prefs::setInt(GameEnums1::sTotalUnlockedLevels, 16);
  }
}

void TrainSelectionHandler::changeTrain(int step) {
  int& sel = GameEnums1::i_CurrentTrainSelected;
  // The selection stops at both ends instead of wrapping round.
  bool atEnd = step < 0 ? sel < 1 : sel >= kLastTrain;
  if (!atEnd) {
    showModel(previousTrainNo, false);
    sel += step;
    showModel(sel, true);
    previousTrainNo = sel;
    // The cost text keeps its old value for a train without a price.
    if (trainCost && sel < int(trainPrice.size())) trainCost->text = std::to_string(trainPrice[sel]);
  }
  // Runs at the ends too, so the buttons match the selection even when it didn't move.
  OnButtonClickForTrainChange();
}

// An index out of range or an empty slot is ignored, so callers needn't check.
void TrainSelectionHandler::showModel(int index, bool on) {
  if (index >= 0 && index < int(trainNo.size()) && trainNo[index]) trainNo[index]->setActive(on);
}

// A balance equal to the cost is enough, and a smaller one changes nothing. Ownership isn't
// checked here: perform does so before calling.
void TrainSelectionHandler::RequestToBuyTrain(int Cost, int trainID, GAME_STATE) {
  // The stored balance is the one that counts (balance rule); the in-memory copy mirrors it.
  if (Prefs::getCount("totalCoins") < Cost) return;
  GameManager1::changeCoins(-Cost);
  Prefs::setInt(trainKey(trainID), 1);
  // The buttons are switched directly, as the purchased train is still the one on show.
  setShown(buyBtn, false);
  setShown(playBtn, true);
  setShown(lockTexture, false);
  showBalance();
}

// Resets only the arrows: the first train has no left arrow and the last no right one.
void TrainSelectionHandler::ResetData() {
  int sel = GameEnums1::i_CurrentTrainSelected;
  setShown(leftArrow, sel > 0);
  setShown(rightArrow, sel < kLastTrain);
}

// Reads ownership from the store again, so it must run after the selection or a train's status has
// changed.
void TrainSelectionHandler::OnButtonClickForTrainChange() {
  bool owned = Prefs::getInt(trainKey(GameEnums1::i_CurrentTrainSelected)) == 1;
  setShown(buyBtn, !owned);
  setShown(playBtn, owned);
  isPlayBtnEnable = !owned;
  setShown(lockTexture, !owned);
  ResetData();
}

void TrainSelectionHandler::GoToDownload() { SystemServices::openUrl(ReadXML::downloadNow_gotolink); }

// Until this is called, TrainSelectionCamera ignores drags, as isCamRotation starts false.
void TrainSelectionHandler::enableCameraTouched() { isCamRotation = true; }

// Adds a fixed 1000 coins, then redraws the balance from the store.
void TrainSelectionHandler::onRewarded() {
  GameManager1::changeCoins(1000);
  showBalance();
}

// The position in the price list is the train's number, so train 3 costs 5000 by default; trainNo
// must list the models in the same order.
void TrainSelectionHandler::describe(Describe<TrainSelectionHandler>& d) {
  d.field("trainPrice", &TrainSelectionHandler::trainPrice,
          std::vector<int>{0, 2000, 3500, 5000, 7500, 10000, 13000, 16000, 20000})
      .field("trainNo", &TrainSelectionHandler::trainNo)
      .field("isCamRotation", &TrainSelectionHandler::isCamRotation, false)
      .field("leftArrow", &TrainSelectionHandler::leftArrow)
      .field("rightArrow", &TrainSelectionHandler::rightArrow)
      .field("buyBtn", &TrainSelectionHandler::buyBtn)
      .field("playBtn", &TrainSelectionHandler::playBtn)
      .field("lockTexture", &TrainSelectionHandler::lockTexture)
      .field("RewardPopUp", &TrainSelectionHandler::RewardPopUp)
      .field("NEC", &TrainSelectionHandler::NEC)
      .field("SharePopUp", &TrainSelectionHandler::SharePopUp)
      .field("RateUsPopUp", &TrainSelectionHandler::RateUsPopUp)
      .field("OfferButton", &TrainSelectionHandler::OfferButton)
      .field("totalCoins", &TrainSelectionHandler::totalCoins)
      .field("trainCost", &TrainSelectionHandler::trainCost)
      .field("videoad_count_text", &TrainSelectionHandler::videoad_count_text)
      .field("rateme_text", &TrainSelectionHandler::rateme_text)
      .field("tempTotalCoins", &TrainSelectionHandler::tempTotalCoins)
      .field("donwloadNowImageSprite", &TrainSelectionHandler::donwloadNowImageSprite)
      .field("isPlayBtnEnable", &TrainSelectionHandler::isPlayBtnEnable, false)
      .field("AdsNotAvailable", &TrainSelectionHandler::AdsNotAvailable)
      .field("previousTrainNo", &TrainSelectionHandler::previousTrainNo, 0)
      .op("OnClick", &TrainSelectionHandler::OnClick)
      .op("ResetData", &TrainSelectionHandler::ResetData)
      .op("OnButtonClickForTrainChange", &TrainSelectionHandler::OnButtonClickForTrainChange)
      .op("GoToDownload", &TrainSelectionHandler::GoToDownload)
      .op("enableCameraTouched", &TrainSelectionHandler::enableCameraTouched);
}
