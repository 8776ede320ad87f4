// A track end on a tile's edge. Its trigger meets the point of a neighbouring tile exactly when
// the two pieces of track join; the point then drives its tile's p1Connected or p2Connected.
#pragma once
#include "platform/registry.h"

class Tile;

class ConnectionPoint : public Behaviour {
 public:
  GameObject* connectedTile = nullptr;
  Tile* parentTile = nullptr;

  void Awake() override;
  void OnTriggerEnter2D(Collider2D* other) override;
  void OnTriggerExit2D(Collider2D* other) override;
  static void describe(Describe<ConnectionPoint>& d);

 private:
  void setFlag(bool on);
};
