// Fail volume.
#include "truck/lvlfailonexit.h"

#include "platform/physics/physics3d.h"
#include "truck/GameManager.h"

// Fails the level when a collider tagged "tankfallen" enters, provided a game manager exists.
void lvlfailonexit::OnTriggerEnter(Collider* other) {
  if (other && other->compareTag("tankfallen") && GameManager::instance) GameManager::instance->levelfail_fn();
}
