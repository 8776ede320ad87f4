// Truck menu.
#include "truck/MM_Manager.h"

#include "core/GameEnums1.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"

// Turns saved progress into open level buttons and hands the choice to the gameplay scene through
// the static lvlnumber, which outlives the menu. A visit runs from Awake to the level panel and
// then to levelSelection_btn, which stores the number before it loads the scene.
MM_Manager* MM_Manager::instance = nullptr;
int MM_Manager::lvlnumber = 0;

void MM_Manager::Awake() {
  becomeInstance(instance);
  Screen::neverSleep = true;
  // A level can be left with time slowed or stopped, so the menu restores the normal pace itself.
  Time::timeScale = 1;
  openLevels();
}

// Levels 1 to "levels" + 1 open, as far as there are buttons; the others stay as the scene made them.
void MM_Manager::openLevels() {
  // A stored count of 3 opens indices 0 to 3, which are levels 1 to 4.
  int open = Prefs::getCount("levels") + 1;
  for (int i = 0; i < open && i < int(levelsObject.size()); ++i) {
    GameObject* b = levelsObject[size_t(i)];
    if (!b) continue;
    if (Button* btn = b->getComponent<Button>()) btn->interactable = true;
    for (GameObject* c : b->children())
      if (c->name == "Lock") c->setActive(false);
  }
}

void MM_Manager::MM_Buttons(std::string name) {
  if (name != "selectionplay") return;
  openLevels();
  if (levels_panel) levels_panel->setActive(true);
}

// The number is not checked here; GameManager::level() turns anything outside 1 to 10 into 1.
void MM_Manager::levelSelection_btn(int levelnumber) {
  lvlnumber = levelnumber;
  if (loading_panel) loading_panel->setActive(true);
  Scene* s = World::activeScene();
  // Without an active scene the index is -1, and the test below keeps that from loading entry 0.
  int menu = s ? World::buildList().indexOf(s->name()) : -1;
  if (menu >= 0) World::loadScene(menu + 1);
}

void MM_Manager::OnBackClick() {
  GameEnums1::sSceneToBeLoaded = "ModeSelection";
  World::loadScene("Loading");
}

// A close button sits on its message panel: the panel goes with it, not the button alone.
void MM_Manager::hidePressed() {
  Button* b = Button::clicking();
  if (!b) return;
  GameObject* panel = b->gameObject()->parent();
  (panel ? panel : b->gameObject())->setActive(false);
}

void MM_Manager::closeerror() { hidePressed(); }
void MM_Manager::closesorrypanle() { hidePressed(); }

void MM_Manager::describe(Describe<MM_Manager>& d) {
  d.field("levels_panel", &MM_Manager::levels_panel)
      .field("loading_panel", &MM_Manager::loading_panel)
      .field("levelsObject", &MM_Manager::levelsObject)
      .op("MM_Buttons", &MM_Manager::MM_Buttons)
      .op("levelSelection_btn", &MM_Manager::levelSelection_btn)
      .op("OnBackClick", &MM_Manager::OnBackClick)
      .op("closeerror", &MM_Manager::closeerror)
      .op("closesorrypanle", &MM_Manager::closesorrypanle);
}
