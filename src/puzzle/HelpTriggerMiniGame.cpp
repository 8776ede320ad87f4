// Help trigger.
#include "puzzle/HelpTriggerMiniGame.h"

#include "platform/physics/physics2d.h"
#include "puzzle/HelpManagerMiniGame.h"

// A tile entering the volume moves the help on one step; the trigger's own box, if it has one, is
// then disabled, which makes later entries return early.
void HelpTriggerMiniGame::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !other->gameObject()->compareTag("Tile")) return;
  auto* box = gameObject()->getComponent<BoxCollider2D>();
  if (box && !box->enabled()) return;
  if (HelpManagerMiniGame::instance) HelpManagerMiniGame::instance->CheckForNextHelp();
  if (box) box->setEnabled(false);
}
