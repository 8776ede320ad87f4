// Car collisions.
#include "driving/BogiCollision.h"

#include "core/GameManager1.h"
#include "driving/LevelManager.h"

void BogiCollision::OnCollisionEnter(const Collision& c) {
  if (!c.gameObject || !c.gameObject->compareTag("Obstacle")) return;
  GameManager1* gm = GameManager1::getInstance();
  // A level that is over (completed, failed or timed out) is not failed again.
  if (!gm || gm->isGameOver) return;
  if (LevelManager::instance) LevelManager::instance->OnLevelFail();
  gm->isGameOver = true;
}
