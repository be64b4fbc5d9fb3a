// The trigger grid finds exactly the pairs that testing every pair finds, each once,
// whatever the shapes: crowds, wide ranges of sizes, everything in one place, a line,
// touching edges, few shapes, and shapes too far off or broken to place, which are left
// out. One grid reused for all of them finds the same as a fresh one.
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "engine/trigger_grid.h"
#include "platform/common/seeded_random.h"

namespace {

using engine::TriggerGrid;
using Shape = TriggerGrid::Shape;
using Pairs = std::vector<TriggerGrid::Pair>;

// Shapes the grid leaves out: not finite, or beyond any scene.
bool leftOut(const Shape& s) {
  return !std::isfinite(s.center.x) || !std::isfinite(s.center.y) || !std::isfinite(s.half.x) || !std::isfinite(s.half.y) ||
         std::fabs(s.center.x) >= 1e6f || std::fabs(s.center.y) >= 1e6f || s.half.x >= 1e4f || s.half.y >= 1e4f;
}

Pairs everyPair(const std::vector<Shape>& shapes) {
  Pairs want;
  for (std::uint32_t i = 0; i < shapes.size(); ++i)
    for (std::uint32_t j = i + 1; j < shapes.size(); ++j)
      if (!leftOut(shapes[i]) && !leftOut(shapes[j]) && (shapes[i].trigger || shapes[j].trigger) &&
          TriggerGrid::overlap(shapes[i], shapes[j]))
        want.emplace_back(i, j);
  return want;
}

Pairs sorted(Pairs p) {
  std::sort(p.begin(), p.end());
  return p;
}

struct Maker {
  platform::SeededRandom rng{11};
  float uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(rng.range(0, 100000)) / 100000.0f; }
  Shape shape(float x, float y, float half, bool circle, bool trigger) {
    Shape s;
    s.center = {x, y};
    s.circle = circle;
    s.half = {half, circle ? half : half * uniform(0.5f, 1.5f)};
    s.trigger = trigger;
    return s;
  }
};

struct Layout {
  const char* name;
  std::function<std::vector<Shape>(Maker&)> make;
  std::size_t fewestPairs;  // so that a layout cannot pass by finding nothing
};

const Layout kLayouts[] = {
    {"a crowd of equal pictures, a third of them triggers",
     [](Maker& m) {
       std::vector<Shape> v;
       for (int i = 0; i < 3000; ++i) v.push_back(m.shape(m.uniform(-33, 33), m.uniform(-33, 33), 0.3f, i % 2 == 1, i % 3 == 0));
       return v;
     },
     500},
    {"sizes over three orders of magnitude",
     [](Maker& m) {
       std::vector<Shape> v;
       for (int i = 0; i < 1500; ++i)
         v.push_back(m.shape(m.uniform(-40, 40), m.uniform(-40, 40), std::pow(10.0f, m.uniform(-2, 1)), i % 2 == 0, i % 4 == 0));
       return v;
     },
     300},
    {"a few large triggers over many small solids (baskets among fruit)",
     [](Maker& m) {
       std::vector<Shape> v;
       for (int i = 0; i < 800; ++i) v.push_back(m.shape(m.uniform(-9, 9), m.uniform(-5, 5), 0.2f, i % 2 == 0, false));
       for (int i = 0; i < 6; ++i) v.push_back(m.shape(m.uniform(-9, 9), m.uniform(-5, 5), 2.5f, false, true));
       return v;
     },
     50},
    {"large solids among small triggers",
     [](Maker& m) {
       std::vector<Shape> v;
       for (int i = 0; i < 6; ++i) v.push_back(m.shape(m.uniform(-9, 9), m.uniform(-5, 5), 3.0f, i % 2 == 0, false));
       for (int i = 0; i < 800; ++i) v.push_back(m.shape(m.uniform(-9, 9), m.uniform(-5, 5), 0.2f, i % 2 == 1, true));
       return v;
     },
     200},
    {"everything in one place",
     [](Maker& m) {
       std::vector<Shape> v;
       for (int i = 0; i < 150; ++i) v.push_back(m.shape(1.5f, -2.0f, 0.4f, i % 2 == 0, i % 2 == 0));
       return v;
     },
     5000},
    {"points on a line",
     [](Maker& m) {
       std::vector<Shape> v;
       for (int i = 0; i < 400; ++i) v.push_back(m.shape(std::round(m.uniform(-50, 50)), 3.0f, 0.0f, false, i % 2 == 0));
       return v;
     },
     100},
    {"boxes on a lattice, touching edge to edge",
     [](Maker&) {
       std::vector<Shape> v;
       for (int x = 0; x < 20; ++x)
         for (int y = 0; y < 20; ++y) {
           Shape s;
           s.center = {static_cast<float>(x), static_cast<float>(y)};
           s.half = {0.5f, 0.5f};
           s.trigger = (x + y) % 2 == 0;
           v.push_back(s);
         }
       return v;
     },
     1000},
    {"fewer shapes than make a grid worth it",
     [](Maker& m) {
       std::vector<Shape> v;
       for (int i = 0; i < 10; ++i) v.push_back(m.shape(m.uniform(-2, 2), m.uniform(-2, 2), 0.8f, i % 2 == 0, i % 3 == 0));
       return v;
     },
     3},
    {"shapes too far off, too large or not finite, among a crowd",
     [](Maker& m) {
       std::vector<Shape> v;
       const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
       for (int i = 0; i < 600; ++i) {
         Shape s = m.shape(m.uniform(-15, 15), m.uniform(-15, 15), 0.5f, i % 2 == 0, i % 2 == 1);
         if (i % 50 == 0) s.center.x = nan;
         if (i % 50 == 1) s.center.y = inf;
         if (i % 50 == 2) s.center = {3e9f, 0};
         if (i % 50 == 3) s.half = {1e8f, 1e8f};
         v.push_back(s);
       }
       return v;
     },
     100},
    {"no trigger at all",
     [](Maker& m) {
       std::vector<Shape> v;
       for (int i = 0; i < 300; ++i) v.push_back(m.shape(m.uniform(-3, 3), m.uniform(-3, 3), 0.5f, i % 2 == 0, false));
       return v;
     },
     0},
};

TEST(TriggerGrid, FindsEveryOverlappingPairOnceInEveryLayout) {
  TriggerGrid reused;
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    Maker maker;
    const auto shapes = layout.make(maker);
    const Pairs want = everyPair(shapes);
    EXPECT_GE(want.size(), layout.fewestPairs);
    const Pairs fresh = TriggerGrid::overlaps(shapes);
    EXPECT_EQ(sorted(fresh), want);
    for (const auto& [i, j] : fresh) EXPECT_LT(i, j);
    EXPECT_EQ(sorted(reused.find(shapes)), want) << "a grid used before finds the same";
  }
  // And back from the largest layout to a small one: nothing of the earlier call remains.
  EXPECT_TRUE(reused.find({}).empty());
}

}  // namespace

namespace {

// As a rule every shape can be placed, and the grid learns that from the bounds of all of
// them; a single number out of range or not finite, anywhere, must still be seen. Each
// case puts two such shapes, both triggers and overlapping, into a crowd: found, they
// would make a pair that testing every pair leaves out.
TEST(TriggerGrid, LeavesOutAShapeWithASingleNumberOutOfRange) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    void (*spoil)(Shape& s);
  };
  const Case cases[] = {
      {"a centre far to the right", [](Shape& s) { s.center.x = 2e6f; }},
      {"a centre far below", [](Shape& s) { s.center.y = -2e6f; }},
      {"a huge width", [](Shape& s) { s.half.x = 2e4f; }},
      {"a huge height", [](Shape& s) { s.half.y = 2e4f; }},
      {"a width not a number", [](Shape& s) { s.half.x = kNan; }},
      {"a height not a number", [](Shape& s) { s.half.y = kNan; }},
      {"a centre not a number", [](Shape& s) { s.center.y = kNan; }},
      {"an infinite centre", [](Shape& s) { s.center.x = -kInf; }},
  };
  TriggerGrid reused;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Maker maker;
    std::vector<Shape> shapes;
    for (int i = 0; i < 400; ++i)
      shapes.push_back(maker.shape(maker.uniform(-10, 10), maker.uniform(-10, 10), 0.4f, i % 2 == 0, i % 3 == 0));
    for (const std::size_t at : {std::size_t{37}, std::size_t{290}}) {
      Shape s = maker.shape(0, 0, 0.4f, false, true);
      c.spoil(s);
      if (std::isfinite(s.center.x) && std::fabs(s.center.x) > 1e6f) s.center.y = 0;  // the two overlap
      shapes[at] = s;
    }
    const Pairs want = everyPair(shapes);
    EXPECT_GE(want.size(), 50u);
    EXPECT_EQ(sorted(reused.find(shapes)), want);
  }
}

}  // namespace
