// Playing with keys: the focus ring moves over every menu in reading order, the grown-up
// types the gate's answer on the digit keys (or chooses its keys with the ring), and a
// child with only Tab and Space wins every level of every chain. Without a key nothing
// is focused and no focus event is printed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "journey.h"
#include "mechanics/catch_query.h"
#include "mechanics/focus_ring.h"
#include "mechanics/tap_to_place.h"
#include "navigation/chains.h"
#include "navigation/gate_question.h"
#include "scripting/script.h"

namespace gametest::keys_play {
namespace {

using engine::GameObject;

// Presses the key as game-sim's `key NAME` does (it runs one frame).
void key(headless::Simulator& sim, const std::string& name) {
  // The name goes through the script parser, so a misspelled key fails here as a command that does
  // not parse. ASSERT leaves only this helper, not the test that called it.
  const auto parsed = scripting::parseCommand("key " + name);
  ASSERT_TRUE(std::holds_alternative<scripting::Command>(parsed)) << name;
  // `run` gives back an optional that holds a value only when the command failed.
  EXPECT_FALSE(sim.run(std::get<scripting::Command>(parsed)).has_value()) << name;
}

// The object names of the recorded focus events, in the order `ofType` gives them. The record
// grows from the start of the simulator, so a test that measures one stretch clears
// `events().events` just before it. An event without an object field shows up as an empty name.
std::vector<std::string> focusEvents(headless::Simulator& sim) {
  std::vector<std::string> out;
  for (const auto& e : sim.events().ofType("focus")) out.push_back(e.fields.value("object", ""));
  return out;
}

// Takes the first ring in the world's object list, and null when the scene has none.
game::FocusRing* ring(engine::World& world) {
  for (GameObject* o : world.objects())
    if (auto* r = o->behaviour<game::FocusRing>()) return r;
  return nullptr;
}

// Null when there is no ring or its reference finds no object, as before the first key, so callers
// check before they use it.
GameObject* focused(engine::World& world) {
  game::FocusRing* r = ring(world);
  return r ? world.find(r->focused()) : nullptr;
}

// Tests the condition before each frame: one that already holds runs no frame, and `limit` counts
// frames, not seconds. `done` is called once more for the result, so it must not change anything.
bool waitFor(headless::Simulator& sim, const std::function<bool()>& done, int limit = 900) {
  for (int i = 0; i < limit && !done(); ++i) sim.frames(1);
  return done();
}

// Two frames after the tap, looks for a question panel that is active in the hierarchy; a panel
// that is in the scene but hidden is passed over. EXPECT does not stop a missed tap, so callers
// must check the result for null.
GameObject* openGate(Player& p) {
  EXPECT_TRUE(p.tap("button_info"));
  p.sim().frames(2);
  for (GameObject* o : p.world().objects())
    if (o->behaviour<game::GateQuestion>() && o->activeInHierarchy()) return o;
  return nullptr;
}

// Each case gets a new player, so no focus or open panel carries over from the one before. One Tab
// per expected name leaves the ring on the last of them, and the arrows go on from there.
TEST(Focus, EveryMenuInReadingOrderRoundAndBack) {
  struct Case {
    const char* what;
    const char* scene;
    std::function<void(Player&)> setup;
    std::vector<std::string> order;
  };
  // An order may hold the same name twice: the main menu has two stops that both report
  // `button_info`. With the gate open, the menu's own buttons are not in the expected order.
  const Case cases[] = {
      {"the main menu", "MainMenu", [](Player&) {}, {"button_audio", "button_start", "button_info", "button_info"}},
      {"the chooser",
       "Choose",
       [](Player&) {},
       {"MainMenu", "FruitLevel", "PizzaLevel", "ToysLevel", "AnimalEat", "AnimalHouseLevel", "Winter"}},
      {"the information screen", "Info", [](Player&) {}, {"home_button", "language_choice", "play_choice"}},
      {"the ways of playing on the information screen",
       "Info",
       [](Player& p) { ASSERT_TRUE(p.tap("play_choice")); },
       {"home_button", "play_close", "scanning_off", "scanning_step", "scanning_auto", "scan_seconds_1", "scan_seconds_2",
        "scan_seconds_3", "scan_seconds_4", "scan_seconds_5", "less_motion_off", "less_motion_on"}},
      {"the grown-up gate over the main menu",
       "MainMenu",
       [](Player& p) { ASSERT_TRUE(openGate(p)); },
       {"close", "key_1", "key_2", "key_3", "key_4", "key_5", "key_6", "key_7", "key_8", "key_9", "key_0"}},
      {"a level: the pictures, then home",
       "fruit_1",
       [](Player&) {},
       {"orange_1", "apple_1", "grapes_1", "orange_2", "apple_2", "grapes_2", "orange_3", "apple_3", "grapes_3",
        "home"}},
  };
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  for (const Case& c : cases) {
    Player p(*content, 3, c.scene);
    p.sim().frames(2);
    c.setup(p);
    // Whatever the start and the setup recorded must not count as an answer to Tab.
    p.sim().events().events.clear();
    for (std::size_t i = 0; i < c.order.size(); ++i) key(p.sim(), "tab");
    EXPECT_EQ(focusEvents(p.sim()), c.order) << c.what << ": Tab";
    // Round to the first again, and back with the arrows.
    p.sim().events().events.clear();
    key(p.sim(), "right");
    key(p.sim(), "left");
    key(p.sim(), "up");
    // For the chooser's seven stops, seven Tabs end on Winter: right wraps to MainMenu, left wraps
    // back to Winter, and up steps to AnimalHouseLevel. The index `size() - 2` needs at least two
    // names in every order.
    EXPECT_EQ(focusEvents(p.sim()), (std::vector<std::string>{c.order.front(), c.order.back(), c.order[c.order.size() - 2]}))
        << c.what << ": the arrows";
  }
}

TEST(Focus, NothingIsFocusedOrReportedBeforeTheFirstKey) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  for (const char* scene : {"MainMenu", "Choose", "Info", "fruit_1"}) {
    Player p(*content, 3, scene);
    p.sim().frames(2);
    p.sim().solve();
    p.sim().waitSeconds(2);
    // The events were not cleared, so this covers everything since the simulator was made,
    // including the solving.
    EXPECT_TRUE(focusEvents(p.sim()).empty()) << scene;
  }
}

TEST(Scanning, TheInformationScreensChoicesApplyAtOnceAtTheirSpeed) {
  // The grown-up opens the ways of playing and chooses automatic scanning and a speed;
  // the ring then moves on by itself, that many seconds a step, and "off" stops it.
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  for (int seconds = 1; seconds <= 5; ++seconds) {
    // A new player for every speed, since the checks below expect scanning to be off and the
    // default speed to be marked until something is tapped.
    Player p(*content, 3, "Info");
    headless::Simulator& sim = p.sim();
    sim.frames(2);
    ASSERT_TRUE(p.tap("play_choice"));
    ASSERT_TRUE(p.tap("scan_seconds_" + std::to_string(seconds)));
    EXPECT_EQ(sim.prefs().get("ScanSeconds"), std::to_string(seconds));
    EXPECT_TRUE(sim.byName("scan_seconds_" + std::to_string(seconds) + "_mark")->activeSelf()) << seconds;
    // When `seconds` is 2 the default is chosen again and its mark must stay; for the other four
    // it must go.
    EXPECT_EQ(sim.byName("scan_seconds_2_mark")->activeSelf(), seconds == 2) << "the default's mark goes";
    EXPECT_TRUE(sim.byName("scanning_off_mark")->activeSelf()) << "off until chosen";
    ASSERT_TRUE(p.tap("scanning_auto"));
    EXPECT_EQ(sim.prefs().get("Scanning"), "auto");
    sim.events().events.clear();
    // Three full steps and half a second of slack, for example 15.5 seconds at five seconds a
    // step.
    sim.waitSeconds(3 * seconds + 0.5);
    const auto moves = sim.events().ofType("focus");
    ASSERT_GE(moves.size(), 3u) << seconds;
    // Compares neighbouring moves only, so the delay before the first one is not measured.
    for (std::size_t k = 1; k < moves.size(); ++k)
      EXPECT_NEAR(moves[k].time - moves[k - 1].time, seconds, 0.05) << seconds << " s a step";
    // Written straight into the preferences, with no tap. The wait that follows is one second
    // longer than a step, so a ring still scanning would move within it.
    sim.prefs().set("Scanning", "off");
    sim.events().events.clear();
    sim.waitSeconds(seconds + 1);
    EXPECT_TRUE(sim.events().ofType("focus").empty()) << "off stops it at once";
  }
}

TEST(Focus, TheGateIsTypedOnTheDigitKeysOrChosenWithTheRing) {
  struct Case {
    const char* what;
    std::function<void(headless::Simulator&, int digit)> type;
  };
  const Case cases[] = {
      {"the digit keys", [](headless::Simulator& sim, int digit) { key(sim, std::to_string(digit)); }},
      {"Tab to the key, then Space",
       [](headless::Simulator& sim, int digit) {
         // The gate has eleven stops, close and ten keys, so twelve Tabs reach any key from
         // anywhere. The test comes before each Tab: a digit that repeats is already focused and
         // needs none. Nothing is focused at first, hence the null check before the name.
         for (int i = 0; i < 12 && !(focused(sim.world()) && focused(sim.world())->name() == "key_" + std::to_string(digit));
              ++i)
           key(sim, "tab");
         key(sim, "space");
       }},
  };
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  for (const Case& c : cases) {
    Player p(*content, 5, "MainMenu");
    p.sim().frames(2);
    GameObject* panel = openGate(p);
    ASSERT_TRUE(panel) << c.what;
    const std::string answer = panel->behaviour<game::GateQuestion>()->answer();
    for (const char d : answer) {
      // The answer is text made of digits, so '7' - '0' gives 7.
      c.type(p.sim(), d - '0');
      p.sim().frames(2);  // the tap of the key: pressed, then released
    }
    // Only an active `right` counts, because a hidden object of that name would not show that the
    // answer was accepted.
    GameObject* right = nullptr;
    for (GameObject* o : p.world().objects())
      if (o->name() == "right" && o->activeInHierarchy()) right = o;
    ASSERT_TRUE(right) << c.what << ": the answer " << answer << " typed shows the way on";
    // The ring reaches the way on, beside the close button; Space takes it.
    for (int i = 0; i < 2 && focused(p.world()) != right; ++i) key(p.sim(), "tab");
    EXPECT_EQ(focused(p.world()), right) << c.what;
    key(p.sim(), "space");
    EXPECT_TRUE(waitFor(p.sim(), [&] { return p.sceneName() == "Info"; }, 300)) << c.what << ": on to the information";
  }
}

class KeysInEveryChain : public ::testing::TestWithParam<game::Chain> {};

// A child who has only Tab and Space: Tab until the focused picture has a place that
// takes it, Space, Tab until that place, Space.
TEST_P(KeysInEveryChain, EveryLevelIsWonByTabAndSpaceAlone) {
  // Each level is entered directly with its own player, so a failure in one does not depend on how
  // the level before it ended.
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  const auto levels = GetParam().levelScenes();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    Player p(*content, 1, levels[i]);
    headless::Simulator& sim = p.sim();
    sim.frames(2);
    // Entering the level is itself a scene event. It has to go, or the wait for the next scene at
    // the bottom of the loop would be over at once.
    sim.events().events.clear();
    // Presses Tab before it looks, so the object focused at the call is considered again only
    // after a full round. On success the ring rests on the wanted object, ready for Space.
    const auto tabUntil = [&](const std::function<bool(GameObject&)>& wanted) {
      for (int n = 0; n < 40; ++n) {
        key(sim, "tab");
        if (GameObject* f = focused(p.world()); f && wanted(*f)) return true;
      }
      return false;
    };
    int catches = 0;
    // The rules are built anew from the world for each question. The guard only bounds the loop
    // should a level never finish.
    for (int guard = 0; guard < 40 && !game::LevelRules(p.world()).finished(); ++guard) {
      ASSERT_TRUE(tabUntil([&](GameObject& f) {
        return game::canBeMoved(f) && !game::LevelRules(p.world()).targetsOf(f).empty();
      })) << levels[i] << ": no picture with a place";
      // A reference is kept instead of a pointer because the picture may be gone once it is
      // placed; `find` then gives null.
      const engine::ObjectRef picture = focused(p.world())->ref();
      key(sim, "space");
      sim.frames(2);
      // Space counts as a lift only when the level's TapToPlace names this very picture, within
      // ten frames.
      ASSERT_TRUE(waitFor(sim, [&] {
        GameObject* o = p.world().find(picture);
        const auto* t = [&]() -> game::TapToPlace* {
          for (GameObject* x : p.world().objects())
            if (auto* b = x->behaviour<game::TapToPlace>()) return b;
          return nullptr;
        }();
        return o && t && t->lifted() == o->ref();
      }, 10)) << levels[i] << ": Space lifts the focused picture";
      GameObject* lifted = p.world().find(picture);
      ASSERT_TRUE(tabUntil([&](GameObject& f) { return game::LevelRules(p.world()).takes(*lifted, f); }))
          << levels[i] << ": the ring never reaches a place for " << lifted->name();
      key(sim, "space");
      // Caught means either that the picture no longer exists or that it can no longer be moved.
      ASSERT_TRUE(waitFor(sim, [&] {
        GameObject* o = p.world().find(picture);
        return !o || !game::canBeMoved(*o);
      })) << levels[i] << ": Space on its place does not catch " << lifted->name();
      ++catches;
    }
    // Without this, a level that counted as finished from the start would pass with nothing
    // played.
    EXPECT_GT(catches, 0) << levels[i];
    EXPECT_TRUE(waitFor(sim, [&] { return !sim.events().ofType("scene").empty(); }, 60 * 12))
        << levels[i] << " does not end";
  }
}

// A child with one switch: scanning moves the ring by itself; the child waits for it to
// reach what is wanted and taps anywhere on the screen.
TEST_P(KeysInEveryChain, EveryLevelIsWonByOneSwitchAlone) {
  const auto* content = gameContent();
  ASSERT_TRUE(content);
  const auto levels = GetParam().levelScenes();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    Player p(*content, 1, levels[i]);
    headless::Simulator& sim = p.sim();
    // Both preferences are set before the first frames, and no key is pressed in this test: the
    // ring moves by scanning alone.
    sim.prefs().set("Scanning", "auto");
    sim.prefs().set("ScanSeconds", "1");
    sim.frames(2);
    // Unlike `tabUntil`, this looks before it runs a frame, so an object already under the ring is
    // accepted at once. The limit is 2400 frames, which leaves room for a full round at one second
    // a step.
    const auto waitForRing = [&](const std::function<bool(GameObject&)>& wanted) {
      return waitFor(sim, [&] {
        GameObject* f = focused(p.world());
        return f && wanted(*f);
      }, 60 * 40);
    };
    // The press is held for one frame before the release, and three more frames let the tap take
    // effect before the ring is asked again. The point is the same every time, so only the ring's
    // position decides what is chosen.
    const auto pressTheSwitch = [&] {
      sim.press({7.5f, -4.5f});  // anywhere
      sim.frames(1);
      sim.release();
      sim.frames(3);
    };
    int catches = 0;
    for (int guard = 0; guard < 40 && !game::LevelRules(p.world()).finished(); ++guard) {
      ASSERT_TRUE(waitForRing([&](GameObject& f) {
        return game::canBeMoved(f) && !game::LevelRules(p.world()).targetsOf(f).empty();
      })) << levels[i] << ": the ring never reaches a picture with a place";
      const engine::ObjectRef picture = focused(p.world())->ref();
      pressTheSwitch();
      GameObject* lifted = p.world().find(picture);
      // The ring keeps moving while the picture is lifted; the wait ends on the first object that
      // the rules let take it.
      ASSERT_TRUE(waitForRing([&](GameObject& f) { return game::LevelRules(p.world()).takes(*lifted, f); }))
          << levels[i] << ": the ring never reaches a place for " << lifted->name();
      pressTheSwitch();
      ASSERT_TRUE(waitFor(sim, [&] {
        GameObject* o = p.world().find(picture);
        return !o || !game::canBeMoved(*o);
      })) << levels[i] << ": the switch on its place does not catch " << lifted->name();
      ++catches;
    }
    EXPECT_GT(catches, 0) << levels[i];
    EXPECT_TRUE(waitFor(sim, [&] { return !sim.events().ofType("scene").empty(); }, 60 * 12))
        << levels[i] << " does not end";
  }
}

// One run per chain, named after its chooser button, so the button names must be unique and hold
// only characters GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(Game, KeysInEveryChain, ::testing::ValuesIn(game::kChains),
                         [](const ::testing::TestParamInfo<game::Chain>& param) { return param.param.button; });

}  // namespace
}  // namespace gametest::keys_play
