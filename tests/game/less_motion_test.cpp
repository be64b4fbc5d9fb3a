// Less motion: with the preference LessMotion "on", a head shake, a lifted picture's
// wiggle and the level end's jumps are drawn still, with a short fade instead; "off" (and
// no choice, on a device that does not ask) draws them moving. The level ends at the same
// moment either way.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "content_fixture.h"
#include "journey.h"
#include "engine/animation.h"

namespace gametest::less_motion {
namespace {

using engine::GameObject;
using engine::Vec2;

// The drawn picture of the object: its sprite, where the object stands (within a unit).
const engine::DrawItem* drawnPicture(engine::World& world, GameObject& o) {
  const engine::SpriteRenderer* s = o.sprite();
  if (!s) return nullptr;
  const engine::DrawItem* best = nullptr;
  for (const engine::DrawItem& item : world.drawList().items)
    if (item.kind == engine::DrawItem::Kind::Sprite && item.sprite && *item.sprite == s->sprite &&
        item.order == s->order && engine::distance(item.center, o.position().xy()) < 1.0f &&
        (!best || engine::distance(item.center, o.position().xy()) < engine::distance(best->center, o.position().xy())))
      best = &item;
  return best;
}

struct Seen {
  bool moved = false;     // drawn away from its place, turned or resized at some frame
  bool faded = false;     // drawn see-through at some frame
  bool endsWhole = true;  // drawn opaque once the fade is over
};

// Starts the clip and watches the object's picture for `seconds`.
Seen watch(headless::Simulator& sim, GameObject& o, double seconds) {
  Seen seen;
  const Vec2 size = o.sprite()->size;
  const double start = sim.world().time();
  for (int f = 0; sim.world().time() - start < seconds; ++f) {
    sim.frames(1);
    const engine::DrawItem* item = drawnPicture(sim.world(), o);
    if (!item) continue;
    seen.moved = seen.moved || engine::distance(item->center, o.position().xy()) > 1e-3f ||
                 std::abs(item->rotation) > 1e-3f || engine::distance(item->size, size) > 1e-3f;
    seen.faded = seen.faded || item->color.a < o.sprite()->color.a;
    if (sim.world().time() - start > engine::kCalmFadeSeconds + 0.05)
      seen.endsWhole = seen.endsWhole && item->color.a == o.sprite()->color.a;
  }
  return seen;
}

void tapAt(headless::Simulator& sim, Vec2 at) {
  sim.press(at);
  sim.frames(1);
  sim.release();
}

TEST(LessMotion, ShakesWigglesAndJumpsBecomeShortFades) {
  struct Case {
    const char* what;
    const char* object;
    std::function<void(Player&)> start;  // starts the clip on the object
  };
  const Case cases[] = {
      {"a wrong drop's head shake", "basket_apple",
       [](Player& p) {
         GameObject* orange = p.sim().byName("orange_1");
         const Vec2 from = orange->position().xy();
         const Vec2 to = p.sim().byName("basket_apple")->position().xy();
         p.sim().press(from);
         p.sim().frames(1);
         p.sim().move(to);
         p.sim().frames(1);
         p.sim().release();
       }},
      {"a lifted picture's rise and wiggle", "apple_1",
       [](Player& p) { tapAt(p.sim(), p.sim().byName("apple_1")->position().xy()); }},
      {"a caught picture's cheer jump at the level end", "orange_1", [](Player& p) { p.sim().solve(); }},
  };
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  for (const Case& c : cases)
    for (const char* choice : {"off", "on"}) {
      Player p(*content, 3, "fruit_1");
      p.sim().prefs().set("LessMotion", choice);
      p.sim().frames(2);
      GameObject* o = p.sim().byName(c.object);
      ASSERT_TRUE(o) << c.object;
      c.start(p);
      const Seen seen = watch(p.sim(), *o, 1.5);
      const bool less = std::string(choice) == "on";
      EXPECT_EQ(seen.moved, !less) << c.what << ", LessMotion " << choice;
      EXPECT_EQ(seen.faded, less) << c.what << ", LessMotion " << choice;
      EXPECT_TRUE(seen.endsWhole) << c.what << ", LessMotion " << choice;
    }
}

TEST(LessMotion, TheLevelEndKeepsItsTimings) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  std::optional<long long> endFrame[2];
  for (int less = 0; less < 2; ++less) {
    Player p(*content, 3, "fruit_1");
    p.sim().prefs().set("LessMotion", less ? "on" : "off");
    p.sim().frames(2);
    p.sim().events().events.clear();
    p.sim().solve();
    for (int f = 0; f < 60 * 12 && p.sim().events().ofType("scene").empty(); ++f) p.sim().frames(1);
    const auto scenes = p.sim().events().ofType("scene");
    ASSERT_EQ(scenes.size(), 1u);
    endFrame[less] = scenes.front().frame;
  }
  EXPECT_EQ(endFrame[1], endFrame[0]);
}

}  // namespace
}  // namespace gametest::less_motion
