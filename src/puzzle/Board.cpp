// Board description fields.
#include "puzzle/Board.h"

// Looks up the sprite name that tileID selects, and lists the board's fields with their defaults.
// An index outside spriteReferences gives an empty name: with three entries, 0 to 2 are valid,
// while -1 and 3 give "".
std::string Board::currentTileBrush() const {
  if (tileID < 0 || tileID >= int(spriteReferences.size())) return "";
  return spriteReferences[size_t(tileID)];
}

void Board::describe(Describe<Board>& d) {
  d.field("mapSize", &Board::mapSize, Vec2(4, 4))
      .field("texture2D", &Board::texture2D)
      .field("tileSize", &Board::tileSize, Vec2(0, 0))
      .field("tilePadding", &Board::tilePadding, Vec2(0, 0))
      .field("gridSize", &Board::gridSize, Vec2(0, 0))
      .field("spriteReferences", &Board::spriteReferences)
      .field("pixelsToUnits", &Board::pixelsToUnits, 100)
      .field("tileID", &Board::tileID, 0)
      .field("screenBounds", &Board::screenBounds, Vec3(0, 0, 0))
      .field("tiles", &Board::tiles)
      .field("boardSprite", &Board::boardSprite);
}
