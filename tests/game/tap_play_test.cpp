// Playing without dragging: a child who only taps wins every level of every chain; a
// picture carried to a place by taps is caught as one dragged there, and one carried to a
// wrong place gets the gentle answer and goes home; a tap on the ground, on the lifted
// picture or on another picture, and a drag in the middle of a lift, each do what a child
// would expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "content_fixture.h"
#include "journey.h"
#include "mechanics/catch_query.h"
#include "mechanics/tap_to_place.h"
#include "navigation/chains.h"

namespace gametest::tap_play {
namespace {

using engine::GameObject;
using engine::Vec2;

// A press and a release at the same point, a frame after each: the shortest tap.
void tapAt(headless::Simulator& sim, Vec2 at) {
  sim.press(at);
  sim.frames(1);
  sim.release();
  sim.frames(1);
}

// Press at the picture, `steps` moves to `to`, release: a drag.
void dragTo(headless::Simulator& sim, GameObject& picture, Vec2 to, int steps = 10) {
  const Vec2 from = picture.position().xy();
  sim.press(from);
  sim.frames(1);
  for (int i = 1; i <= steps; ++i) {
    sim.move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    sim.frames(1);
  }
  sim.release();
  sim.frames(1);
}

// Runs frames until `done` holds, at most `limit` of them; whether it held.
bool waitFor(headless::Simulator& sim, const std::function<bool()>& done, int limit = 900) {
  for (int i = 0; i < limit && !done(); ++i) sim.frames(1);
  return done();
}

game::TapToPlace* tapper(engine::World& world) {
  for (GameObject* o : world.objects())
    if (auto* t = o->behaviour<game::TapToPlace>()) return t;
  return nullptr;
}

GameObject* lifted(engine::World& world) {
  game::TapToPlace* t = tapper(world);
  return t ? world.find(t->lifted()) : nullptr;
}

bool carrying(engine::World& world) {
  game::TapToPlace* t = tapper(world);
  return t && t->carrying();
}

Vec2 placePoint(GameObject& target) { return target.position().xy() + target.collider()->offset; }

// A right move the level's own rules allow now: a picture and a place that takes it.
struct Move {
  GameObject* picture = nullptr;
  GameObject* place = nullptr;
};
std::optional<Move> rightMove(engine::World& world, GameObject* except = nullptr) {
  const game::LevelRules rules(world);
  for (GameObject* p : rules.movable()) {
    if (p == except) continue;
    const auto places = rules.targetsOf(*p);
    if (!places.empty()) return Move{p, places.front()};
  }
  return std::nullopt;
}

// A place that does not take the picture: a target it can touch that the rules refuse,
// and from which its way home crosses no place that takes it (a picture going home over
// its own place is caught there, after a drag as after taps).
GameObject* wrongPlace(engine::World& world, GameObject& picture) {
  const game::LevelRules rules(world);
  const Vec2 home = picture.position().xy();
  const auto wayHomeIsClear = [&](GameObject& from) {
    for (int i = 0; i <= 20; ++i) {
      const Vec2 at = placePoint(from) + (home - placePoint(from)) * (static_cast<float>(i) / 20);
      for (GameObject* right : rules.targetsOf(picture))
        if (game::overlapsAt(picture, at, *right)) return false;
    }
    return true;
  };
  for (GameObject* o : world.objects())
    if (!game::isPicture(*o) && game::canTouch(picture, *o) && o->collider()->trigger && !rules.takes(picture, *o) &&
        o->animation() && wayHomeIsClear(*o))
      return o;
  return nullptr;
}

// A point of the play area where the picture, standing there, would touch nothing and
// where no picture is: the ground.
std::optional<Vec2> groundPoint(engine::World& world, GameObject& picture) {
  for (float y = -4.0f; y <= 4.0f; y += 0.5f)
    for (float x = -7.5f; x <= 7.5f; x += 0.5f) {
      const Vec2 at{x, y};
      bool free = true;
      for (GameObject* o : world.objects())
        free = free && !(game::canTouch(picture, *o) && game::overlapsAt(picture, at, *o)) &&
               !(game::isPicture(*o) && o->collider() && game::overlapsAt(*o, o->position().xy(), picture) &&
                 engine::distance(o->position().xy(), at) < 1.5f);
      GameObject* hit = world.hitTest(at);
      if (free && !(hit && game::isPicture(*hit))) return at;
    }
  return std::nullopt;
}

int countEvents(headless::Simulator& sim, const std::string& type, const std::string& key, const std::string& value,
                const std::string& object = "") {
  int n = 0;
  for (const auto& e : sim.events().events)
    n += e.type == type && e.fields.value(key, "") == value && (object.empty() || e.fields.value("object", "") == object);
  return n;
}

std::vector<std::string> scenesEntered(headless::Simulator& sim) {
  std::vector<std::string> out;
  for (const auto& e : sim.events().ofType("scene")) out.push_back(e.fields.value("name", ""));
  return out;
}

class TapsInEveryChain : public ::testing::TestWithParam<game::Chain> {};

TEST_P(TapsInEveryChain, EveryLevelIsWonByTapsAlone) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  const auto levels = GetParam().levelScenes();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::string next = i + 1 < levels.size() ? std::string(levels[i + 1]) : std::string(game::scenes::kChoose.name);
    Player p(*content, 1, levels[i]);
    headless::Simulator& sim = p.sim();
    sim.frames(2);
    sim.events().events.clear();
    int catches = 0;
    while (auto move = rightMove(p.world())) {
      const engine::ObjectRef picture = move->picture->ref();
      const std::string what = std::string(levels[i]) + ": " + move->picture->name() + " to " + move->place->name();
      tapAt(sim, move->picture->position().xy());
      ASSERT_EQ(lifted(p.world()), move->picture) << what << ": the tap lifts it";
      tapAt(sim, placePoint(*move->place));
      ASSERT_TRUE(waitFor(sim, [&] {
        GameObject* o = p.world().find(picture);
        return (!o || !game::canBeMoved(*o)) && !carrying(p.world());
      })) << what << ": the tap on its place does not catch it";
      ++catches;
    }
    EXPECT_GT(catches, 0) << levels[i] << " has no right move";
    EXPECT_TRUE(waitFor(sim, [&] { return !scenesEntered(sim).empty(); }, 60 * 12)) << levels[i] << " does not end";
    EXPECT_EQ(scenesEntered(sim), std::vector<std::string>{next}) << levels[i];
  }
}

// The cases below play in the first level of each chain, on its first right move.
struct Level {
  std::unique_ptr<Player> player;
  Move move;
  Vec2 home;
};
std::optional<Level> firstLevel(const game::Chain& chain) {
  const auto* content = gameContent();
  if (!content) return std::nullopt;
  Level l{std::make_unique<Player>(*content, 1, chain.levels[0]), {}, {}};
  l.player->sim().frames(2);
  const auto move = rightMove(l.player->world());
  if (!move) {
    ADD_FAILURE() << chain.levels[0] << " has no right move";
    return std::nullopt;
  }
  l.move = *move;
  l.home = move->picture->position().xy();
  l.player->sim().events().events.clear();
  return l;
}

TEST_P(TapsInEveryChain, APictureCarriedByTapsIsCaughtAsOneDraggedThere) {
  // The same level twice: one child drags the picture onto its place in one quick move,
  // the other taps it and then the place. The catch makes the same sound, and once all
  // is still the two levels are in the same state: the same rules done, the same flags,
  // the same pictures shown, each object where the other's is.
  auto dragged = firstLevel(GetParam());
  auto tapped = firstLevel(GetParam());
  ASSERT_TRUE(dragged && tapped);
  // The first sound from the last press on the picture on: the catch's.
  const auto settle = [](Level& l) {
    headless::Simulator& sim = l.player->sim();
    const engine::ObjectRef picture = l.move.picture->ref();
    EXPECT_TRUE(waitFor(sim, [&] {
      GameObject* o = sim.world().find(picture);
      return (!o || !game::canBeMoved(*o)) && !carrying(sim.world());
    })) << l.move.picture->name() << " is not caught";
    sim.waitSeconds(3);
    const auto sounds = sim.events().ofType("sound");
    std::string pickup, caught;
    for (std::size_t i = 0; i < sounds.size(); ++i)
      if (sounds[i].fields.value("object", "") == "snd_pickup" && i + 1 < sounds.size()) {
        pickup = sounds[i].fields.value("clip", "");
        caught = sounds[i + 1].fields.value("clip", "");
      }
    return std::pair{pickup, caught};
  };
  dragTo(dragged->player->sim(), *dragged->move.picture, placePoint(*dragged->move.place), 1);
  const auto dragSounds = settle(*dragged);
  tapAt(tapped->player->sim(), tapped->home);
  tapAt(tapped->player->sim(), placePoint(*tapped->move.place));
  const auto tapSounds = settle(*tapped);
  EXPECT_EQ(tapSounds, dragSounds) << "the pick-up and the sound of the catch";
  nlohmann::json byTaps = tapped->player->sim().dump();
  nlohmann::json byDrag = dragged->player->sim().dump();
  ASSERT_EQ(byTaps.size(), byDrag.size());
  // The ripple that answers the tap on the place is the tap's own: a drag has none.
  std::set<std::string> ripples;
  for (const auto& o : byTaps)
    for (const auto& b : o["behaviours"])
      if (b.value("class", "") == "TouchRipple") ripples.insert(o.value("name", ""));
  for (std::size_t i = 0; i < byTaps.size(); ++i) {
    const auto& parent = byTaps[i]["parent"];
    if (ripples.count(byTaps[i].value("name", "")) || (parent.is_string() && ripples.count(parent.get<std::string>())))
      continue;
    // Positions to within the rounding of the two ways' arithmetic.
    const auto at = [](nlohmann::json& o) {
      const Vec2 p{o["position"][0].get<float>(), o["position"][1].get<float>()};
      o.erase("position");
      return p;
    };
    const Vec2 t = at(byTaps[i]);
    const Vec2 d = at(byDrag[i]);
    EXPECT_EQ(byTaps[i], byDrag[i]);
    EXPECT_LT(engine::distance(t, d), 1e-4f) << byTaps[i].value("name", "");
  }
}

TEST_P(TapsInEveryChain, APictureTappedOntoAWrongPlaceGetsTheGentleAnswerAndGoesHome) {
  auto l = firstLevel(GetParam());
  ASSERT_TRUE(l);
  headless::Simulator& sim = l->player->sim();
  GameObject& picture = *l->move.picture;
  GameObject* wrong = wrongPlace(l->player->world(), picture);
  ASSERT_TRUE(wrong) << GetParam().levels[0] << " has no wrong place for " << picture.name();
  tapAt(sim, l->home);
  tapAt(sim, placePoint(*wrong));
  ASSERT_TRUE(waitFor(sim, [&] { return countEvents(sim, "sound", "clip", "not_this_one") > 0; }))
      << picture.name() << " on " << wrong->name();
  EXPECT_EQ(countEvents(sim, "anim", "clip", "head shake", wrong->name()), 1) << wrong->name() << " shakes its head";
  EXPECT_TRUE(waitFor(sim, [&] { return engine::distance(picture.position().xy(), l->home) < 1e-3f; }))
      << "it goes home";
  EXPECT_TRUE(game::canBeMoved(picture)) << "it is not caught";
  EXPECT_EQ(lifted(l->player->world()), nullptr) << "nor lifted any more";
  EXPECT_EQ(countEvents(sim, "sound", "clip", "not_this_one"), 1) << "one soft sound";
}

TEST_P(TapsInEveryChain, TheSecondTapPutsDownOrLiftsAnother) {
  struct Case {
    const char* what;
    // Where the second tap goes, and which picture is lifted after it (null: none).
    std::function<std::optional<Vec2>(Level&)> where;
    std::function<GameObject*(Level&)> liftedAfter;
  };
  const Case cases[] = {
      {"on the ground", [](Level& l) { return groundPoint(l.player->world(), *l.move.picture); },
       [](Level&) -> GameObject* { return nullptr; }},
      {"on the lifted picture", [](Level& l) -> std::optional<Vec2> { return l.home; },
       [](Level&) -> GameObject* { return nullptr; }},
      {"on another picture",
       [](Level& l) -> std::optional<Vec2> {
         const auto other = rightMove(l.player->world(), l.move.picture);
         return other ? std::optional<Vec2>(other->picture->position().xy()) : std::nullopt;
       },
       [](Level& l) -> GameObject* {
         const auto other = rightMove(l.player->world(), l.move.picture);
         return other ? other->picture : nullptr;
       }},
  };
  for (const Case& c : cases) {
    auto l = firstLevel(GetParam());
    ASSERT_TRUE(l);
    headless::Simulator& sim = l->player->sim();
    GameObject& picture = *l->move.picture;
    const std::optional<Vec2> at = c.where(*l);
    ASSERT_TRUE(at) << c.what << ": no such point in " << GetParam().levels[0];
    GameObject* expected = c.liftedAfter(*l);
    tapAt(sim, l->home);
    ASSERT_EQ(lifted(l->player->world()), &picture) << c.what;
    EXPECT_EQ(countEvents(sim, "anim", "clip", "lifted", picture.name()), 1) << c.what << ": it rises";
    tapAt(sim, *at);
    EXPECT_EQ(lifted(l->player->world()), expected) << c.what;
    EXPECT_EQ(countEvents(sim, "anim", "clip", "put down", picture.name()), 1) << c.what << ": it is put down";
    if (expected) {
      EXPECT_EQ(countEvents(sim, "anim", "clip", "lifted", expected->name()), 1) << c.what;
    }
    sim.waitSeconds(1);
    EXPECT_TRUE(game::canBeMoved(picture)) << c.what;
    EXPECT_LT(engine::distance(picture.position().xy(), l->home), 1e-3f) << c.what << ": it stays at home";
    EXPECT_EQ(countEvents(sim, "sound", "clip", "not_this_one"), 0) << c.what;
  }
}

TEST_P(TapsInEveryChain, ADragInTheMiddleOfALiftIsADrag) {
  struct Case {
    const char* what;
    bool dragTheLiftedOne;
  };
  for (const Case& c : {Case{"the lifted picture dragged", true}, Case{"another picture dragged", false}}) {
    auto l = firstLevel(GetParam());
    ASSERT_TRUE(l);
    headless::Simulator& sim = l->player->sim();
    GameObject& liftedPicture = *l->move.picture;
    Move drag = l->move;
    if (!c.dragTheLiftedOne) {
      const auto other = rightMove(l->player->world(), &liftedPicture);
      ASSERT_TRUE(other) << GetParam().levels[0] << " has one picture";
      drag = *other;
    }
    tapAt(sim, l->home);
    ASSERT_EQ(lifted(l->player->world()), &liftedPicture) << c.what;
    const engine::ObjectRef dragged = drag.picture->ref();
    dragTo(sim, *drag.picture, placePoint(*drag.place));
    EXPECT_EQ(lifted(l->player->world()), nullptr) << c.what << ": the lift ends with the drag";
    EXPECT_TRUE(waitFor(sim, [&] {
      GameObject* o = l->player->world().find(dragged);
      return !o || !game::canBeMoved(*o);
    })) << c.what << ": the drag catches it";
    if (!c.dragTheLiftedOne) {
      EXPECT_TRUE(game::canBeMoved(liftedPicture)) << c.what;
      EXPECT_LT(engine::distance(liftedPicture.position().xy(), l->home), 1e-3f) << c.what;
    }
  }
}

TEST(TapHint, AfterAQuickTapTheNextHintShowsTheTapWayAndThenTheDragAgain) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  Player p(*content, 1, "fruit_1");
  headless::Simulator& sim = p.sim();
  sim.frames(2);
  const auto hints = [&] { return sim.events().ofType("hint"); };
  // A quick tap lifts a picture; a tap on the ground puts it down.
  GameObject* apple = sim.byName("apple_1");
  ASSERT_TRUE(apple);
  tapAt(sim, apple->position().xy());
  ASSERT_EQ(lifted(p.world()), apple);
  const auto ground = groundPoint(p.world(), *apple);
  ASSERT_TRUE(ground);
  tapAt(sim, *ground);
  ASSERT_EQ(lifted(p.world()), nullptr);
  sim.events().events.clear();
  ASSERT_TRUE(waitFor(sim, [&] { return !hints().empty(); }, 60 * 10)) << "a hint after the quiet time";
  const auto hint = hints().front();
  EXPECT_EQ(hint.fields.value("way", ""), "tap");
  const Vec2 from{hint.fields["from"][0].get<float>(), hint.fields["from"][1].get<float>()};
  const Vec2 to{hint.fields["to"][0].get<float>(), hint.fields["to"][1].get<float>()};
  GameObject* ghost = sim.byName("ghost");
  ASSERT_TRUE(ghost);
  // Halfway over, the copy waits on the picture; after the tap on the target it is there.
  const double start = hint.time;
  sim.waitSeconds(start + 0.6 + 0.3 + 0.8 - sim.world().time());
  EXPECT_LT(engine::distance(ghost->position().xy(), from), 1e-3f) << "the copy stays on the lifted picture";
  EXPECT_TRUE(ghost->sprite()->enabled);
  sim.waitSeconds(start + 0.6 + 0.3 + 1.6 + 0.25 - sim.world().time());
  EXPECT_LT(engine::distance(ghost->position().xy(), to), 1e-3f) << "the tap on the target puts the copy there";
  // With no tap since, the next hint shows the drag again.
  sim.events().events.clear();
  ASSERT_TRUE(waitFor(sim, [&] { return !hints().empty(); }, 60 * 10));
  EXPECT_FALSE(hints().front().fields.contains("way"));
}

TEST(TapToPlaceContent, EveryLevelTakesTapsAndEveryPictureCanShowItIsLifted) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  for (const engine::SceneDef* level : gameprobe::levels(*content->catalogue)) {
    Player p(*content, 1, level->name);
    p.sim().frames(2);
    const game::TapToPlace* taps = tapper(p.world());
    ASSERT_TRUE(taps) << level->name << " has no TapToPlace";
    for (GameObject* picture : gameprobe::movablePictures(p.world())) {
      const engine::AnimationPlayer* a = picture->animation();
      for (const std::string& clip : {taps->liftClip, taps->downClip})
        EXPECT_TRUE(a && std::find(a->clips.begin(), a->clips.end(), clip) != a->clips.end())
            << level->name << ": " << picture->name() << " has no clip \"" << clip << "\"";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Game, TapsInEveryChain, ::testing::ValuesIn(game::kChains),
                         [](const ::testing::TestParamInfo<game::Chain>& param) { return param.param.button; });

}  // namespace
}  // namespace gametest::tap_play
