// The level author's brush: which palette sprite it paints and where. Removed when a level loads.
#pragma once
#include <string>

#include "platform/registry.h"

class SpriteRenderer;

class TileBrush : public Behaviour {
 public:
  Vec2 brushSize{0, 0};
  int tileID = 0;
  SpriteRenderer* renderer2D = nullptr;
  int column = 0;
  int row = 0;

  void UpdateBrush(const std::string& sprite);
  static void describe(Describe<TileBrush>& d);
};
