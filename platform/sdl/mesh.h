// Turns draw items into triangles: flat shapes (rect, rounded rect, circle, each with an
// optional outline) and sprite quads cut from the atlas, rotated about their centre.
// Edges get a one-pixel soft rim, since the renderer draws triangles without smoothing.
// Pure geometry; the renderer hands the triangles to SDL.
#pragma once

#include <vector>

#include "engine/camera.h"
#include "engine/color.h"
#include "engine/draw_list.h"
#include "engine/math.h"
#include "platform/sdl/atlas.h"

namespace desktop {

struct Vertex {
  engine::Vec2 pos;  // drawable pixels
  engine::Vec2 uv;   // texture coordinates in [0, 1] (sprites; shapes drawn from a white block)
  engine::Color color;
};

struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<int> indices;  // three a triangle
  void clear() noexcept {
    vertices.clear();
    indices.clear();
  }
};

// How item coordinates become pixels: pixel = origin + (x, y) × scale, y flipped when
// the items' y points up (world items); screen items (the break card) are already y down.
struct Mapping {
  float scale = 1;
  engine::Vec2 origin;
  bool yUp = false;
  // The camera's mapping of world units.
  [[nodiscard]] static Mapping of(const engine::Camera& camera) noexcept;
  [[nodiscard]] engine::Vec2 apply(engine::Vec2 p) const noexcept {
    return {origin.x + p.x * scale, origin.y + (yUp ? -p.y : p.y) * scale};
  }
};

// A rect, rounded rect or circle; the outline lies inside the shape's edge.
void appendShape(Mesh& mesh, const engine::DrawItem& item, const Mapping& map);
// A sprite fitted into the item's size, keeping the picture's proportions.
void appendSprite(Mesh& mesh, const engine::DrawItem& item, const AtlasSprite& sprite, int sheetWidth, int sheetHeight,
                  const Mapping& map);
// The size a picture of that aspect (width / height) takes inside a box, keeping its proportions.
[[nodiscard]] engine::Vec2 fitInside(engine::Vec2 box, float aspect) noexcept;
// A band between two circles, from `fromDegrees` to `toDegrees` (counter-clockwise as
// seen on the screen), in pixels: the rainbow on the break card.
void appendArc(Mesh& mesh, engine::Vec2 center, float innerRadius, float outerRadius, float fromDegrees,
               float toDegrees, engine::Color color);
// A pixel rectangle shaded from `top` to `bottom`.
void appendGradient(Mesh& mesh, engine::PixelRect rect, engine::Color top, engine::Color bottom);

}  // namespace desktop
