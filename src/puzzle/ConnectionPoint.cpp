// Connection detection through trigger contacts between connection points.
#include "puzzle/ConnectionPoint.h"

#include "platform/physics/physics2d.h"
#include "puzzle/Tile.h"

void ConnectionPoint::Awake() {
  if (GameObject* p = gameObject()->parent()) parentTile = p->getComponent<Tile>();
}

void ConnectionPoint::setFlag(bool on) {
  if (!parentTile) return;
  if (gameObject()->name == "connection_point_1")
    parentTile->p1Connected = on;
  else if (gameObject()->name == "connection_point_2")
    parentTile->p2Connected = on;
}

void ConnectionPoint::OnTriggerEnter2D(Collider2D* other) {
  // Neighbouring tiles' boxes and the ball meet this trigger too; only points join track.
  if (!other || !other->gameObject()->compareTag("connection_point")) return;
  connectedTile = other->gameObject()->parent();
  setFlag(true);
}

void ConnectionPoint::OnTriggerExit2D(Collider2D* other) {
  if (!other || !other->gameObject()->compareTag("connection_point")) return;
  // A quarter turn can bring one point of a tile onto this one in the step in which its other
  // point leaves: only the point that is actually connected clears the link.
  if (connectedTile && connectedTile != other->gameObject()->parent()) return;
  connectedTile = nullptr;
  setFlag(false);
}

void ConnectionPoint::describe(Describe<ConnectionPoint>& d) {
  d.field("connectedTile", &ConnectionPoint::connectedTile).field("parentTile", &ConnectionPoint::parentTile);
}
