// Every touch gets an answer: over the game's own content, in every scene, a tap on any
// spot (a grid over the play area, and the middle of every picture drawn) that is not a
// button or a picture to drag makes something move in the same frame: a picture that is
// poked wiggles, and anywhere else a soft ring spreads where the finger landed, without a
// sound. The spots that stay silent are listed.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/game_object.h"
#include "game_probe.h"
#include "mechanics/catch_rule.h"
#include "mechanics/poke_reaction.h"
#include "platform/headless/simulator.h"

namespace gametest {
namespace {

// What a tap at a spot is for, by the object it lands on.
enum class Spot {
  Play,    // a button or a picture to drag: it answers in its own way, tested elsewhere
  Poke,    // a picture that wiggles when poked
  Ground,  // nothing that answers by itself: the ring answers
};

Spot spotOf(const engine::GameObject* hit) {
  if (!hit) return Spot::Ground;
  bool poke = false, other = false;
  for (const auto& b : hit->behaviours()) {
    if (!b->live() || dynamic_cast<const game::CatchRule*>(b.get())) continue;
    (dynamic_cast<const game::PokeReaction*>(b.get()) ? poke : other) = true;
  }
  return other ? Spot::Play : poke ? Spot::Poke : Spot::Ground;
}

// The grid, then the middle of everything drawn, inside the play area.
std::vector<engine::Vec2> spots(engine::World& world) {
  std::vector<engine::Vec2> out;
  for (float y = -4.6f; y <= 4.61f; y += 0.92f)
    for (float x = -8.5f; x <= 8.51f; x += 0.85f) out.push_back({x, y});
  for (engine::GameObject* o : world.objects()) {
    const bool drawn = (o->sprite() && o->sprite()->enabled) || (o->shape() && o->shape()->enabled);
    const engine::Vec3 p = o->position();
    if (drawn && o->activeInHierarchy() && std::abs(p.x) < 8.9f && std::abs(p.y) < 5.0f) out.push_back(p.xy());
  }
  return out;
}

std::vector<std::string> sceneNames() {
  std::vector<std::string> out;
  if (const auto* content = gameContent())
    for (const engine::SceneDef& s : content->catalogue->scenes()) out.push_back(s.name);
  return out;
}

class EveryScene : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryScene, EveryTapOnADecorationOrTheGroundIsAnswered) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  auto sim = gameprobe::quietSimulator(*content, 1, GetParam());
  sim->frames(1);
  std::vector<std::string> silent;
  int ground = 0;
  for (const engine::Vec2 at : spots(sim->world())) {
    const engine::GameObject* hit = sim->world().hitTest(at);
    const Spot spot = spotOf(hit);
    if (spot == Spot::Play) continue;
    const std::string where = (hit ? hit->name() : std::string("the ground")) + " at (" + std::to_string(at.x) + ", " +
                              std::to_string(at.y) + ")";
    sim->events().events.clear();
    sim->press(at);
    sim->frames(1);
    sim->release();
    bool answered = false, ringHere = false;
    for (const auto& e : sim->events().ofType("anim")) {
      const std::string clip = e.fields.value("clip", "");
      answered = answered || (spot == Spot::Poke ? clip.rfind("poke ", 0) == 0 : clip == "touch ripple");
      if (clip != "touch ripple") continue;
      for (engine::GameObject* o : sim->world().objects())
        ringHere = ringHere || (o->name() == e.fields.value("object", "") && o->activeInHierarchy() &&
                                engine::distance(o->position().xy(), at) < 1e-3f);
    }
    if (!answered) silent.push_back(where);
    if (spot == Spot::Ground) {
      ++ground;
      EXPECT_TRUE(!answered || ringHere) << "the ring shows where the finger landed: " << where;
      EXPECT_TRUE(sim->events().ofType("sound").empty()) << "the ring is quiet: " << where;
    }
    sim->frames(1);
    sim->waitSeconds(spot == Spot::Poke ? 0.6 : 0.15);  // the clip has ended, or a ring is free
  }
  EXPECT_GT(ground, 0) << "some of the scene is ground";
  std::string list;
  for (const std::string& s : silent) list += "\n  " + s;
  EXPECT_TRUE(silent.empty()) << "taps with no answer:" << list;
  EXPECT_EQ(sim->world().currentScene()->name, GetParam()) << "no tap left the scene";
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryScene, ::testing::ValuesIn(sceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

std::vector<std::string> levelScenes() {
  std::vector<std::string> out;
  if (const auto* content = gameContent())
    for (const engine::SceneDef* s : gameprobe::levels(*content->catalogue)) out.push_back(s->name);
  return out;
}

class PressInLevel : public ::testing::TestWithParam<std::string> {};

// Neither the ring nor a decoration that answers a poke takes a press from a picture: a
// press on each picture to drag picks it up, with no ring and no poke beneath it.
TEST_P(PressInLevel, APressOnAPictureStillPicksItUp) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  auto sim = gameprobe::quietSimulator(*content, 1, GetParam());
  sim->frames(1);
  const auto pictures = gameprobe::movablePictures(sim->world());
  ASSERT_FALSE(pictures.empty());
  for (engine::GameObject* picture : pictures) {
    const engine::Vec3 home = picture->position();
    sim->events().events.clear();
    sim->press(home.xy());
    sim->frames(1);
    sim->move({home.x + 0.3f, home.y + 0.2f});
    sim->frames(2);
    EXPECT_NEAR(picture->position().x, home.x + 0.3f, 1e-4) << picture->name() << " is not picked up";
    for (const auto& e : sim->events().ofType("anim")) {
      const std::string clip = e.fields.value("clip", "");
      EXPECT_TRUE(clip != "touch ripple" && clip.rfind("poke ", 0) != 0) << picture->name() << ": " << clip;
    }
    sim->release();
    sim->waitSeconds(2);  // home again
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, PressInLevel, ::testing::ValuesIn(levelScenes()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace gametest
