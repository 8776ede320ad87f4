// Pack grid: first-visit keys, locks, star totals and the way into a pack.
#include "puzzle/SelectLevelPack.h"

#include <string>

#include "platform/scene.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "puzzle/GameManagerBall.h"

namespace {
// Lays out the packs of the current mode as a column of buttons showing lock, star total and
// completion. Start creates missing progress keys with pack 1 open and the rest locked, then sets
// each button from them. Its labels go through setChildText, which writes to the named child's own
// Text or else to the first one among that child's direct children, and does nothing if neither
// exists. A press on an open pack stores the pack number and moves on to the level grid.
void setChildText(GameObject* o, const std::string& child, const std::string& text) {
  if (GameObject* c = o->findChild(child)) {
    Text* t = c->getComponent<Text>();
    if (!t)
      for (auto* g : c->children())
        if ((t = g->getComponent<Text>())) break;
    if (t) t->text = text;
  }
}
}  // namespace

void SelectLevelPack::Start() {
  GameObject* panel = World::find("ButtonsPanel");
  if (!panel || !buttonTemplate) return;
  const std::string& M = GameManagerBall::levelMode;
  int packs = GameManagerBall::currentMode_maxPacks;
  for (int P = 1; P <= packs; ++P) {
    GameObject* b = World::instantiate(buttonTemplate, panel);
    b->name = "PackButton" + std::to_string(P);
    // Centres the column, first pack on top: 5 packs 190 apart run from 380 down to -380.
    if (auto* r = b->getComponent<UIRect>())
      r->anchoredPosition = Vec2(0, spacing * (float(packs - 1) / 2 - float(P - 1)));
    GameObject* unlocked = b->findChild("Unlocked");
    GameObject* locked = b->findChild("Locked");
    GameObject* completedMark = b->findChild("PackCompleted");
    if (unlocked) unlocked->setActive(false);
    if (locked) locked->setActive(true);
    // This key holds the lock state; with "completed" or "stars" appended it holds the other two
    // values. SelectLevel::solved builds the same "completed" key, so the spelling must match
    // there.
    std::string key = M + "_level_pack_" + std::to_string(P);
    int status, completed, total;
    if (Prefs::hasKey(key)) {
      status = Prefs::getInt(key);
      completed = Prefs::getCount(key + "completed");
      total = Prefs::getCount(key + "stars");
    } else {
      status = P == 1 ? 1 : 0;
      Prefs::setInt(key, status);
      Prefs::setInt(key + "completed", 0);
      Prefs::setInt(key + "stars", 0);
      completed = total = 0;
    }
    if (status == 1) {
      if (unlocked) {
        unlocked->setActive(true);
        // Three stars a level: 13 stars in a pack of 20 levels read "13/60".
        setChildText(unlocked, "StarsCollectedText",
                     std::to_string(total) + "/" + std::to_string(GameManagerBall::currentMode_maxLevels * 3));
      }
      if (locked) locked->setActive(false);
    } else {
      if (unlocked) unlocked->setActive(false);
      if (locked) locked->setActive(true);
    }
    if (completedMark) completedMark->setActive(completed == 1);
    setChildText(b, "PackName", "Level Pack " + std::to_string(P));
    // A locked pack gets no handler, so pressing it loads nothing.
    if (status == 1)
      if (auto* btn = b->getComponent<Button>()) btn->onClick.push_back(EventCall::to(this, "LoadLevel", std::to_string(P)));
  }
}

void SelectLevelPack::LoadLevel(int pack) {
  // Must precede the load, because the level grid reads the pack in its Start.
  GameManagerBall::currentPack = pack;
  World::loadScene("SelectLevel");
}

void SelectLevelPack::describe(Describe<SelectLevelPack>& d) {
  d.field("buttonTemplate", &SelectLevelPack::buttonTemplate)
      .field("spacing", &SelectLevelPack::spacing, 190.f)
      .op("LoadLevel", &SelectLevelPack::LoadLevel);
}
