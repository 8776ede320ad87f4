// The authoring brush.
#include "puzzle/TileBrush.h"

#include "platform/render.h"

// Puts the given sprite on the renderer the brush points to and does nothing when that pointer is
// null; describe registers the fields and this operation.
void TileBrush::UpdateBrush(const std::string& sprite) {
  if (renderer2D) renderer2D->sprite = sprite;
}

void TileBrush::describe(Describe<TileBrush>& d) {
  d.field("brushSize", &TileBrush::brushSize, Vec2(0, 0))
      .field("tileID", &TileBrush::tileID, 0)
      .field("renderer2D", &TileBrush::renderer2D)
      .field("column", &TileBrush::column, 0)
      .field("row", &TileBrush::row, 0)
      .op("UpdateBrush", &TileBrush::UpdateBrush);
}
