// Everything a child pokes answers: over the game's own content, a tap on each picture
// that reacts to pokes (the menus' pictures, the chooser's, one level of each mini-game)
// gives an animation and a sound and changes nothing else, and a press on a picture that
// can be dragged still starts its drag, never a poke beneath it.
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/game_object.h"
#include "game_probe.h"
#include "mechanics/hint_hand.h"
#include "mechanics/poke_reaction.h"
#include "platform/headless/simulator.h"

namespace gametest {
namespace {

std::unique_ptr<headless::Simulator> startAt(const std::string& scene) {
  const auto* content = gameContent();
  if (!content) return nullptr;
  headless::SimOptions options;
  options.start = scene;
  options.printWarnings = false;
  auto sim = std::make_unique<headless::Simulator>(*content->catalogue, content->registry, content->settings, options);
  sim->frames(1);
  return sim;
}

// The names of the object and of everything beneath it.
void collectNames(const engine::GameObject& o, std::set<std::string>& out) {
  out.insert(o.name());
  for (const engine::GameObject* c : o.children()) collectNames(*c, out);
}

// A point of the object's collider where a finger reaches it (no other picture on top):
// its centre, else one of eight points around it.
std::optional<engine::Vec2> pokePoint(engine::World& world, engine::GameObject& o) {
  const engine::Vec3 p = o.position();
  const engine::Collider& c = *o.collider();
  const engine::Vec2 centre{p.x + c.offset.x, p.y + c.offset.y};
  const bool circle = c.shape == engine::Collider::Shape::Circle;
  const float rx = 0.8f * (circle ? c.radius : c.size.x / 2), ry = 0.8f * (circle ? c.radius : c.size.y / 2);
  if (world.hitTest(centre) == &o) return centre;
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 0.785398f;
    const engine::Vec2 at{centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)};
    if (world.hitTest(at) == &o) return at;
  }
  return std::nullopt;
}

// The state of the level without the demonstration hand, which shows itself while the
// child waits and goes away at any touch: neither is a change a poke may not make.
std::uint64_t levelHash(const engine::World& world) {
  std::vector<engine::GameObject*> kept;
  for (engine::GameObject* o : world.objects()) {
    bool ofHint = false;
    for (const engine::GameObject* a = o; a && !ofHint; a = a->parent()) ofHint = a->behaviour<game::HintHand>() != nullptr;
    if (!ofHint) kept.push_back(o);
  }
  return gameprobe::stateHash(kept);
}

std::vector<engine::GameObject*> pokeable(engine::World& world) {
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* o : world.objects())
    if (o->activeInHierarchy() && o->behaviour<game::PokeReaction>()) out.push_back(o);
  return out;
}

class Poke : public ::testing::TestWithParam<const char*> {};

TEST_P(Poke, EveryPokeablePictureWigglesWithASoundAndChangesNothingElse) {
  auto sim = startAt(GetParam());
  ASSERT_TRUE(sim);
  const auto pictures = pokeable(sim->world());
  ASSERT_FALSE(pictures.empty());
  for (engine::GameObject* o : pictures) {
    const std::string name = o->name();
    const auto reach = pokePoint(sim->world(), *o);
    ASSERT_TRUE(reach) << name << " is covered where a child would poke it";
    const engine::Vec2 at = *reach;
    std::set<std::string> parts;
    collectNames(*o, parts);
    const std::uint64_t before = levelHash(sim->world());
    sim->events().events.clear();
    sim->press(at);
    sim->frames(1);
    sim->release();
    sim->frames(1);

    bool moved = false;
    for (const auto& e : sim->events().ofType("anim"))
      moved = moved || (parts.count(e.fields.value("object", "")) && e.fields.value("clip", "").rfind("poke ", 0) == 0);
    EXPECT_TRUE(moved) << name << " does not move";
    const auto sounds = sim->events().ofType("sound");
    ASSERT_EQ(sounds.size(), 1u) << name;
    EXPECT_EQ(sounds[0].fields.value("object", ""), name);
    EXPECT_TRUE(sim->events().ofType("spawn").empty()) << name;
    EXPECT_TRUE(sim->events().ofType("scene").empty()) << name;
    EXPECT_EQ(levelHash(sim->world()), before) << name << " changed the level";
    sim->waitSeconds(0.6);  // the clip ends before the next poke
  }
}

// A press on a picture that can be dragged picks it up; nothing it stands on is poked.
TEST_P(Poke, APressOnADraggablePictureStillStartsItsDrag) {
  auto sim = startAt(GetParam());
  ASSERT_TRUE(sim);
  for (engine::GameObject* picture : gameprobe::movablePictures(sim->world())) {
    const engine::Vec3 home = picture->position();
    sim->events().events.clear();
    sim->press({home.x, home.y});
    sim->frames(1);
    sim->move({home.x + 0.4f, home.y + 0.3f});
    sim->frames(2);
    EXPECT_NEAR(picture->position().x, home.x + 0.4f, 1e-4) << picture->name() << " is not dragged";
    for (const auto& e : sim->events().ofType("sound"))
      EXPECT_NE(e.fields.value("clip", "").rfind("poke_", 0), 0u) << picture->name() << " poked what it stands on";
    sim->release();
    sim->waitSeconds(2);  // home again
  }
}

// Decorations that used to take a tap in silence: each answers as the other pictures do.
struct Decoration {
  const char* scene;
  const char* name;
  friend void PrintTo(const Decoration& d, std::ostream* os) { *os << d.scene << " " << d.name; }
};
constexpr Decoration kOnceSilent[] = {
    {"MainMenu", "title"},      {"Pizza", "towel"},          {"Pizza", "rolling_pin"},    {"Pizza", "pie"},
    {"pizza_2", "towel"},       {"pizza_2", "rolling_pin"},  {"pizza_2", "pie"},          {"pizza_3", "towel"},
    {"pizza_3", "rolling_pin"}, {"pizza_3", "pie"},          {"toys_1", "picture_frame"}, {"toys_1", "window"},
    {"toys_2", "garland"},      {"toys_3", "picture_frame"}, {"fruit_2", "rainbow"},      {"fruit_3", "bush"},
    {"feeding_1", "barn"},      {"feeding_2", "barn"},
};

class OnceSilent : public ::testing::TestWithParam<Decoration> {};

TEST_P(OnceSilent, AnswersATapWithAPokeAndASound) {
  const Decoration& d = GetParam();
  auto sim = startAt(d.scene);
  ASSERT_TRUE(sim);
  engine::GameObject* o = sim->byName(d.name);
  ASSERT_TRUE(o && o->collider() && o->behaviour<game::PokeReaction>()) << d.name << " does not answer a poke";
  const auto reach = pokePoint(sim->world(), *o);
  ASSERT_TRUE(reach) << d.name << " is covered where a child would tap it";
  std::set<std::string> parts;
  collectNames(*o, parts);
  sim->events().events.clear();
  sim->press(*reach);
  sim->frames(1);
  sim->release();
  bool moved = false;
  for (const auto& e : sim->events().ofType("anim"))
    moved = moved || (parts.count(e.fields.value("object", "")) && e.fields.value("clip", "").rfind("poke ", 0) == 0);
  EXPECT_TRUE(moved);
  const auto sounds = sim->events().ofType("sound");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].fields.value("object", ""), d.name);
}

INSTANTIATE_TEST_SUITE_P(Decorations, OnceSilent, ::testing::ValuesIn(kOnceSilent),
                         [](const auto& p) { return std::string(p.param.scene) + "_" + p.param.name; });

INSTANTIATE_TEST_SUITE_P(MenusAndOneLevelOfEachGame, Poke,
                         ::testing::Values("MainMenu", "Choose", "fruit_1", "Pizza", "toys_1", "feeding_1", "homes_1",
                                           "winter_1"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
}  // namespace gametest
