// What the platform draws this frame, back to front.
#pragma once

#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/components.h"
#include "engine/math.h"

namespace engine {

struct DrawItem {
  enum class Kind { Sprite, Shape };
  Kind kind = Kind::Sprite;
  const std::string* sprite = nullptr;  // the picture's name (Sprite items)
  ShapeRenderer::Kind shape = ShapeRenderer::Kind::Rect;
  Vec2 center;
  Vec2 size;
  float rotation = 0;  // degrees
  float corner = 0;
  Color color;
  Color outline;
  float outlineWidth = 0;
  int order = 0;
};

struct DrawList {
  Color background;
  // The language of the texts: a sprite said in several languages is drawn in this one.
  std::string language = "en";
  // Animation clips drawn with less motion (engine/animation.h: calmed).
  bool lessMotion = false;
  std::vector<DrawItem> items;
};

}  // namespace engine
