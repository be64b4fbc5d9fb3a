// Builds the frame's draw list from the objects that have a shape or a picture: by
// drawing order, then scene order, each item at its animation's current keyframe.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/components.h"
#include "engine/draw_list.h"
#include "engine/game_object.h"

namespace engine {

class SceneCatalogue;

// An object that may be drawn, with its drawing components, looked up once.
struct DrawnObject {
  GameObject* object;
  ShapeRenderer* shape;
  SpriteRenderer* sprite;
  AnimationPlayer* animation;
};

class DrawListBuilder {
 public:
  // Rewrites `out.items` from `drawn` (in scene order); the clips come from `catalogue`.
  void build(const std::vector<DrawnObject>& drawn, const SceneCatalogue& catalogue, DrawList& out);

 private:
  // Scratch, kept to spare allocations.
  std::vector<std::uint8_t> parts_;   // per drawn entry: which of its parts show
  std::vector<int> orders_;           // per item, in scene order
  std::vector<std::uint32_t> place_;  // per item: its place in the list, or per order a cursor
  std::vector<std::pair<int, std::uint32_t>> keys_;
  // The last frame's items per drawing order (from planLowest_ on): the plan by which
  // the next frame places its items at once, as long as they come out the same.
  std::vector<std::uint32_t> planCount_;
  std::vector<std::uint32_t> planStart_;
  std::vector<std::uint32_t> planEnd_;
  std::vector<std::uint32_t> fill_;
  int planLowest_ = 0;
  bool planned_ = false;
};

}  // namespace engine
