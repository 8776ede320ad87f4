// The authoring description of a puzzle grid, on the object named "Tiles" (its position is the
// grid's top-left corner). Play reads only the size of the grid and of one cell.
#pragma once
#include <string>
#include <vector>

#include "platform/registry.h"

class Board : public Behaviour {
 public:
  Vec2 mapSize{4, 4};
  std::string texture2D;
  Vec2 tileSize{0, 0};
  Vec2 tilePadding{0, 0};
  Vec2 gridSize{0, 0};
  std::vector<std::string> spriteReferences;
  int pixelsToUnits = 100;
  int tileID = 0;
  Vec3 screenBounds{0, 0, 0};
  GameObject* tiles = nullptr;
  std::string boardSprite;

  // The palette entry the brush paints with, or empty.
  std::string currentTileBrush() const;
  static void describe(Describe<Board>& d);
};
