// Player truck reactions.
#include "truck/PlayerScript.h"

#include "platform/physics/physics3d.h"
#include "platform/physics/vehicle.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "truck/GameManager.h"
#include "truck/MM_Manager.h"
#include "truck/dramascript.h"

// Turns what the truck hits into level outcomes. A "stone" wrecks it at once, but the black paint
// and the failure follow on timers; "finish" wins unless the truck is wrecked, and "fill" swaps
// the rig for the filling scene. GameManager's flags have the last word on the outcome.
void PlayerScript::paint(const Color& c) {
  if (!truckmat.empty() && truckmat.front()) truckmat.front()->color = c;
  if (n) n->color = c;
}

// Starts from white in case a material still carries the black of an earlier wreck.
void PlayerScript::Awake() { paint(Color(1, 1, 1, 1)); }

void PlayerScript::OnCollisionEnter(const Collision& c) {
  if (!c.gameObject || c.gameObject->tag != "stone") return;
  GameManager* gm = GameManager::instance;
  // Past the finish the level is decided: a late stone changes nothing.
  if (gm && (gm->isGameOver || gm->finishReached())) return;
  Vec3 at = pos ? pos->transform.position() : transform().position();
  if (explosion) World::instantiate(explosion, at, Quat(1, 0, 0, 0));
  ++blasts_;
  // Set at once because the failure comes 3 s later, and the truck may roll into the finish before
  // then.
  wrecked_ = true;
  if (Vehicle* v = gameObject()->getComponent<Vehicle>()) v->engineOn = false;
  invoke("makeitblack", 0.8f, [this] { paint(Color(0, 0, 0, 1)); });
  // Further stones in those 3 s book this again, but levelfail_fn acts only once.
  invoke("invlevelfail", 3.f, [] {
    if (GameManager::instance) GameManager::instance->levelfail_fn();
  });
}

void PlayerScript::OnTriggerEnter(Collider* other) {
  if (!other) return;
  GameManager* gm = GameManager::instance;
  if (other->compareTag("finish")) {
    // A wrecked truck that rolls on into the finish has still lost.
    if (!gm || wrecked_) return;
    // Level 3 completes directly; level 4 raises the rating request first, and its buttons
    // complete the level.
    if (MM_Manager::lvlnumber % 2 == 1) gm->levelcomplete_fn();
    else gm->rateusdisplay();
  } else if (other->compareTag("fill")) {
    if (dramascene) dramascene->setActive(true);
    if (oilfillinganim) oilfillinganim->setActive(true);
    if (dramascript* d = other->gameObject()->getComponent<dramascript>()) d->setEnabled(true);
    // Without a rig set in GameManager, only this object is switched off.
    GameObject* rig = gm && gm->trailor ? gm->trailor : gameObject();
    rig->setActive(false);
  }
}

void PlayerScript::activate_l1ins() {
  if (lvl1ins) lvl1ins->setActive(true);
}

void PlayerScript::describe(Describe<PlayerScript>& d) {
  d.field("truckmat", &PlayerScript::truckmat)
      .field("n", &PlayerScript::n)
      .field("explosion", &PlayerScript::explosion)
      .field("pos", &PlayerScript::pos)
      .field("dramascene", &PlayerScript::dramascene)
      .field("oilfillinganim", &PlayerScript::oilfillinganim)
      .field("lvl1ins", &PlayerScript::lvl1ins)
      .op("activate_l1ins", &PlayerScript::activate_l1ins);
}
