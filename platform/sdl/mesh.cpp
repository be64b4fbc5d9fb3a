#include "platform/sdl/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace desktop {

using engine::Color;
using engine::DrawItem;
using engine::ShapeRenderer;
using engine::Vec2;

Mapping Mapping::of(const engine::Camera& camera) noexcept {
  return {camera.pixelsPerUnit(), camera.worldToPixel({0, 0}), true};
}

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Color transparent(Color c) noexcept { return {c.r, c.g, c.b, 0}; }

// Rotates item-space points about the item's centre, then maps them to pixels.
class Placer {
 public:
  Placer(const DrawItem& item, const Mapping& map) : center_(item.center), map_(map) {
    const float a = item.rotation * kPi / 180.0f;
    cos_ = std::cos(a);
    sin_ = std::sin(a);
  }
  // `local` is relative to the centre, in item units.
  [[nodiscard]] Vec2 operator()(Vec2 local) const noexcept {
    return map_.apply({center_.x + local.x * cos_ - local.y * sin_, center_.y + local.x * sin_ + local.y * cos_});
  }

 private:
  Vec2 center_;
  const Mapping& map_;
  float cos_ = 1, sin_ = 0;
};

// The outline of a shape grown by `grow` item units on every side (negative shrinks),
// always with the same number of points for the same shape, so two outlines pair up.
std::vector<Vec2> contour(const DrawItem& item, float grow, int segments) {
  std::vector<Vec2> pts;
  const float hw = std::max(0.0f, item.size.x / 2 + grow);
  const float hh = std::max(0.0f, item.size.y / 2 + grow);
  if (item.shape == ShapeRenderer::Kind::Circle) {
    const float r = std::max(0.0f, std::min(item.size.x, item.size.y) / 2 + grow);
    for (int i = 0; i < segments; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
  }
  const float baseCorner = item.shape == ShapeRenderer::Kind::RoundRect
                               ? std::clamp(item.corner, 0.0f, std::min(item.size.x, item.size.y) / 2)
                               : 0.0f;
  const float r = std::clamp(baseCorner + grow, 0.0f, std::min(hw, hh));
  const Vec2 corners[4] = {{hw - r, hh - r}, {-(hw - r), hh - r}, {-(hw - r), -(hh - r)}, {hw - r, -(hh - r)}};
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i <= segments; ++i) {
      const float a = (static_cast<float>(c) + static_cast<float>(i) / static_cast<float>(segments)) * kPi / 2;
      pts.push_back({corners[c].x + r * std::cos(a), corners[c].y + r * std::sin(a)});
    }
  }
  return pts;
}

int addVertex(Mesh& m, Vec2 pos, Color color, Vec2 uv = {}) {
  m.vertices.push_back({pos, uv, color});
  return static_cast<int>(m.vertices.size()) - 1;
}

// Whether the four vertices, in order round the outline, are the corners of a rectangle
// with upright sides.
bool uprightRectangle(const Mesh& m, int a, int b, int c, int d) {
  const Vec2 p[4] = {m.vertices[static_cast<std::size_t>(a)].pos, m.vertices[static_cast<std::size_t>(b)].pos,
                     m.vertices[static_cast<std::size_t>(c)].pos, m.vertices[static_cast<std::size_t>(d)].pos};
  auto same = [](float u, float v) { return std::fabs(u - v) < 0.01f; };
  for (int start = 0; start < 2; ++start) {
    const Vec2 &p0 = p[start], &p1 = p[(start + 1) % 4], &p2 = p[(start + 2) % 4], &p3 = p[(start + 3) % 4];
    if (same(p0.x, p1.x) && same(p2.x, p3.x) && same(p1.y, p2.y) && same(p3.y, p0.y)) return true;
  }
  return false;
}

// A quadrilateral as four triangles about its centre, which has the corners' mean colour.
void quad(Mesh& m, const std::array<int, 4>& corners) {
  Vec2 centre{0, 0};
  int sum[4] = {0, 0, 0, 0};
  for (int i : corners) {
    const auto& v = m.vertices[static_cast<std::size_t>(i)];
    centre.x += v.pos.x / 4;
    centre.y += v.pos.y / 4;
    sum[0] += v.color.r, sum[1] += v.color.g, sum[2] += v.color.b, sum[3] += v.color.a;
  }
  auto mean = [](int total) { return static_cast<std::uint8_t>((total + 2) / 4); };
  const int c = addVertex(m, centre, {mean(sum[0]), mean(sum[1]), mean(sum[2]), mean(sum[3])});
  for (std::size_t i = 0; i < 4; ++i) m.indices.insert(m.indices.end(), {c, corners[i], corners[(i + 1) % 4]});
}

// Fills the convex outline with a strip that zigzags from its first point to the far
// side: each triangle spans the shape from side to side, so that its bounding box is
// about twice its area. (A fan from the centre gives slivers whose boxes are many times
// their area, and a software rasterizer visits every pixel of a triangle's box.)
void fill(Mesh& m, const Placer& place, const std::vector<Vec2>& pts, Color color) {
  const int first = static_cast<int>(m.vertices.size());
  for (Vec2 p : pts) addVertex(m, place(p), color);
  const int n = static_cast<int>(pts.size());
  int lo = 0, hi = n - 1;
  for (bool fromLow = true; hi - lo >= 2; fromLow = !fromLow) {
    // Two triangles that would make an upright rectangle (the straight middle of a
    // rounded rectangle, or a plain one) are a fan about its centre instead: SDL's
    // software renderer fills such a pair as a rectangle of whole pixels, which overlaps
    // the neighbouring triangles by a pixel (a line where the colour is translucent).
    const int a = fromLow ? lo : hi, b = fromLow ? lo + 1 : hi - 1;
    const int c = fromLow ? hi - 1 : lo + 1, d = fromLow ? hi : lo;
    if (hi - lo >= 3 && uprightRectangle(m, first + a, first + b, first + c, first + d)) {
      quad(m, {first + a, first + b, first + c, first + d});
      ++lo;
      --hi;
      continue;
    }
    if (fromLow) {
      m.indices.insert(m.indices.end(), {first + lo, first + lo + 1, first + hi});
      ++lo;
    } else {
      m.indices.insert(m.indices.end(), {first + lo, first + hi - 1, first + hi});
      --hi;
    }
  }
}

// The band between two paired outlines, coloured from `innerColor` to `outerColor`.
void ring(Mesh& m, const Placer& place, const std::vector<Vec2>& inner, const std::vector<Vec2>& outer,
          Color innerColor, Color outerColor) {
  const int n = static_cast<int>(inner.size());
  const int firstIn = static_cast<int>(m.vertices.size());
  for (Vec2 p : inner) addVertex(m, place(p), innerColor);
  const int firstOut = static_cast<int>(m.vertices.size());
  for (Vec2 p : outer) addVertex(m, place(p), outerColor);
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    // A straight, upright piece of the band (the sides of a rounded rectangle) is a fan
    // about its centre, as in fill(): SDL's software renderer would fill its two
    // triangles as a rectangle of whole pixels, rounded so that a row or column of a
    // band two pixels wide is left out (a seam of the colour beneath).
    if (uprightRectangle(m, firstIn + i, firstOut + i, firstOut + j, firstIn + j)) {
      quad(m, {firstIn + i, firstOut + i, firstOut + j, firstIn + j});
      continue;
    }
    m.indices.insert(m.indices.end(),
                     {firstIn + i, firstOut + i, firstOut + j, firstIn + i, firstOut + j, firstIn + j});
  }
}

}  // namespace

void appendShape(Mesh& mesh, const DrawItem& item, const Mapping& map) {
  if (item.size.x <= 0 || item.size.y <= 0 || map.scale <= 0) return;
  const Placer place(item, map);
  const float px = 1.0f / map.scale;  // one pixel in item units
  const float radiusPx = std::min(item.size.x, item.size.y) / 2 * map.scale;
  const int segments = item.shape == ShapeRenderer::Kind::Circle
                           ? std::clamp(static_cast<int>(std::ceil(2 * kPi * radiusPx / 5)), 16, 160)
                       : item.shape == ShapeRenderer::Kind::RoundRect
                           ? std::clamp(static_cast<int>(std::ceil(item.corner * map.scale * kPi / 2 / 4)), 2, 32)
                           : 1;
  const float outline = std::clamp(item.outlineWidth, 0.0f, std::min(item.size.x, item.size.y) / 2);
  const bool hasOutline = outline > 0 && item.outline.a > 0;
  // Edges sit half a pixel inside the true edge, the soft rim half a pixel outside it.
  const std::vector<Vec2> edge = contour(item, -px / 2, segments);
  const std::vector<Vec2> rim = contour(item, px / 2, segments);
  if (!hasOutline) {
    if (item.color.a == 0) return;
    fill(mesh, place, edge, item.color);
    ring(mesh, place, edge, rim, item.color, transparent(item.color));
    return;
  }
  const std::vector<Vec2> inner = contour(item, -outline, segments);
  if (item.color.a > 0) {
    const std::vector<Vec2> innerRim = contour(item, std::min(-outline + px, -px / 2), segments);
    fill(mesh, place, inner, item.color);
    ring(mesh, place, inner, innerRim, item.color, item.outline);
    ring(mesh, place, innerRim, edge, item.outline, item.outline);
  } else {
    ring(mesh, place, inner, edge, item.outline, item.outline);
  }
  ring(mesh, place, edge, rim, item.outline, transparent(item.outline));
}

Vec2 fitInside(Vec2 box, float aspect) noexcept {
  if (!(aspect > 0)) return box;
  if (box.x / box.y > aspect) return {box.y * aspect, box.y};
  return {box.x, box.x / aspect};
}

void appendSprite(Mesh& mesh, const DrawItem& item, const AtlasSprite& sprite, int sheetWidth, int sheetHeight,
                  const Mapping& map) {
  if (item.size.x <= 0 || item.size.y <= 0 || item.color.a == 0 || sheetWidth <= 0 || sheetHeight <= 0) return;
  const Placer place(item, map);
  const Vec2 size = fitInside(item.size, sprite.aspect());
  const float hw = size.x / 2, hh = size.y / 2;
  const float u0 = static_cast<float>(sprite.x) / static_cast<float>(sheetWidth);
  const float v0 = static_cast<float>(sprite.y) / static_cast<float>(sheetHeight);
  const float u1 = static_cast<float>(sprite.x + sprite.w) / static_cast<float>(sheetWidth);
  const float v1 = static_cast<float>(sprite.y + sprite.h) / static_cast<float>(sheetHeight);
  // The picture's top edge is the item's +y side in world space, the -y side on screen.
  const float top = map.yUp ? hh : -hh;
  const int a = addVertex(mesh, place({-hw, top}), item.color, {u0, v0});
  const int b = addVertex(mesh, place({hw, top}), item.color, {u1, v0});
  const int c = addVertex(mesh, place({hw, -top}), item.color, {u1, v1});
  const int d = addVertex(mesh, place({-hw, -top}), item.color, {u0, v1});
  mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

void appendArc(Mesh& mesh, Vec2 c, float inner, float outer, float from, float to, Color color) {
  if (!(outer > inner) || inner < 0 || color.a == 0) return;
  const int segments = std::clamp(static_cast<int>(std::ceil(std::fabs(to - from) / 180 * kPi * outer / 5)), 4, 256);
  // Half a pixel of soft rim on both edges, as for the shapes.
  const float radii[4] = {std::max(0.0f, inner - 0.5f), inner + 0.5f, outer - 0.5f, outer + 0.5f};
  const Color colors[4] = {transparent(color), color, color, transparent(color)};
  const int first = static_cast<int>(mesh.vertices.size());
  for (int i = 0; i <= segments; ++i) {
    const float a = (from + (to - from) * static_cast<float>(i) / static_cast<float>(segments)) * kPi / 180;
    for (int k = 0; k < 4; ++k)
      addVertex(mesh, {c.x + radii[k] * std::cos(a), c.y - radii[k] * std::sin(a)}, colors[k]);
  }
  for (int i = 0; i < segments; ++i)
    for (int k = 0; k < 3; ++k) {
      const int a = first + i * 4 + k, b = a + 4;
      mesh.indices.insert(mesh.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
}

void appendGradient(Mesh& mesh, engine::PixelRect r, Color top, Color bottom) {
  const int a = addVertex(mesh, {r.x, r.y}, top);
  const int b = addVertex(mesh, {r.x + r.w, r.y}, top);
  const int c = addVertex(mesh, {r.x + r.w, r.y + r.h}, bottom);
  const int d = addVertex(mesh, {r.x, r.y + r.h}, bottom);
  mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

}  // namespace desktop
