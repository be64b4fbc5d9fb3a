// The main menu as laid out in the game's content: start, sound switch, store link.
#include "navigation/main_menu.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "nav_support.h"

namespace navtest {
namespace {

// The start scene loads while the game is built, so it is entry 0 of the scenes entered and the
// chooser is entry 1. The two waits bracket the delay: at 0.9 s the menu must still be there, and
// at 1.1 s the chooser must have been entered.
TEST(MainMenuStart, ShowsTheOverlayAtOnceAndEntersTheChooserOneSecondLater) {
  RealGame g;
  const double clicked = g.tap("button_start");
  const auto spawns = g.events("spawn");
  ASSERT_EQ(spawns.size(), 1u);
  EXPECT_EQ(spawns[0].fields["template"], "overlay_menu");
  // tap() returns the time of the release frame, so exact equality means the overlay is spawned in
  // the very frame that handles the click.
  EXPECT_DOUBLE_EQ(spawns[0].time, clicked);

  g.wait(0.9);
  EXPECT_EQ(g.currentScene(), "MainMenu") << "still waiting";
  g.wait(0.2);
  const auto entered = g.scenesEntered();
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(entered[1].name, "Choose");
  // Game time moves in whole frames, so the change may land up to one dt away from a full second;
  // 1e-6 absorbs rounding.
  EXPECT_NEAR(entered[1].time - clicked, 1.0, g.dt() + 1e-6);
}

// The sound belongs to the press and the action to the release over the button. The 1.5 s wait is
// longer than the start delay, so a scene change wrongly begun here would have shown up by the
// last check.
TEST(MainMenuStart, APressPlaysTheClickEvenWhenReleasedElsewhere) {
  RealGame g;
  g.press(g.obj("button_start"));
  g.releaseAt({0.0f, -4.8f});  // empty background
  g.wait(1.5);
  const auto sounds = g.events("sound");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].fields["object"], "button_start");
  EXPECT_EQ(sounds[0].fields["clip"], "click");
  EXPECT_TRUE(g.events("spawn").empty());
  EXPECT_EQ(g.scenesEntered().size(), 1u);
}

// ---------------------------------------------------------------- the sound switch

struct SoundView {
  bool onShown, offShown, paused;
};
// Both pictures are read separately instead of deriving one from the other, so a state with both
// shown or both hidden fails the test.
SoundView soundView(RealGame& g) {
  return {g.obj("sound_on").activeSelf(), g.obj("sound_off").activeSelf(), g.world().audioPaused()};
}

struct StoredChoice {
  const char* label;
  // nullopt means the key was never written, which is a different case from a stored empty text.
  std::optional<std::string> stored;
  bool on;
  // Makes GoogleTest print the label in its messages instead of the raw bytes of the struct.
  friend void PrintTo(const StoredChoice& c, std::ostream* os) { *os << c.label; }
};

class MainMenuSound : public ::testing::TestWithParam<StoredChoice> {};

// The game has already started once before the value is written, so the restart is what makes the
// menu read it. For "off", which is not "no", the sound is expected on and not paused; the click
// must then store "no" and swap both pictures.
TEST_P(MainMenuSound, TheStoredChoiceIsAppliedAndTheNextClickFlipsIt) {
  const StoredChoice& c = GetParam();
  RealGame g;
  // Left out for nullopt, so that case restarts with no key at all.
  if (c.stored) g.sim().prefs().set("Music", *c.stored);
  g.sim().restart();  // the next launch finds the stored value
  g.sim().frames(1);

  SoundView v = soundView(g);
  EXPECT_EQ(v.onShown, c.on);
  EXPECT_EQ(v.offShown, !c.on);
  EXPECT_EQ(v.paused, !c.on);

  g.tap("button_audio");
  EXPECT_EQ(g.sim().prefs().get("Music"), c.on ? "no" : "yes");
  v = soundView(g);
  EXPECT_EQ(v.onShown, !c.on);
  EXPECT_EQ(v.offShown, c.on);
  EXPECT_EQ(v.paused, c.on);
}

// Of the five values only "no" silences the game; missing, empty and unknown texts count as on.
// The labels become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Stored, MainMenuSound,
                         ::testing::Values(StoredChoice{"Nothing", std::nullopt, true},
                                           StoredChoice{"Yes", "yes", true}, StoredChoice{"No", "no", false},
                                           StoredChoice{"Empty", "", true}, StoredChoice{"Other", "off", true}),
                         [](const auto& p) { return std::string(p.param.label); });

// With nothing stored the sound starts on, so the first click writes "no" and pauses, and the
// second writes "yes" and resumes. Exactly two events of each type also prove that starting the
// game writes no choice by itself.
TEST(MainMenuSound, EachClickWritesTheChoiceAndTwoClicksComeBack) {
  RealGame g;
  g.tap("button_audio");
  g.tap("button_audio");
  const auto prefs = g.events("pref");
  ASSERT_EQ(prefs.size(), 2u);
  EXPECT_EQ(prefs[0].fields["value"], "no");
  EXPECT_EQ(prefs[1].fields["value"], "yes");
  const auto pauses = g.events("pause");
  ASSERT_EQ(pauses.size(), 2u);
  EXPECT_TRUE(pauses[0].fields["paused"].get<bool>());
  EXPECT_FALSE(pauses[1].fields["paused"].get<bool>());
  EXPECT_TRUE(g.obj("sound_on").activeSelf());
  EXPECT_FALSE(g.obj("sound_off").activeSelf());
}

TEST(MainMenuSound, SoundOffLastsThroughOtherScenesAndARestart) {
  RealGame g;
  g.tap("button_audio");
  g.tap("button_start");
  // Longer than the one second the start button waits before it enters the chooser.
  g.wait(1.1);
  ASSERT_EQ(g.currentScene(), "Choose");
  EXPECT_TRUE(g.world().audioPaused());
  g.press(g.obj("FruitLevel"));
  // A silenced sound is still recorded as an event, with "audible" false, so the test reads the
  // last one instead of expecting none.
  EXPECT_FALSE(g.events("sound").back().fields["audible"].get<bool>()) << "the chooser's click is silent";
  g.sim().release();

  g.sim().restart();  // a new run: only the stored choice is left
  g.sim().frames(1);
  EXPECT_EQ(g.currentScene(), "MainMenu");
  const SoundView v = soundView(g);
  EXPECT_FALSE(v.onShown);
  EXPECT_TRUE(v.offShown);
  EXPECT_TRUE(v.paused);
}

// ---------------------------------------------------------------- the store page

// The rate button the child sees is a second "button_info": it opens a grown-up
// question, and only the way on that its answer shows, "button_rate", opens the store page.
engine::GameObject& rateButton(RealGame& g) { return g.obj("button_info", 1); }

// Follows the whole path: tap the star, find the question, type its answer, tap the way on. The
// list of opened pages is checked as empty before each step that must not open one.
TEST(MainMenuRate, TheStorePageOpensOnlyThroughTheGrownUpQuestion) {
  RealGame g;
  g.tap(rateButton(g));
  EXPECT_TRUE(g.events("open_url").empty());
  engine::GameObject* panel = nullptr;
  // The panel is found by what it holds, not by its name. below() ignores whether objects are
  // active, so it finds the store button while that is still hidden inside the visible panel.
  for (engine::GameObject* o : g.world().objects())
    if (o->activeInHierarchy() && below(*o, "button_rate")) panel = o;
  ASSERT_NE(panel, nullptr) << "a rate question is shown";
  engine::GameObject* answer = below(*panel, "button_rate");

  EXPECT_FALSE(answer->activeInHierarchy()) << "shown once the answer is typed";
  typeAnswer(g, *panel);
  EXPECT_TRUE(g.events("open_url").empty());

  g.tap(*answer);
  const auto opened = g.events("open_url");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].fields["url"], RealGame::settings().storeUrl());
  EXPECT_EQ(g.sim().links().opened, std::vector<std::string>{RealGame::settings().storeUrl()});
  EXPECT_EQ(RealGame::settings().storeUrl().rfind("https://", 0), 0u);
  EXPECT_FALSE(panel->activeSelf()) << "the question closes once answered";
}

// Checks each store button in the scene before anything is tapped, whatever panel it sits in.
TEST(MainMenuRate, NoStoreButtonIsReachableWithoutAQuestion) {
  RealGame g;
  int found = 0;
  for (engine::GameObject* o : g.world().objects()) {
    if (o->name() != "button_rate") continue;
    ++found;
    EXPECT_FALSE(o->activeInHierarchy()) << "a store button shown at start skips the grown-up question";
    EXPECT_NE(o->behaviour<game::MainMenu>(), nullptr);
  }
  // Without this count the test would pass on a menu that has no store button at all.
  EXPECT_GE(found, 1);
}

TEST(MainMenuRate, OpensTheConfiguredAddressAndNothingElse) {
  game::Settings own = RealGame::settings();
  // All devices get the same address, so the expected page does not depend on which device the
  // settings name.
  own.storePages = game::Settings::allPages("https://apps.example.org/little-sorters");
  RealGame g("MainMenu", &own);
  g.tap(rateButton(g));
  // Types only into a question that the tap has really brought up.
  for (const char* name : {"rate_question_1"})
    if (g.obj(name).activeSelf()) typeAnswer(g, g.obj(name));
  g.tap(*g.activeObj("button_rate"));
  ASSERT_EQ(g.sim().links().opened.size(), 1u);
  EXPECT_EQ(g.sim().links().opened[0], own.storeUrl());
}

// Each device opens its own store's page; where the settings have none for it, the rate
// button is not there at all, and the rest of the menu is as before.
TEST(MainMenuRate, EachDeviceOpensItsOwnStoreAndWithoutOneTheRateButtonIsHidden) {
  struct Case {
    game::DeviceKind device;
    const char* page;  // empty: none for this device
  };
  game::Settings own = RealGame::settings();
  // All pages are emptied first and two filled in afterwards, so Linux and Other are left with
  // none. The list is indexed by the device's enum value.
  own.storePages = game::Settings::allPages("");
  own.storePages[static_cast<std::size_t>(game::DeviceKind::Android)] = "https://play.example.org/app";
  own.storePages[static_cast<std::size_t>(game::DeviceKind::Ios)] = "https://apps.example.org/app/id1";
  for (const Case& c : {Case{game::DeviceKind::Android, "https://play.example.org/app"},
                        Case{game::DeviceKind::Ios, "https://apps.example.org/app/id1"},
                        Case{game::DeviceKind::Linux, ""}, Case{game::DeviceKind::Other, ""}}) {
    SCOPED_TRACE(std::string(game::deviceKindName(c.device)));
    // The game copies the settings when it is built, so the device must be set before that; a
    // later change to `own` would not reach it.
    own.device = c.device;
    RealGame g("MainMenu", &own);
    g.sim().frames(1);
    const bool hasStore = *c.page != '\0';
    // obj() also finds inactive objects, so a hidden rate button can still be looked up and
    // checked here.
    EXPECT_EQ(rateButton(g).activeInHierarchy(), hasStore);
    EXPECT_TRUE(g.obj("button_info").activeInHierarchy()) << "the information button stays";
    EXPECT_TRUE(g.obj("button_audio").activeInHierarchy());
    // Without a page there is no visible button to tap, so the case ends after the layout checks.
    if (!hasStore) continue;
    g.tap(rateButton(g));
    for (const char* name : {"rate_question_1"})
      if (g.obj(name).activeSelf()) typeAnswer(g, g.obj(name));
    engine::GameObject* answer = g.activeObj("button_rate");
    ASSERT_NE(answer, nullptr);
    g.tap(*answer);
    EXPECT_EQ(g.sim().links().opened, std::vector<std::string>{c.page});
  }
}

}  // namespace
}  // namespace navtest
