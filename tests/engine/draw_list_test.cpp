// The draw list holds what shows, back to front: by drawing order, then by scene order,
// a shape before the picture of the same object. It must come out the same whether the
// scene is in order already, has a few orders or orders far apart, and from frame to
// frame as pictures show, hide and are added.
#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "fast_path_fixture.h"

namespace {

using nlohmann::json;

// What identifies a drawn item here: its kind, its object (by x position) and its order.
using Drawn = std::tuple<engine::DrawItem::Kind, float, int>;

std::vector<Drawn> drawn(const engine::World& world) {
  std::vector<Drawn> out;
  for (const auto& d : world.drawList().items) out.emplace_back(d.kind, d.center.x, d.order);
  return out;
}

// The ways a picture can be hidden: its object inactive, or under an inactive parent (the
// shape under it goes too), or only the picture off or without a name (the shape stays).
enum class Hide { None, Inactive, UnderInactiveParent, PictureOff, NoPictureName };

struct Picture {
  int order;
  bool shape = false;  // a shape under it, with order shapeOrder
  int shapeOrder = 0;
  Hide hide = Hide::None;
};

// The list the engine should make, worked out from the scene: a stable sort by order.
std::vector<Drawn> expected(const std::vector<Picture>& pictures) {
  std::vector<std::pair<int, Drawn>> items;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Picture& p = pictures[i];
    if (p.hide == Hide::Inactive || p.hide == Hide::UnderInactiveParent) continue;
    const auto x = static_cast<float>(i);
    if (p.shape) items.push_back({p.shapeOrder, {engine::DrawItem::Kind::Shape, x, p.shapeOrder}});
    if (p.hide == Hide::None) items.push_back({p.order, {engine::DrawItem::Kind::Sprite, x, p.order}});
  }
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Drawn> out;
  for (const auto& [order, d] : items) out.push_back(d);
  return out;
}

std::string sceneOf(const std::vector<Picture>& pictures) {
  json objects = json::array();
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Picture& p = pictures[i];
    json o = {{"name", "p" + std::to_string(i)}, {"position", {static_cast<float>(i), 0}},
              {"sprite", {{"sprite", "apple"}, {"order", p.order}}}};
    if (p.shape) o["shape"] = {{"kind", "rect"}, {"order", p.shapeOrder}, {"color", "#336699"}};
    switch (p.hide) {
      case Hide::None: break;
      case Hide::Inactive: o["active"] = false; break;
      case Hide::PictureOff: o["sprite"]["enabled"] = false; break;
      case Hide::NoPictureName: o["sprite"]["sprite"] = ""; break;
      case Hide::UnderInactiveParent: {
        json parent = {{"name", "parent_" + std::to_string(i)}, {"active", false}, {"position", {0, 0}}};
        parent["children"] = json::array({o});
        o = parent;
        break;
      }
    }
    objects.push_back(o);
  }
  return json{{"objects", objects}}.dump();
}

struct Case {
  const char* name;
  std::vector<Picture> pictures;
};

std::vector<Picture> many(int count, int (*order)(int), bool withShapes, bool someHidden) {
  constexpr Hide kWays[] = {Hide::Inactive, Hide::UnderInactiveParent, Hide::PictureOff, Hide::NoPictureName};
  std::vector<Picture> v;
  for (int i = 0; i < count; ++i)
    v.push_back({order(i), withShapes && i % 3 == 0, order(i * 7 + 1),
                 someHidden && i % 5 == 2 ? kWays[static_cast<std::size_t>(i / 5) % 4] : Hide::None});
  return v;
}

TEST(DrawList, IsByOrderThenSceneOrderHoweverTheOrdersLie) {
  const Case cases[] = {
      {"already in order", many(40, [](int i) { return i / 10; }, false, false)},
      {"a few orders, mixed, with ties", many(300, [](int i) { return (i * 7) % 4; }, true, true)},
      {"orders far apart", many(120, [](int i) { return (i % 3 - 1) * 1000000 + i % 2; }, true, true)},
      {"negative orders", many(60, [](int i) { return -(i % 5); }, false, true)},
      {"a shape and the picture of one object at the same order",
       {{2, true, 2}, {1, true, 2}, {2, true, 1}, {0, false, 0}}},
      {"nothing shown", {{1, false, 0, Hide::Inactive}, {2, true, 5, Hide::UnderInactiveParent}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    benchtest::Fixture game;
    game.addScene("s", sceneOf(c.pictures));
    engine::World* world = game.start("s");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(drawn(*world), expected(c.pictures));
    world->step(1.0 / 60);
    EXPECT_EQ(drawn(*world), expected(c.pictures)) << "a second frame draws the same";
  }
}

TEST(DrawList, FollowsPicturesThatHideShowAndAreAdded) {
  std::vector<Picture> pictures = many(50, [](int i) { return (i * 3) % 5; }, true, false);
  benchtest::Fixture game;
  game.addScene("s", sceneOf(pictures));
  engine::World* world = game.start("s");
  ASSERT_NE(world, nullptr);
  ASSERT_EQ(drawn(*world), expected(pictures));

  for (int i : {4, 9, 10, 31}) {
    game.obj("p" + std::to_string(i))->setActive(false);
    pictures[static_cast<std::size_t>(i)].hide = Hide::Inactive;
  }
  world->step(1.0 / 60);
  EXPECT_EQ(drawn(*world), expected(pictures)) << "fewer items";

  game.obj("p9")->setActive(true);
  pictures[9].hide = Hide::None;
  game.obj("p12")->sprite()->order = -3;
  pictures[12].order = -3;
  world->step(1.0 / 60);
  EXPECT_EQ(drawn(*world), expected(pictures)) << "shown again, and an order changed";

  // Two pictures trade orders: every order holds as many items as before.
  ASSERT_NE(pictures[30].order, pictures[31].order);
  std::swap(pictures[30].order, pictures[31].order);
  game.obj("p30")->sprite()->order = pictures[30].order;
  game.obj("p31")->sprite()->order = pictures[31].order;
  pictures[31].hide = Hide::None;
  game.obj("p31")->setActive(true);
  world->step(1.0 / 60);
  EXPECT_EQ(drawn(*world), expected(pictures)) << "shown again";
  ASSERT_NE(pictures[30].order, pictures[32].order);
  std::swap(pictures[30].order, pictures[32].order);
  game.obj("p30")->sprite()->order = pictures[30].order;
  game.obj("p32")->sprite()->order = pictures[32].order;
  world->step(1.0 / 60);
  EXPECT_EQ(drawn(*world), expected(pictures)) << "orders traded, the same count in each";

  // A copy goes to the end of the scene order, at its original's place.
  world->spawn(*game.obj("p20"));
  pictures.push_back(pictures[20]);
  world->step(1.0 / 60);
  auto want = expected(pictures);
  for (auto& [kind, x, order] : want)
    if (x == static_cast<float>(pictures.size() - 1)) x = 20;  // the copy stands where p20 does
  EXPECT_EQ(drawn(*world), want) << "a spawned copy";
}

}  // namespace

namespace {

// Every field of an item, to compare two items whole.
auto fieldsOf(const engine::DrawItem& d) {
  return std::make_tuple(d.kind, d.sprite ? *d.sprite : std::string("-"), d.shape, d.center.x, d.center.y, d.size.x,
                         d.size.y, d.rotation, d.corner, d.color.r, d.color.g, d.color.b, d.color.a, d.outline.r,
                         d.outline.g, d.outline.b, d.outline.a, d.outlineWidth, d.order);
}

// A picture without a clip is drawn by a path of its own, which must give what the
// general one gives at a keyframe that changes nothing: each picture below stands twice
// at the same place, once still and once playing such a clip, and their items must be
// equal field by field. A third copy plays a clip that does change it, so that the clips
// are seen to play at all.
TEST(DrawList, APictureWithoutAClipIsDrawnAsAtAKeyframeThatChangesNothing) {
  const json pictures[] = {
      {{"sprite", {{"sprite", "apple"}, {"size", {0.6, 0.8}}, {"color", "#FF8040C0"}, {"order", 2}}}},
      {{"shape", {{"kind", "roundrect"}, {"size", {2, 1}}, {"corner", 0.3}, {"color", "#336699"}, {"outline", "#102030"},
                  {"outline_width", 0.05}, {"order", -1}}},
       {"sprite", {{"sprite", "pear"}, {"order", 3}}}},
      {{"shape", {{"kind", "circle"}, {"size", {1.5, 1.5}}, {"color", "#FFFFFF80"}, {"order", 0}}}},
      {{"shape", {{"kind", "rect"}, {"size", {0.25, 4}}, {"color", "#000000"}}}},
  };
  const std::pair<float, float> places[] = {{0, 0}, {-0.0f, 3.25f}, {-7.5f, -4.125f}, {1e-3f, 8.8f}};
  json objects = json::array();
  int n = 0;
  for (const json& picture : pictures)
    for (const auto& [x, y] : places)
      for (const char* clip : {"", "still", "sway"}) {
        json o = picture;
        o["name"] = std::string(clip) + std::to_string(n);
        o["position"] = {x, y};
        if (*clip) o["animation"] = {{"clips", {clip}}, {"default", clip}, {"play_on_start", true}};
        objects.push_back(o);
        ++n;
      }
  benchtest::Fixture game;
  game.addFile("animations.json", R"({"clips": {
    "still": {"loop": true, "keys": [{"t": 0}, {"t": 1}]},
    "sway": {"loop": true, "keys": [{"t": 0, "scale": 1.5, "rotation": 20, "offset": [0.25, -0.5], "tint": "#80C0FF80"},
                                    {"t": 1, "scale": 0.5, "rotation": -20}]}}})");
  game.addScene("s", json{{"objects", objects}}.dump());
  engine::World* world = game.start("s");
  ASSERT_NE(world, nullptr);
  world->step(1.0 / 60);
  const auto& items = world->drawList().items;
  // Objects of one picture lie in scene order, so their items keep their order within
  // each drawing order: the still one, the one at a keyframe that changes nothing, the
  // swaying one, place after place.
  std::map<int, std::vector<const engine::DrawItem*>> byOrder;
  for (const auto& d : items) byOrder[d.order].push_back(&d);
  std::size_t compared = 0;
  for (const auto& [order, list] : byOrder) {
    SCOPED_TRACE("order " + std::to_string(order));
    ASSERT_EQ(list.size() % 3, 0u);
    for (std::size_t i = 0; i < list.size(); i += 3) {
      EXPECT_EQ(fieldsOf(*list[i]), fieldsOf(*list[i + 1]));
      EXPECT_NE(fieldsOf(*list[i]), fieldsOf(*list[i + 2])) << "the clip that changes the picture plays";
      ++compared;
    }
  }
  EXPECT_EQ(compared, std::size(places) * 5) << "four pictures, one with a shape and a picture";
}

}  // namespace
