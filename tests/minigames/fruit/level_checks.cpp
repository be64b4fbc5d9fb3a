/*
 * Plays the game's own levels in the headless simulator and checks that they can be completed, are
 * laid out for a child and bring their pictures to rest where they belong. The content is loaded
 * once and shared, while enterLevel() gives each check a fresh simulator. isPicture() and
 * isTarget() sort the objects of a running world by their behaviours and colliders, not by name.
 * The geometry helpers reduce them to boxes, which the layout and resting checks compare.
 */
#include "level_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <variant>
#include <vector>

#include "apps/common/game_setup.h"
#include "engine/scene_catalogue.h"
#include "mechanics/drag.h"
#include "navigation/chains.h"

namespace minigametest {

namespace {

struct GameContent {
  engine::Registry registry;
  std::unique_ptr<engine::SceneCatalogue> catalogue;
  game::Settings settings;
};

const GameContent& gameContent() {
  // Built on the first call and kept for the rest of the run. If the lambda throws, the static
  // stays uninitialised and the next call tries again, so broken content fails each test that
  // needs it with the loader's own message.
  static const std::unique_ptr<GameContent> content = [] {
    auto c = std::make_unique<GameContent>();
    // The classes must be registered before the content is loaded, since the loader is handed this
    // registry.
    game::registerGame(c->registry);
    const std::string dir = game::findContentDir({});
    auto loaded = game::loadGameContent(dir, c->registry);
    if (auto* e = std::get_if<std::string>(&loaded)) throw std::runtime_error(*e);
    c->catalogue = std::make_unique<engine::SceneCatalogue>(std::move(std::get<engine::SceneCatalogue>(loaded)));
    auto settings = game::loadGameSettings({}, dir);
    if (auto* e = std::get_if<std::string>(&settings)) throw std::runtime_error(*e);
    c->settings = std::get<game::Settings>(settings);
    return c;
  }();
  return *content;
}

// An axis-aligned rectangle in world units.
struct Box {
  float left, bottom, right, top;
  [[nodiscard]] bool overlaps(const Box& o) const {
    // Strict comparisons: boxes that share just an edge do not overlap. A box ending at x = 1 and
    // one starting at x = 1 pass, whereas inside() accepts shared edges.
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
  [[nodiscard]] bool inside(const Box& o) const {
    return left >= o.left && right <= o.right && bottom >= o.bottom && top <= o.top;
  }
  // The clear space between two boxes (0 when they touch).
  [[nodiscard]] float gap(const Box& o) const {
    // Per axis at most one of the two differences is positive, and 0 stands for overlap on that
    // axis. Boxes 3 apart in x and 4 apart in y have a gap of 5, from corner to corner.
    const float dx = std::max({0.0f, o.left - right, left - o.right});
    const float dy = std::max({0.0f, o.bottom - top, bottom - o.top});
    return std::hypot(dx, dy);
  }
};

Box around(engine::Vec2 c, engine::Vec2 size) {
  return {c.x - size.x / 2, c.y - size.y / 2, c.x + size.x / 2, c.y + size.y / 2};
}

engine::Vec2 colliderSize(const engine::Collider& c) {
  return c.shape == engine::Collider::Shape::Circle ? engine::Vec2{2 * c.radius, 2 * c.radius} : c.size;
}

Box colliderBox(engine::GameObject& o) {
  const engine::Collider& c = *o.collider();
  return around(o.position().xy() + c.offset, colliderSize(c));
}

// The clear space between two colliders: exact for two circles, through their bounding
// boxes otherwise.
float gapBetween(engine::GameObject& a, engine::GameObject& b) {
  const engine::Collider& ca = *a.collider();
  const engine::Collider& cb = *b.collider();
  // Bounding boxes would make diagonal circles look too close. Two circles of radius 1 with
  // centres at (0, 0) and (3, 4) are 5 - 2 = 3 apart, but their boxes only about 2.24.
  if (ca.shape == engine::Collider::Shape::Circle && cb.shape == engine::Collider::Shape::Circle)
    return std::max(
        0.0f, engine::distance(a.position().xy() + ca.offset, b.position().xy() + cb.offset) - ca.radius - cb.radius);
  return colliderBox(a).gap(colliderBox(b));
}

Box spriteBox(engine::GameObject& o) { return around(o.position().xy(), o.sprite()->size); }

// Depends on the current state: once the behaviour that follows the pointer is destroyed or
// disabled, the object no longer counts as a picture. expectPicturesRestInTheirTargets() uses that
// as the sign of a catch.
bool isPicture(engine::GameObject& o) {
  if (!o.activeInHierarchy() || !o.collider() || !o.collider()->enabled) return false;
  for (const auto& b : o.behaviours())
    if (!b->destroyed() && b->enabled() && b->movesWithPointer()) return true;
  return false;
}

bool isTarget(engine::GameObject& o) {
  // A draggable object may have a trigger collider as well; the last condition keeps it out of the
  // targets.
  return o.activeInHierarchy() && o.collider() && o.collider()->enabled && o.collider()->trigger && !isPicture(o);
}

// The x bound of the play area of the picture's drag behaviour; 0 when it has none.
float playAreaHalfWidth(engine::GameObject& o) {
  if (o.behaviour<game::Drag>()) return 8.0f;
  if (o.behaviour<game::Drag1>()) return 8.4f;
  // The caller takes 0 as having no bound to check, not as a play area of no width.
  return 0;
}

std::string where(engine::GameObject& o) {
  std::ostringstream s;
  s << o.name() << " at (" << o.position().x << ", " << o.position().y << ")";
  return s.str();
}

const Box kVisible{-8.9f, -5.0f, 8.9f, 5.0f};

}  // namespace

std::vector<LevelCase> chainLevels(const char* button, double overlayDelay, double nextDelay) {
  std::vector<LevelCase> out;
  const game::Chain& chain = game::chainOf(button);
  // Levels are numbered from 1 for exitOf() but stored from 0, hence levels[n - 1].
  for (std::size_t n = 1; n <= chain.length(); ++n)
    out.push_back({chain.levels[n - 1], game::exitOf(button, n).next.name, overlayDelay, nextDelay});
  return out;
}

std::unique_ptr<headless::Simulator> enterLevel(const std::string& scene) {
  const GameContent& c = gameContent();
  headless::SimOptions options;
  options.start = scene;
  // Keeps the test output quiet; expectSolveCompletes() reads the warnings from diagnostics()
  // instead.
  options.printWarnings = false;
  auto sim = std::make_unique<headless::Simulator>(*c.catalogue, c.registry, c.settings, options);
  sim->frames(1);
  return sim;
}

void expectSolveCompletes(const LevelCase& level) {
  auto sim = enterLevel(level.scene);
  ASSERT_EQ(sim->world().currentScene()->name, level.scene);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(sim->diagnostics().warnings.empty()) << sim->diagnostics().warnings.front();
  // Events up to here belong to entering the level. Cutting them off leaves completionOf() with
  // what solving caused.
  const std::size_t before = sim->events().events.size();
  sim->solve();
  sim->waitSeconds(level.nextDelay + 1.0);
  const std::vector<engine::Event> events(sim->events().events.begin() + static_cast<std::ptrdiff_t>(before),
                                          sim->events().events.end());
  const Completion done = completionOf(events, "victory", "overlay_level");
  // A negative time means that no victory sound was found. The test has to stop here, because the
  // delays below are differences from that time.
  ASSERT_GE(done.victory, 0) << level.scene << ": solve did not complete the level";
  EXPECT_EQ(done.victorySounds, 1);
  EXPECT_EQ(done.overlays, 1);
  // No delay may be short, apart from rounding. With delays of 4 and 5 seconds the overlay must
  // come within one frame after 4, and the next scene within two frames after 5.
  EXPECT_GE(done.overlay - done.victory, level.overlayDelay - 1e-6);
  EXPECT_LE(done.overlay - done.victory, level.overlayDelay + kFrame + 1e-6);
  EXPECT_EQ(done.nextScene, level.next);
  EXPECT_GE(done.next - done.victory, level.nextDelay - 1e-6);
  EXPECT_LE(done.next - done.victory, level.nextDelay + 2 * kFrame + 1e-6);
}

void expectChildFriendlyLayout(const std::string& scene) {
  auto sim = enterLevel(scene);
  engine::World& w = sim->world();
  std::vector<engine::GameObject*> pictures, targets;
  for (engine::GameObject* o : w.objects()) {
    if (isPicture(*o)) pictures.push_back(o);
    if (isTarget(*o)) targets.push_back(o);
  }
  ASSERT_FALSE(pictures.empty());
  ASSERT_FALSE(targets.empty());

  engine::GameObject* home = sim->byName("home");
  ASSERT_NE(home, nullptr) << "no return button";
  EXPECT_EQ(home->position().xy(), (engine::Vec2{-8.0f, 4.1f}));
  // Without a collider the button is taken as a 1.6 square, which at (-8, 4.1) covers x from -8.8
  // to -7.2 and y from 3.3 to 4.9.
  const Box homeBox = home->collider() ? colliderBox(*home) : around(home->position().xy(), {1.6f, 1.6f});

  // The longest collider side among the pictures. It must be complete before the loop over the
  // targets, which uses it as the least distance between them.
  float widest = 0;
  for (engine::GameObject* p : pictures) {
    SCOPED_TRACE(where(*p));
    ASSERT_NE(p->sprite(), nullptr);
    const engine::Vec2 size = p->sprite()->size;
    EXPECT_GE(std::min(size.x, size.y), 1.2f) << "too small for a child's finger";
    EXPECT_LE(std::max(size.x, size.y), 2.0f);
    const engine::Vec2 c = colliderSize(*p->collider());
    EXPECT_LE(c.x, size.x);
    EXPECT_LE(c.y, size.y);
    // Together with the two checks above, this keeps the collider between 60 and 100 percent of
    // the sprite on both axes: 0.9 to 1.5 for a sprite 1.5 wide.
    EXPECT_GE(c.x, 0.6f * size.x);
    EXPECT_GE(c.y, 0.6f * size.y);
    widest = std::max({widest, c.x, c.y});
    EXPECT_TRUE(spriteBox(*p).inside(kVisible)) << "not wholly visible";
    if (const float r = playAreaHalfWidth(*p); r > 0) {
      EXPECT_LE(std::abs(p->position().x), r) << "outside its play area";
      EXPECT_LE(std::abs(p->position().y), 4.5f) << "outside its play area";
    }
    EXPECT_FALSE(spriteBox(*p).overlaps(homeBox)) << "covers the return button";
    for (engine::GameObject* q : pictures) {
      if (q == p) continue;
      EXPECT_FALSE(spriteBox(*p).overlaps(spriteBox(*q))) << "overlaps " << where(*q);
    }
    for (engine::GameObject* t : targets) {
      EXPECT_FALSE(spriteBox(*p).overlaps(colliderBox(*t))) << "starts on the target " << where(*t);
    }
  }
  for (engine::GameObject* t : targets) {
    SCOPED_TRACE(where(*t));
    EXPECT_TRUE(colliderBox(*t).inside(kVisible));
    EXPECT_FALSE(colliderBox(*t).overlaps(homeBox)) << "covers the return button";
    for (engine::GameObject* u : targets) {
      // Targets with the same tag, or with none, may stand close together; the distance matters
      // where touching two would mean two different kinds.
      if (u != t && !t->tag().empty() && !u->tag().empty() && t->tag() != u->tag()) {
        EXPECT_GE(gapBetween(*t, *u), widest) << "a picture can touch it and " << where(*u) << " at once";
      }
    }
  }
}

void expectPicturesRestInTheirTargets(const std::string& scene, const TargetTag& targetOf) {
  auto sim = enterLevel(scene);
  engine::World& w = sim->world();
  // Holds references instead of pointers because frames run between collecting the pairs and using
  // them; the loops below look the objects up again.
  struct Drop {
    engine::ObjectRef picture;
    engine::ObjectRef target;
  };
  // All pairs are found before the first drag, since a caught picture would no longer pass
  // isPicture().
  std::vector<Drop> drops;
  for (engine::GameObject* p : w.objects()) {
    if (!isPicture(*p)) continue;
    const std::string tag = targetOf(*p);
    ASSERT_FALSE(tag.empty()) << where(*p) << " belongs nowhere";
    engine::GameObject* home = nullptr;
    for (engine::GameObject* t : w.objects()) {
      if (isTarget(*t) && t->tag() == tag) {
        EXPECT_EQ(home, nullptr) << "two targets tagged " << tag;
        home = t;
      }
    }
    ASSERT_NE(home, nullptr) << "no target tagged " << tag << " for " << where(*p);
    drops.push_back({p->ref(), home->ref()});
  }
  for (const Drop& d : drops) {
    engine::GameObject* p = w.find(d.picture);
    engine::GameObject* t = w.find(d.target);
    const engine::Vec2 from = p->position().xy();
    // Aims at the centre of the collider, which differs from the object's position when the
    // collider has an offset.
    const engine::Vec2 to = t->position().xy() + t->collider()->offset;
    sim->press(from);
    sim->frames(1);
    // Moves in sixths of the way with a frame after each, so that the picture passes through the
    // points between instead of jumping; i = 3 is halfway.
    for (int i = 1; i <= 6; ++i) {
      sim->move(from + (to - from) * (static_cast<float>(i) / 6.0f));
      sim->frames(1);
    }
    sim->release();
    sim->frames(1);
  }
  // Time for the last glide to end. It has to stay below the delay before the next scene, 5
  // seconds in the fruit chain, or the objects looked up below would belong to a scene already
  // left.
  sim->waitSeconds(2.5);
  ASSERT_EQ(w.currentScene()->name, scene) << "the level ended before its pictures came to rest";
  for (const Drop& d : drops) {
    engine::GameObject* p = w.find(d.picture);
    engine::GameObject* t = w.find(d.target);
    SCOPED_TRACE(where(*p));
    EXPECT_FALSE(isPicture(*p)) << "not caught by " << t->name();
    const Box in = colliderBox(*t);
    const engine::Vec2 at = p->position().xy();
    // Judges the picture's centre alone, edges included, so its sides may stick out of the target.
    EXPECT_TRUE(at.x >= in.left && at.x <= in.right && at.y >= in.bottom && at.y <= in.top)
        << "came to rest outside " << where(*t);
  }
}

}  // namespace minigametest
