/*
 * Puts a level into a known state, drives it by pointer or by the solver, and judges the outcome
 * from the world and the event log. Small hand-written scenes run in a TestGame among stub scenes,
 * while real levels run in a Simulator over content that is loaded once and shared. Times are
 * first gathered from the events and only then compared with the timeline, so a run that never
 * finished can still be examined. The layout check uses one test of movability to sort objects
 * into pictures and places, then compares sprite boxes and collider outlines.
 */
#include "level_checks.h"

#include <algorithm>
#include <cmath>

#include "apps/common/game_setup.h"
#include "engine/world.h"
#include "navigation/chains.h"
#include "platform/common/seeded_random.h"

namespace leveltest {

using engine::GameObject;
using engine::Vec2;

std::unique_ptr<enginetest::TestGame> fixtureGame(const std::string& fixture, std::uint64_t seed) {
  auto g = std::make_unique<enginetest::TestGame>();
  // Seeded before start, because behaviours such as the picture dealers already draw their numbers
  // while the first scene starts.
  g->random = platform::SeededRandom(seed);
  game::registerGame(g->registry);
  // Both keys of "swim" have a zero offset, so an animal playing it does not shift and tests can
  // compare positions closely.
  g->addFile("animations.json", R"({"clips": {
    "renderAnim": {"keys": [{"t": 0, "scale": 1}, {"t": 1, "scale": 0.6}]},
    "swim": {"loop": true, "keys": [{"t": 0, "offset": [0, 0]}, {"t": 1, "offset": [0, 0]}]}}})");
  g->addFile("prefabs/overlay_level.json", R"({"name": "overlay_level", "shape": {"size": [40, 24]}})");
  g->addScene("level", fixture);
  g->addScene("Choose", R"({"objects": []})");
  for (const game::Chain& chain : game::kChains)
    for (const char* scene : chain.levelScenes()) g->addScene(scene, R"({"objects": []})");
  g->start("level");
  return g;
}

engine::Behaviour* behaviourNamed(GameObject& object, const std::string& cls) {
  // A destroyed behaviour can still be in the list, so it is skipped; that lets a test read null
  // as "this behaviour was removed". A disabled one is still returned, and with duplicates the
  // first live one wins.
  for (const auto& b : object.behaviours())
    if (!b->destroyed() && b->className() == cls) return b.get();
  return nullptr;
}

engine::Behaviour* behaviourOf(enginetest::TestGame& g, const std::string& object, const std::string& cls) {
  GameObject* o = g.obj(object);
  // Null stands for a missing object as well as a missing behaviour.
  return o ? behaviourNamed(*o, cls) : nullptr;
}

bool flagOf(engine::Behaviour& b, const std::string& field) {
  const engine::FieldInfo* f = b.classInfo().field(field);
  // EXPECT rather than ASSERT, since ASSERT needs a function returning void. The test goes on
  // after the failure, so the return line checks the pointer again and reads an unknown field as
  // false.
  EXPECT_NE(f, nullptr) << b.className() << " has no field " << field;
  return f && f->get<bool>(b);
}

void setFlag(engine::Behaviour& b, const std::string& field, bool value) {
  const engine::FieldInfo* f = b.classInfo().field(field);
  ASSERT_NE(f, nullptr) << b.className() << " has no field " << field;
  // The accessor yields a reference into the behaviour, so this assignment changes the live field.
  f->get<bool>(b) = value;
}

void press(enginetest::TestGame& g, Vec2 at) {
  g.world().pointerDown(0, at);
  // Each pointer action gets a frame of its own, so the world handles it before the next one
  // arrives.
  g.frames(1);
}

void moveTo(enginetest::TestGame& g, Vec2 from, Vec2 to, int steps) {
  for (int i = 1; i <= steps; ++i) {
    // Counting from 1 leaves out the starting point, where the pointer already is, and ends with k
    // = 1 at `to`. From (0, -3) to (0, 2) in 12 steps, each frame moves about 0.42, short enough
    // to meet a home on the way instead of jumping over it.
    const float k = static_cast<float>(i) / static_cast<float>(steps);
    g.world().pointerMove(0, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
    g.frames(1);
  }
}

void release(enginetest::TestGame& g, Vec2 at) {
  g.world().pointerUp(0, at);
  g.frames(1);
}

void dragTo(enginetest::TestGame& g, const std::string& object, Vec2 to) {
  GameObject* o = g.obj(object);
  ASSERT_NE(o, nullptr) << object;
  const Vec2 from = o->position().xy();
  // With the default 12 steps the whole drag takes 14 frames: one for the press, twelve for the
  // move, one for the release.
  press(g, from);
  moveTo(g, from, to);
  release(g, to);
}

// Keeps the first time of each kind and leaves the others empty, so a missing event shows as an
// empty optional and not as time 0.
Completion completionOf(const std::vector<engine::Event>& events, double after) {
  Completion c;
  for (const auto& e : events) {
    if (e.time < after) continue;
    if (e.type == "sound" && e.fields["clip"] == "victory") {
      // Counting goes on after the first sound so that expectTimeline can notice a repeated one.
      ++c.victorySounds;
      if (!c.victory) c.victory = e.time;
    }
    if (e.type == "spawn" && e.fields["template"] == "overlay_level" && !c.overlay) c.overlay = e.time;
    // The comparison is strict here, unlike the skip above: with the default `after` of 0, a scene
    // entry stamped 0 is the start itself and must not pass for the next scene.
    if (e.type == "scene" && e.time > after && !c.next) {
      c.next = e.time;
      c.nextScene = e.fields["name"].get<std::string>();
    }
  }
  return c;
}

void expectTimeline(const Completion& c, const std::string& next) {
  constexpr double kFrame = 1.0 / 60.0;
  // The ASSERTs come before the optionals are dereferenced; a missing event ends the check here.
  ASSERT_TRUE(c.victory) << "the victory sound never played";
  EXPECT_EQ(c.victorySounds, 1);
  ASSERT_TRUE(c.overlay) << "no overlay copy";
  // One and a half frames are 0.025 s, so the overlay may come 3.975 to 4.025 s after the sound.
  EXPECT_NEAR(*c.overlay - *c.victory, 4.0, 1.5 * kFrame);
  ASSERT_TRUE(c.next) << "no next scene";
  EXPECT_EQ(c.nextScene, next);
  // The load asked for at T + 5 s is applied at the start of the following frame.
  EXPECT_NEAR(*c.next - *c.victory, 5.0 + kFrame, 1.5 * kFrame);
}

namespace {

// A null catalogue marks content that could not be loaded; startLevel turns it into a null
// simulator.
struct Content {
  engine::Registry registry;
  std::unique_ptr<engine::SceneCatalogue> catalogue;
  game::Settings settings;
};

const Content& content() {
  // Built on the first call and never deleted, so it outlives every simulator made from it. A
  // failed load is kept too: the error is reported once, and later calls find the same null
  // catalogue.
  static const Content* loaded = [] {
    auto* c = new Content;
    game::registerGame(c->registry);
    const std::string dir = game::findContentDir({});
    auto cat = game::loadGameContent(dir, c->registry);
    if (auto* e = std::get_if<std::string>(&cat)) {
      ADD_FAILURE() << *e;
      return c;
    }
    c->catalogue = std::make_unique<engine::SceneCatalogue>(std::move(std::get<engine::SceneCatalogue>(cat)));
    auto settings = game::loadGameSettings({}, dir);
    // If no settings come back, the default-constructed ones stay in use.
    if (auto* s = std::get_if<game::Settings>(&settings)) c->settings = *s;
    return c;
  }();
  return *loaded;
}

// An accepted animal loses its drag behaviour and so stops counting as movable, which is how
// solveLevel can count the pictures left over. The same test keeps pictures and targets apart.
bool movable(GameObject& o) {
  if (!o.activeInHierarchy() || !o.collider() || !o.collider()->enabled) return false;
  for (const auto& b : o.behaviours())
    if (!b->destroyed() && b->enabled() && b->movesWithPointer()) return true;
  return false;
}

struct Box {
  float x0, y0, x1, y1;
};
// The position is the centre of the box: at (2, 1) with size 1.5 by 1.5 it spans 1.25 to 2.75 and
// 0.25 to 1.75. The object must have a sprite.
Box spriteBox(GameObject& o) {
  const Vec2 p = o.position().xy();
  const Vec2 s = o.sprite()->size;
  return {p.x - s.x / 2, p.y - s.y / 2, p.x + s.x / 2, p.y + s.y / 2};
}
// Strict comparisons let two boxes share an edge without overlapping.
bool overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

// The collider as a box (a circle by its bounding box when paired with a box).
struct Shape {
  Vec2 c;
  Vec2 half;
  bool circle;
};
Shape colliderShape(GameObject& o) {
  const engine::Collider& k = *o.collider();
  const Vec2 p = o.position().xy();
  const Vec2 c{p.x + k.offset.x, p.y + k.offset.y};
  if (k.shape == engine::Collider::Shape::Circle) return {c, {k.radius, k.radius}, true};
  return {c, {k.size.x / 2, k.size.y / 2}, false};
}
// The shortest distance between the two colliders' outlines (0 when they overlap).
float gap(const Shape& a, const Shape& b) {
  if (a.circle && b.circle) return std::max(0.0f, engine::distance(a.c, b.c) - a.half.x - b.half.x);
  // A circle counts as its centre point here, and its radius is taken off at the end. A box of
  // half size 0.85 at (0, 0) and a circle of radius 0.6 at (3, 0) give dx = 2.15, dy = 0 and a gap
  // of 1.55.
  const float dx = std::max(0.0f, std::fabs(a.c.x - b.c.x) - (a.circle ? 0 : a.half.x) - (b.circle ? 0 : b.half.x));
  const float dy = std::max(0.0f, std::fabs(a.c.y - b.c.y) - (a.circle ? 0 : a.half.y) - (b.circle ? 0 : b.half.y));
  const float r = (a.circle ? a.half.x : 0) + (b.circle ? b.half.x : 0);
  return std::max(0.0f, std::hypot(dx, dy) - r);
}

}  // namespace

std::unique_ptr<headless::Simulator> startLevel(const std::string& scene, std::uint64_t seed) {
  const Content& c = content();
  if (!c.catalogue) return nullptr;
  headless::SimOptions o;
  o.seed = seed;
  o.start = scene;
  // Warnings are not printed; solveLevel hands the collected ones to its caller instead.
  o.printWarnings = false;
  auto sim = std::make_unique<headless::Simulator>(*c.catalogue, c.registry, c.settings, o);
  sim->frames(1);
  return sim;
}

LevelRun solveLevel(const std::string& scene, std::uint64_t seed) {
  LevelRun run;
  auto sim = startLevel(scene, seed);
  if (!sim) return run;
  // Remembered before solving, because the wait below recognises the next scene by a changed
  // pointer.
  const engine::SceneDef* level = sim->world().currentScene();
  run.catches = sim->solve();
  // Counted before the wait, while the level's own objects are still in the world.
  for (GameObject* o : sim->world().objects()) run.picturesLeft += movable(*o) ? 1 : 0;
  // Wait for the next scene, at most 8 s after the last catch.
  for (int f = 0; f < 8 * 60 && sim->world().currentScene() == level; ++f) sim->frames(1);
  // 0.02 s is just longer than one frame (about 0.0167 s), which keeps the entry into the level
  // itself out of the result.
  run.completion = completionOf(sim->events().events, 0.02);
  run.warnings = sim->diagnostics().warnings;
  return run;
}

std::vector<GameObject*> pictures(engine::World& world) {
  std::vector<GameObject*> out;
  for (GameObject* o : world.objects())
    if (movable(*o)) out.push_back(o);
  return out;
}

// Enabled triggers that do not move with the pointer; a movable object with a trigger collider
// counts as a picture only.
std::vector<GameObject*> targets(engine::World& world) {
  std::vector<GameObject*> out;
  for (GameObject* o : world.objects())
    if (o->activeInHierarchy() && o->collider() && o->collider()->enabled && o->collider()->trigger && !movable(*o))
      out.push_back(o);
  return out;
}

void expectPlayableLayout(const std::string& scene, std::uint64_t seed) {
  auto sim = startLevel(scene, seed);
  ASSERT_NE(sim, nullptr);
  engine::World& w = sim->world();
  const auto pics = pictures(w);
  const auto places = targets(w);
  ASSERT_FALSE(pics.empty());
  ASSERT_FALSE(places.empty());
  const Box area{-8.9f, -5.0f, 8.9f, 5.0f};
  const Box homeButton{-8.9f, 3.3f, -7.0f, 5.0f};
  float widestPicture = 0;
  for (GameObject* o : pics) {
    ASSERT_NE(o->sprite(), nullptr) << o->name();
    const Vec2 size = o->sprite()->size;
    EXPECT_GE(std::min(size.x, size.y), 1.2f) << o->name() << " is too small for a child's finger";
    const Shape s = colliderShape(*o);
    EXPECT_LE(2 * s.half.x, size.x) << o->name() << ": its collider is wider than its picture";
    EXPECT_LE(2 * s.half.y, size.y) << o->name() << ": its collider is taller than its picture";
    // The largest collider extent of all the pictures becomes the gap that places must exceed: if
    // it is 1.2, two places 1.2 apart still fail.
    widestPicture = std::max({widestPicture, 2 * s.half.x, 2 * s.half.y});
    const Vec2 p = o->position().xy();
    for (const auto& b : o->behaviours()) {
      if (b->className() != "Drag1") continue;
      EXPECT_LE(std::fabs(p.x), 8.4f) << o->name() << " starts outside its play area";
      EXPECT_LE(std::fabs(p.y), 4.5f) << o->name() << " starts outside its play area";
    }
  }
  for (GameObject* o : places) {
    // An ASSERT, because spriteBox below dereferences the sprite of every place.
    ASSERT_NE(o->sprite(), nullptr) << o->name() << " shows no picture";
    EXPECT_FALSE(o->sprite()->sprite.empty()) << o->name() << " shows no picture";
  }
  std::vector<GameObject*> all = pics;
  all.insert(all.end(), places.begin(), places.end());
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Box a = spriteBox(*all[i]);
    EXPECT_TRUE(a.x0 >= area.x0 && a.x1 <= area.x1 && a.y0 >= area.y0 && a.y1 <= area.y1)
        << all[i]->name() << " is not wholly inside the visible area";
    EXPECT_FALSE(overlap(a, homeButton)) << all[i]->name() << " covers the return button's corner";
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      // Pictures come first in `all` and j > i, so once i is a place, j is one too. Such pairs are
      // left to the stricter collider gap check below.
      const bool bothTargets = i >= pics.size();
      if (bothTargets) continue;
      EXPECT_FALSE(overlap(a, spriteBox(*all[j]))) << all[i]->name() << " overlaps " << all[j]->name();
    }
  }
  // A picture dropped between two places must not be able to touch both.
  for (std::size_t i = 0; i < places.size(); ++i)
    for (std::size_t j = i + 1; j < places.size(); ++j)
      EXPECT_GT(gap(colliderShape(*places[i]), colliderShape(*places[j])), widestPicture)
          << places[i]->name() << " and " << places[j]->name() << " are too close together";
}

std::string shownPictures(engine::World& world, const std::string& prefix) {
  // Each name is followed by a space, the last one too; objects without a sprite add nothing, and
  // no match gives an empty string.
  std::string out;
  for (GameObject* o : world.objects())
    if (o->name().rfind(prefix, 0) == 0 && o->sprite()) out += o->sprite()->sprite + " ";
  return out;
}

}  // namespace leveltest
