// Truck level controller.
#include "truck/GameManager.h"

#include <cctype>
#include <cstdio>

#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/physics/vehicle_controls.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "truck/MM_Manager.h"

// Runs a truck level from set-up to outcome. Awake turns the menu's level number into a start
// position, level content and coins; after that, button names arrive at inlevelscenebtn and
// trigger hits from PlayerScript at the outcome methods. The flags isGameOver, finishReached_ and
// paused_ decide which of these still act, so an outcome is settled once. Time::timeScale is
// shared with other components, so the buttons that leave or reload the scene set it back to 1
// first.
GameManager* GameManager::instance = nullptr;
int GameManager::levelcoions_int = 0;
bool GameManager::godoubel = false;
bool GameManager::isaccelator = false;
bool GameManager::issteering = false;

namespace {
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
// Gives null for a missing parent or an index out of range, which the callers accept, so a level
// without a matching child is simply skipped.
GameObject* child(GameObject* parent, int i) {
  if (!parent || i < 0 || i >= int(parent->children().size())) return nullptr;
  return parent->children()[size_t(i)];
}
std::string storePage() {
  std::string pkg = Settings::get("package_id", "org.railhaul.game");
  std::string enc;
  // The unsigned type matters: isalnum must not get a negative value, and a byte above 127 still
  // prints as two hex digits.
  for (unsigned char c : pkg) {
    if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
      enc += char(c);
    } else {
      // Room for the percent sign, two digits and the terminator; a space becomes %20.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      enc += buf;
    }
  }
  return Settings::get("store_url", "https://railhaul.example.org/store") + "?id=" + enc;
}
}  // namespace

// Each test relies on the ones before it: level 7 fails the first two and gets 4500, level 9 falls
// through to 5000.
int GameManager::coinsOf(int level) {
  if (level <= 3) return 1000;
  if (level <= 6) return 2000;
  if (level <= 8) return 4500;
  return 5000;
}

int GameManager::level() {
  int n = MM_Manager::lvlnumber;
  return n >= 1 && n <= MM_Manager::kLevels ? n : 1;
}

void GameManager::Awake() {
  becomeInstance(instance);
  // A scene opened without the menu has no level chosen: it plays level 1.
  MM_Manager::lvlnumber = level();
  // The corrected number was written back because doubleindicator_fn, levelcomplete_fn and
  // PlayerScript read lvlnumber directly.
  int n = MM_Manager::lvlnumber;
  controls_ = World::findObjectOfType<VehicleControls>(true);
  // With both flags set, controlswithch takes its last branch, so a level starts with tilt and
  // wheel steering both off.
  issteering = true;
  isaccelator = true;
  controlswithch();
  tint(forward, true);
  tint(reverse, false);
  Ads::loadInterstitial();
  // Level 1 gets its rig, arrows and delayed instruction through afterfirstdisplay, which is why
  // the last block of Awake covers only level 2 and up.
  if (n == 1) {
    show(gameplay_panel, false);
    show(displaypanel, true);
    afterfirstdisplay();
  }
  // A static outlives a scene reload, so hazard lights left on before a restart must be cleared
  // here.
  godoubel = false;
  show(doubleindicator, false);
  show(doubleindicator2, false);
  tint(doubleindicatores, false);
  isGameOver = false;
  // Level n uses child n - 1 of lvlpos, levels and levels_instruction: level 4 takes child 3.
  // Reordering those children in the scene reassigns the levels.
  if (GameObject* start = child(lvlpos, n - 1); start && trailor) {
    trailor->transform.setPosition(start->transform.position());
    trailor->transform.setRotation(start->transform.rotation());
  }
  show(child(levels, n - 1), true);
  levelcoions_int = coinsOf(n);
  if (n >= 2) {
    show(trailor, true);
    show(child(levels_instruction, n - 1), true);
  }
}

void GameManager::afterfirstdisplay() {
  show(trailor, true);
  show(gameplay_panel, true);
  show(displaypanel, false);
  show(level1arrows, true);
  invoke("insactivator", 2.f, [this] { show(level1ins, true); });
}

void GameManager::tint(Button* b, bool on) {
  if (!b) return;
  if (Image* img = b->gameObject()->getComponent<Image>()) img->color = on ? secondary : Color(1, 1, 1, 1);
}

// Starts the sound only when it is silent, so pressing reverse again does not restart it.
void GameManager::beep(bool on) {
  if (!reversebeep) return;
  if (on && !reversebeep->isPlaying()) reversebeep->play();
  if (!on) reversebeep->stop();
}

// Matches the button's name against a chain of cases; a name that fits none does nothing.
void GameManager::inlevelscenebtn(std::string btn) {
  if (btn == "pause") {
    // A second pause would read the scale already set to 0 and lose the saved pace.
    if (paused_ || isGameOver) return;
    show(pasue_panel, true);
    show(gameplay_panel, false);
    // The pause screen freezes the game; resume brings back the pace it had.
    scaleBeforePause_ = Time::timeScale > 0 ? Time::timeScale : 1.f;
    Time::timeScale = 0;
    paused_ = true;
    beep(false);
  }
  if (btn == "Home") {
    // The menus must not open frozen by a pause, an instruction screen or the rating request.
    Time::timeScale = 1;
    World::loadScene(2);
  }
  if (btn == "restart") {
    Time::timeScale = 1;
    // The static lvlnumber survives the reload, so the same level is played again.
    if (Scene* s = World::activeScene()) World::loadScene(s->name());
  }
  if (btn == "resume") {
    if (!paused_) return;
    Time::timeScale = scaleBeforePause_;
    paused_ = false;
    show(pasue_panel, false);
    show(gameplay_panel, true);
    // The reverse button sets the gear to 1 and drive sets it to 0, so above 0.5 means the beep
    // that pause cut off is due again.
    beep(_gear && _gear->value > 0.5f);
  }
  if (btn == "next") {
    Time::timeScale = 1;
    World::loadScene("MainMenu");
  }
  if (btn == "rateus") {
    SystemServices::openUrl(storePage());
    show(rateuspanel, false);
    // Both answers to the rating request end in completion, which still works here because
    // rateusdisplay leaves isGameOver false.
    levelcomplete_fn();
  }
  if (btn == "later") {
    show(rateuspanel, false);
    levelcomplete_fn();
  }
  if (btn == "reverse") {
    if (_gear) _gear->setValue(1);
    tint(forward, false);
    tint(reverse, true);
    beep(!isGameOver && !paused_);
  }
  if (btn == "drive") {
    if (_gear) _gear->setValue(0);
    tint(forward, true);
    tint(reverse, false);
    beep(false);
  }
  if (btn == "horn" && horn) horn->play();
}

// Each call moves one step round a cycle held in the two flags: both false goes to tilt, tilt goes
// to the wheel, and the wheel goes back to neither. The flags and the settings in controls_ must
// change together, or the next press picks the wrong step.
void GameManager::controlswithch() {
  if (!issteering && !isaccelator) {
    isaccelator = true;
    show(titltins, true);
    if (controls_) controls_->tiltSteering = true, controls_->wheelSteering = false;
  } else if (!issteering && isaccelator) {
    issteering = true;
    show(titltins, false);
    if (controls_) controls_->tiltSteering = false, controls_->wheelSteering = true;
  } else {
    issteering = false;
    isaccelator = false;
    show(titltins, false);
    if (controls_) controls_->tiltSteering = false, controls_->wheelSteering = false;
  }
}

void GameManager::doubleindicator_fn() {
  godoubel = !godoubel;
  show(doubleindicator, godoubel);
  tint(doubleindicatores, godoubel);
  if (MM_Manager::lvlnumber == 2) show(doubleindicator2, godoubel);
}

void GameManager::levelcomp_ads() {
  if (Ads::isInterstitialReady()) Ads::showInterstitial();
}

void GameManager::levelcomplete_fn() {
  if (isGameOver) return;
  show(gameplay_panel, false);
  show(levelcomplete_panel, true);
  if (levelcoinsearned) levelcoinsearned->text = std::to_string(levelcoions_int);
  Prefs::setInt("coins", levelcoions_int);
  // Progress only rises: with 5 stored, replaying level 3 leaves 5, while finishing level 6 stores
  // 6 and so opens level 7 in the menu.
  if (MM_Manager::lvlnumber >= Prefs::getCount("levels")) Prefs::setInt("levels", MM_Manager::lvlnumber);
  invoke("levelcomp_ads", 0.5f, [this] { levelcomp_ads(); });
  // From here on a late failure, a pause or a second completion is turned away.
  isGameOver = true;
  beep(false);
}

void GameManager::levelfail_fn() {
  // Once the rig is at the finish (the rating request is up), the level is won.
  if (isGameOver || finishReached_) return;
  show(gameplay_panel, false);
  show(levelfailed_panel, true);
  invoke("levelfail_ads", 0.5f, [this] { levelcomp_ads(); });
  isGameOver = true;
  beep(false);
}

void GameManager::rateusdisplay() {
  // A failed level stays failed, and the request shows once.
  if (isGameOver || finishReached_) return;
  // Blocks levelfail_fn from now on, while isGameOver stays false so that the panel's buttons can
  // still complete the level.
  finishReached_ = true;
  show(rateuspanel, true);
  show(gameplay_panel, false);
  Time::timeScale = 0.0001f;
  beep(false);
}

void GameManager::describe(Describe<GameManager>& d) {
  d.field("levelcomplete_panel", &GameManager::levelcomplete_panel)
      .field("levelfailed_panel", &GameManager::levelfailed_panel)
      .field("pasue_panel", &GameManager::pasue_panel)
      .field("gameplay_panel", &GameManager::gameplay_panel)
      .field("rateuspanel", &GameManager::rateuspanel)
      .field("displaypanel", &GameManager::displaypanel)
      .field("trailor", &GameManager::trailor)
      .field("lvlpos", &GameManager::lvlpos)
      .field("levels", &GameManager::levels)
      .field("levels_instruction", &GameManager::levels_instruction)
      .field("level1arrows", &GameManager::level1arrows)
      .field("level1ins", &GameManager::level1ins)
      .field("titltins", &GameManager::titltins)
      .field("secondary", &GameManager::secondary)
      .field("_gear", &GameManager::_gear)
      .field("forward", &GameManager::forward)
      .field("reverse", &GameManager::reverse)
      .field("doubleindicatores", &GameManager::doubleindicatores)
      .field("horn", &GameManager::horn)
      .field("reversebeep", &GameManager::reversebeep)
      .field("doubleindicator", &GameManager::doubleindicator)
      .field("doubleindicator2", &GameManager::doubleindicator2)
      .field("levelcoinsearned", &GameManager::levelcoinsearned)
      .field("isGameOver", &GameManager::isGameOver)
      .op("inlevelscenebtn", &GameManager::inlevelscenebtn)
      .op("controlswithch", &GameManager::controlswithch)
      .op("doubleindicator_fn", &GameManager::doubleindicator_fn)
      .op("afterfirstdisplay", &GameManager::afterfirstdisplay)
      .op("levelcomplete_fn", &GameManager::levelcomplete_fn)
      .op("levelfail_fn", &GameManager::levelfail_fn)
      .op("rateusdisplay", &GameManager::rateusdisplay);
}
