#include "engine/draw_list_builder.h"

#include <algorithm>

#include "engine/animation.h"
#include "engine/prefetch.h"
#include "engine/scene_catalogue.h"

namespace engine {

namespace {
// The keyframe of a picture without a clip (Keyframe's defaults), as constants.
struct StillKeyframe {
  static constexpr float scale = 1;
  static constexpr float rotation = 0;
  static constexpr Vec2 offset{};
  static constexpr Color tint{};
};
}  // namespace

void DrawListBuilder::build(const std::vector<DrawnObject>& drawn, const SceneCatalogue& catalogue, DrawList& out) {
  // By sorting order, then scene order. Frame after frame the same orders hold the same
  // number of items as a rule: then the last frame's counts say where each item goes and
  // one pass writes it there. When they do not, a first pass finds what shows and the
  // orders and the second writes each item into its place: in turn when already sorted,
  // by a counting sort when the orders are small numbers, else by sorting small keys.
  constexpr std::uint8_t kShape = 1, kSprite = 2;
  auto& items = out.items;
  const DrawnObject* const list = drawn.data();
  const std::size_t count = drawn.size();
  const auto partsOf = [&](const DrawnObject& d) -> std::uint8_t {
    if (!d.object->activeInHierarchy()) return 0;
    return static_cast<std::uint8_t>((d.shape && d.shape->enabled ? kShape : 0) |
                                     (d.sprite && d.sprite->enabled && !d.sprite->sprite.empty() ? kSprite : 0));
  };
  // Writes the items of one entry (its shape, then its picture) where place(order) says,
  // at the keyframe `key` (a Keyframe, or the still one); false when it has no place for
  // one. Each item is made whole and stored at once.
  const auto writeAt = [&](const DrawnObject& entry, std::uint8_t parts, const auto& key, auto&& place) {
    const Vec3 p = entry.object->position();
    const bool tinted = key.tint != Color{};
    const auto tint = [&](Color c) {
      if (!tinted) return c;
      return Color{static_cast<std::uint8_t>(c.r * key.tint.r / 255), static_cast<std::uint8_t>(c.g * key.tint.g / 255),
                   static_cast<std::uint8_t>(c.b * key.tint.b / 255),
                   static_cast<std::uint8_t>(c.a * key.tint.a / 255)};
    };
    const Vec2 center{p.x + key.offset.x, p.y + key.offset.y};
    if (parts & kShape) {
      const ShapeRenderer& s = *entry.shape;
      DrawItem* d = place(s.order);
      if (!d) return false;
      *d = DrawItem{.kind = DrawItem::Kind::Shape,
                    .sprite = nullptr,
                    .shape = s.kind,
                    .center = center,
                    .size = s.size * key.scale,
                    .rotation = key.rotation,
                    .corner = s.corner * key.scale,
                    .color = tint(s.color),
                    .outline = tint(s.outline),
                    .outlineWidth = s.outlineWidth,
                    .order = s.order};
    }
    if (parts & kSprite) {
      const SpriteRenderer& s = *entry.sprite;
      DrawItem* d = place(s.order);
      if (!d) return false;
      *d = DrawItem{.kind = DrawItem::Kind::Sprite,
                    .sprite = &s.sprite,
                    .shape = ShapeRenderer::Kind::Rect,
                    .center = center,
                    .size = s.size * key.scale,
                    .rotation = key.rotation,
                    .corner = 0,
                    .color = tint(s.color),
                    .outline = Color{},
                    .outlineWidth = 0,
                    .order = s.order};
    }
    return true;
  };
  // An entry without a clip is drawn at the still keyframe, known when compiling: the same
  // arithmetic, which then folds away (a scale of 1, no turn, no tint).
  const auto write = [&](const DrawnObject& entry, std::uint8_t parts, auto&& place) {
    if (AnimationPlayer* a = entry.animation; a && !a->current().empty())
      if (const AnimationClip* clip = catalogue.clip(a->current())) {
        const Keyframe key = sampleClip(*clip, a->time());
        return writeAt(entry, parts, out.lessMotion ? calmed(key, a->time()) : key, place);
      }
    return writeAt(entry, parts, StillKeyframe{}, place);
  };

  if (planned_) {
    // The next free place of each order, and the end of its run.
    fill_.assign(planStart_.begin(), planStart_.end());
    planEnd_.resize(planCount_.size());
    for (std::size_t i = 0; i < planCount_.size(); ++i) planEnd_[i] = planStart_[i] + planCount_[i];
    std::uint32_t* fill = fill_.data();
    const std::uint32_t* end = planEnd_.data();
    DrawItem* const base = items.data();
    const auto spread = static_cast<unsigned long long>(planCount_.size());
    const int lowestOrder = planLowest_;
    const auto planned = [=](int order) -> DrawItem* {
      // Orders below the lowest wrap around to large numbers: one comparison for both ends.
      const auto i = static_cast<unsigned long long>(static_cast<long long>(order) - lowestOrder);
      if (i >= spread || fill[i] == end[i]) return nullptr;
      return base + fill[i]++;
    };
    bool fits = true;
    for (std::size_t k = 0; k < count && fits; ++k) {
      prefetchAhead<DrawnObject>(list, count, k, [](const DrawnObject& e) -> const void* { return e.object; });
      prefetchAhead<DrawnObject>(list, count, k, [](const DrawnObject& e) -> const void* { return e.sprite; });
      if (const std::uint8_t parts = partsOf(list[k])) fits = write(list[k], parts, planned);
    }
    if (fits && fill_ == planEnd_) return;
  }

  parts_.resize(drawn.size());
  orders_.clear();
  bool sorted = true;
  for (std::size_t k = 0; k < count; ++k) {
    const DrawnObject& d = list[k];
    prefetchAhead<DrawnObject>(list, count, k, [](const DrawnObject& e) -> const void* { return e.object; });
    prefetchAhead<DrawnObject>(list, count, k, [](const DrawnObject& e) -> const void* { return e.sprite; });
    const std::uint8_t parts = partsOf(d);
    if (parts & kShape) {
      sorted = sorted && (orders_.empty() || orders_.back() <= d.shape->order);
      orders_.push_back(d.shape->order);
    }
    if (parts & kSprite) {
      sorted = sorted && (orders_.empty() || orders_.back() <= d.sprite->order);
      orders_.push_back(d.sprite->order);
    }
    parts_[k] = parts;
  }
  const std::size_t total = orders_.size();
  enum class Placing { InTurn, ByOrder, ByKey } placing = Placing::InTurn;
  int lowest = 0;
  planned_ = false;
  if (total > 0) {
    const auto [lo, hi] = std::minmax_element(orders_.begin(), orders_.end());
    lowest = *lo;
    const auto spread = static_cast<std::size_t>(static_cast<long long>(*hi) - lowest) + 1;
    if (spread <= total + 64) {
      // Counts per order: the counting sort's runs, and the plan for the next frame.
      planCount_.assign(spread, 0);
      for (const int order : orders_) ++planCount_[static_cast<std::size_t>(order - lowest)];
      planStart_.resize(spread);
      std::uint32_t run = 0;
      for (std::size_t i = 0; i < spread; ++i) {
        planStart_[i] = run;
        run += planCount_[i];
      }
      planLowest_ = lowest;
      planned_ = true;
      if (!sorted) {
        placing = Placing::ByOrder;
        place_ = planStart_;
      }
    } else if (!sorted) {
      placing = Placing::ByKey;
      keys_.clear();
      for (std::size_t i = 0; i < total; ++i) keys_.emplace_back(orders_[i], static_cast<std::uint32_t>(i));
      std::sort(keys_.begin(), keys_.end());  // the index breaks ties: stable
      place_.resize(total);
      for (std::size_t i = 0; i < total; ++i) place_[keys_[i].second] = static_cast<std::uint32_t>(i);
    }
  }
  if (items.size() != total) items.resize(total);
  std::size_t next = 0;  // the next item in scene order
  const auto place = [&](int) -> DrawItem* {
    const std::size_t i = next++;
    switch (placing) {
      case Placing::InTurn:
        return &items[i];
      case Placing::ByOrder:
        return &items[place_[static_cast<std::size_t>(orders_[i] - lowest)]++];
      case Placing::ByKey:
        break;
    }
    return &items[place_[i]];
  };
  for (std::size_t k = 0; k < count; ++k)
    if (parts_[k] != 0) write(list[k], parts_[k], place);
}

}  // namespace engine
