// The ways out of a scene, in small scenes of our own: which step comes first decides
// what a missing overlay template costs, and a second click must not enter twice.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "nav_support.h"
#include "navigation/chains.h"

namespace navtest {
namespace {

using nlohmann::json;

// A button at the centre of the test scene: a 2 x 2 collider, its own click sound.
json button(const std::string& name, json behaviour, engine::Vec2 at = {0, 0}) {
  // The collider reaches 1 unit from the position on each side, which the tests rely on when they
  // release outside it. The behaviours form an array, so a test can append a second one.
  return {{"name", name},
          {"position", {at.x, at.y}},
          {"shape", {{"size", {2, 2}}, {"order", 1}}},
          {"collider", {{"shape", "box"}, {"size", {2, 2}}}},
          {"audio", {{"clip", "click"}}},
          {"behaviours", json::array({std::move(behaviour)})}};
}

std::string sceneText(json objects) { return json{{"objects", std::move(objects)}}.dump(); }

// The level the fruit button enters.
constexpr const char* kFruit = game::chainOf("FruitLevel").levels[0];

// The test scene first, then every scene the navigation enters.
SmallGame smallGame(json objects) {
  // The targets are empty scenes, so nothing in them adds events after the change. "Start" comes
  // first and is therefore the scene the game begins in.
  const std::string empty = sceneText(json::array());
  return SmallGame({{"Start", sceneText(std::move(objects))},
                    {"MainMenu", empty},
                    {"Choose", empty},
                    {kFruit, empty},
                    {"Info", empty}},
                   kCurtain);
}

struct Way {
  const char* label;
  const char* object;  // the button's name
  json behaviour;      // without its overlay field
  // The key differs between classes, "EndScene" or "obj", so each test can add the overlay or
  // leave it out.
  const char* overlayField;
  const char* target;  // the scene entered
  // Seconds from the click, or from the press if onPress is set, to the scene change.
  double wait;
  bool spawnsFirst;  // then a missing template stops the change too
  bool onPress;      // acts as the finger goes down, not on the click
  // GoogleTest finds this by argument-dependent lookup and prints the label for a failing case.
  friend void PrintTo(const Way& w, std::ostream* os) { *os << w.label; }
};

class WayOut : public ::testing::TestWithParam<Way> {};

// Follows one way out from start to end: the overlay spawns in the frame that handles the click or
// press, and the target is entered after the wait.
TEST_P(WayOut, ShowsTheOverlayAndChangesSceneAfterItsWait) {
  const Way& w = GetParam();
  json b = w.behaviour;
  b[w.overlayField] = "prefab:curtain";
  SmallGame g = smallGame(json::array({button(w.object, b)}));
  const double pressed = g.press(g.obj(w.object));
  g.releaseAt({0.0f, 0.0f});
  // The press frame and the release frame are one dt apart, and the exact time comparison below
  // needs the right one.
  const double clicked = w.onPress ? pressed : g.now();
  const auto spawns = g.events("spawn");
  ASSERT_EQ(spawns.size(), 1u);
  EXPECT_EQ(spawns[0].fields["template"], "curtain");
  // The curtain template gives only x and y, 1 and 2, so z comes out as 0.
  EXPECT_EQ(spawns[0].fields["position"], json({1.0, 2.0, 0.0})) << "at the template's own place";
  EXPECT_DOUBLE_EQ(spawns[0].time, clicked);
  g.wait(w.wait + 0.3);
  const auto entered = g.scenesEntered();
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(entered[1].name, w.target);
  // Scenes change on whole frames, so the entry may be off by up to one dt.
  EXPECT_NEAR(entered[1].time - clicked, w.wait, g.dt() + 1e-6);
}

TEST_P(WayOut, AMissingOverlayStopsTheChangeOnlyWhenItIsSpawnedFirst) {
  const Way& w = GetParam();
  // The behaviour goes in without its overlay field, so there is no template to spawn.
  // ChooserButton and HomeButton then stay in the start scene, while the other three still reach
  // their target.
  SmallGame g = smallGame(json::array({button(w.object, w.behaviour)}));
  g.tap(w.object);
  g.wait(w.wait + 0.3);
  EXPECT_TRUE(g.events("spawn").empty());
  const auto entered = g.scenesEntered();
  if (w.spawnsFirst) {
    EXPECT_EQ(entered.size(), 1u) << "nothing happens at all";
  } else {
    ASSERT_EQ(entered.size(), 2u) << "the routine was already started";
    EXPECT_EQ(entered[1].name, w.target);
  }
}

TEST_P(WayOut, ASecondClickDuringTheWaitEntersTheTargetOnce) {
  const Way& w = GetParam();
  json b = w.behaviour;
  b[w.overlayField] = "prefab:curtain";
  SmallGame g = smallGame(json::array({button(w.object, b)}));
  // tap returns the release frame, but a button that acts on the press began one frame earlier.
  const double first = g.tap(w.object) - (w.onPress ? g.dt() : 0.0);
  // With a wait of 1.0 the second tap comes at about 0.5 s, and its own change would be due at
  // about 1.5 s. The test runs on to about 2.0 s, so a second entry would be seen.
  g.wait(w.wait / 2);
  g.tap(w.object);
  g.wait(w.wait + 0.5);
  // The curtain has no collider, so the second tap still reaches the button and spawns another
  // overlay.
  EXPECT_EQ(g.events("spawn").size(), 2u);
  const auto entered = g.scenesEntered();
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_NEAR(entered[1].time - first, w.wait, g.dt() + 1e-6);
}

// The object names matter for most rows: the button acts only under the name it expects. Home is
// given the name "anything" to show that it does not look at it. The labels become test names, so
// they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Buttons, WayOut,
    ::testing::Values(
        Way{"StartButton",
            "button_start",
            {{"class", "MainMenu"}, {"source", "."}},
            "EndScene",
            "Choose",
            1.0,
            false,
            false},
        Way{"ChooserButton", "FruitLevel", {{"class", "Choose"}, {"sourse", "."}}, "obj", kFruit, 1.0, true, false},
        Way{"HomeButton", "anything", {{"class", "Home"}}, "EndScene", "MainMenu", 1.0, true, true},
        Way{"ButtonsReturn",
            "MainMenu",
            {{"class", "Buttons"}, {"sourse", "."}},
            "EndScene",
            "MainMenu",
            1.0,
            false,
            false},
        Way{"RightAnswer", "right", {{"class", "RightWrong"}}, "EndScene", "Info", 0.7, false, false}),
    [](const auto& p) { return std::string(p.param.label); });

// ---------------------------------------------------------------- press against click

TEST(ReturnOnPress, HomeLeavesEvenWhenTheFingerSlidesOff) {
  SmallGame g = smallGame(json::array({button("home", {{"class", "Home"}, {"EndScene", "prefab:curtain"}})}));
  const double pressed = g.press(g.obj("home"));
  EXPECT_EQ(g.events("spawn").size(), 1u);
  EXPECT_TRUE(g.events("sound").empty()) << "Home has no sound of its own";
  // The button covers -1 to 1 on both axes, so this point is well outside it.
  g.releaseAt({6, -4});
  g.wait(1.1);
  const auto entered = g.scenesEntered();
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(entered[1].name, "MainMenu");
  EXPECT_NEAR(entered[1].time - pressed, 1.0, g.dt() + 1e-6);
}

TEST(ReturnOnClick, ButtonsOnlyPlaysItsSoundWhenReleasedElsewhere) {
  SmallGame g = smallGame(
      json::array({button("MainMenu", {{"class", "Buttons"}, {"sourse", "."}, {"EndScene", "prefab:curtain"}})}));
  g.press(g.obj("MainMenu"));
  EXPECT_EQ(g.events("sound").size(), 1u);
  EXPECT_TRUE(g.events("spawn").empty()) << "nothing happens on the press";
  g.releaseAt({6, -4});
  // Longer than the 1.0 s this class waits before it changes scene, so a change that had been
  // started would show.
  g.wait(1.5);
  EXPECT_TRUE(g.events("spawn").empty());
  EXPECT_EQ(g.scenesEntered().size(), 1u);
}

// Buttons that act only on the right name: any other name keeps only the press sound.
struct WrongName {
  const char* label;
  const char* object;
  json behaviour;
  // How many sounds the tap leaves behind: 0 for RightWrong, which plays none, and 1 for the
  // others.
  std::size_t sounds;
  friend void PrintTo(const WrongName& w, std::ostream* os) { *os << w.label; }
};

class NameMismatch : public ::testing::TestWithParam<WrongName> {};

// Where a row names an overlay, a missing template cannot be what stops the button; only the name
// can.
TEST_P(NameMismatch, AClickDoesNothingButTheSound) {
  const WrongName& w = GetParam();
  SmallGame g = smallGame(json::array({button(w.object, w.behaviour)}));
  g.tap(w.object);
  g.wait(1.5);
  EXPECT_EQ(g.events("sound").size(), w.sounds);
  EXPECT_TRUE(g.events("spawn").empty());
  EXPECT_EQ(g.scenesEntered().size(), 1u);
}

// Names are compared exactly, case included: "mainmenu" and "Right" do nothing, although
// "MainMenu" and "right" work in the tests above.
INSTANTIATE_TEST_SUITE_P(
    Buttons, NameMismatch,
    ::testing::Values(
        WrongName{"ButtonsNotNamedMainMenu",
                  "BackButton",
                  {{"class", "Buttons"}, {"sourse", "."}, {"EndScene", "prefab:curtain"}},
                  1},
        WrongName{"ButtonsNamedInLowerCase",
                  "mainmenu",
                  {{"class", "Buttons"}, {"sourse", "."}, {"EndScene", "prefab:curtain"}},
                  1},
        WrongName{
            "ChooserOfNoGame", "SpaceLevel", {{"class", "Choose"}, {"sourse", "."}, {"obj", "prefab:curtain"}}, 1},
        WrongName{"AnswerNotNamedRight", "Right", {{"class", "RightWrong"}, {"EndScene", "prefab:curtain"}}, 0},
        WrongName{"MenuButtonOfNoName", "button_quit", {{"class", "MainMenu"}, {"source", "."}}, 1}),
    [](const auto& p) { return std::string(p.param.label); });

// ---------------------------------------------------------------- the menu's own steps

TEST(MainMenuSteps, TheSoundChoiceIsStoredBeforeAMissingPictureStopsTheRest) {
  // audioOff is unset: the click stores "no", hides audioOn and ends there.
  json audio = button("button_audio", {{"class", "MainMenu"}, {"source", "."}, {"audioOn", "./on_picture"}});
  audio["children"] = json::array({{{"name", "on_picture"}}});
  SmallGame g = smallGame(json::array({audio}));
  // Checked before the click, so that the picture's being hidden afterwards can only come from the
  // click.
  EXPECT_TRUE(g.obj("on_picture").activeSelf());
  g.tap("button_audio");
  EXPECT_EQ(g.sim().prefs().get("Music"), "no");
  EXPECT_FALSE(g.obj("on_picture").activeSelf());
  EXPECT_FALSE(g.world().audioPaused()) << "the audio switch comes after the missing picture";
}

TEST(MainMenuSteps, TheInformationButtonShowsOneOfItsPanelsAndLeavesTheOthers) {
  json panels = json::array();
  for (const char* n : {"panel_a", "panel_b", "panel_c"}) panels.push_back({{"name", n}, {"active", false}});
  json objects = json::array({button(
      "button_info", {{"class", "MainMenu"}, {"source", "."}, {"objects", {"panel_a", "panel_b", "panel_c"}}})});
  // The panels lie beside the button at the top level, where its "objects" list finds them by
  // name.
  for (auto& p : panels) objects.push_back(p);
  SmallGame g = smallGame(objects);
  auto shown = [&] {
    int n = 0;
    for (const char* p : {"panel_a", "panel_b", "panel_c"}) n += g.obj(p).activeSelf() ? 1 : 0;
    return n;
  };
  int before = 0;
  for (int click = 0; click < 20; ++click) {
    g.tap("button_info");
    const int now = shown();
    // A draw may pick a panel that already shows, so the count can stay the same. From the first
    // click on it is at least 1.
    EXPECT_GE(now, std::max(before, 1)) << "panels shown before stay shown";
    EXPECT_LE(now, before + 1) << "one panel per click";
    before = now;
  }
  // If the three are equally likely, some panel is missed in twenty draws with a chance of about 3
  // x (2/3)^20, or 0.0009.
  EXPECT_EQ(before, 3) << "twenty draws reach every panel";
}

TEST(MainMenuSteps, AnInformationButtonWithoutPanelsDoesNothing) {
  // With no "objects" field the list is empty: the click still sounds, but nothing is shown and no
  // warning is raised.
  SmallGame g = smallGame(json::array({button("button_info", {{"class", "MainMenu"}, {"source", "."}})}));
  g.tap("button_info");
  EXPECT_EQ(g.events("sound").size(), 1u);
  EXPECT_TRUE(g.sim().diagnostics().warnings.empty());
}

// ---------------------------------------------------------------- the answers

TEST(Answers, AnswerRightHidesItsObjectEightTenthsAfterThePress) {
  SmallGame g = smallGame(json::array({button("answer", {{"class", "AnswerRight"}})}));
  const double pressed = g.press(g.obj("answer"));
  // No frame is run here; the loop below handles the release in its first frame. The loop gives up
  // after 2 s, so an answer that never hides fails the time check instead of hanging the test.
  g.sim().release();
  engine::GameObject& answer = g.obj("answer");
  while (answer.activeSelf() && g.now() < pressed + 2) g.sim().frames(1);
  EXPECT_NEAR(g.now() - pressed, 0.8, g.dt() + 1e-6);
}

TEST(Answers, AWrongAnswerSoundsAndShowsItsMarkForHalfASecond) {
  json wrong = button("wrong", {{"class", "AnswerWrong"}, {"obj", "./mark"}, {"source", "."}});
  // Replaces the "click" that button() sets, so the sound event can be told apart by its clip.
  wrong["audio"] = {{"clip", "try_again"}};
  wrong["children"] = json::array({{{"name", "mark"}, {"sprite", {{"sprite", "cross"}}}}});
  SmallGame g = smallGame(json::array({wrong}));
  engine::SpriteRenderer& mark = *g.obj("mark").sprite();
  EXPECT_FALSE(mark.enabled) << "hidden while the question waits";

  const double pressed = g.press(g.obj("wrong"));
  EXPECT_EQ(g.events("sound").back().fields["clip"], "try_again");
  EXPECT_TRUE(mark.enabled);
  // The second press comes at about 0.3 s. If it restarted the mark's time, the mark would last
  // until about 0.8 s and not 0.5 s.
  g.wait(0.3);
  // The pointer must be up before it can go down again; both are handled in the one frame that
  // press runs.
  g.sim().release();
  g.press(g.obj("wrong"));  // again while the mark shows: it does not last longer
  EXPECT_EQ(g.events("sound").size(), 2u) << "the sound plays on every press";
  while (mark.enabled && g.now() < pressed + 2) g.sim().frames(1);
  EXPECT_NEAR(g.now() - pressed, 0.5, g.dt() + 1e-6);
}

// A right answer pressed and slid off hides itself 0.8 s later; the next time the menu
// shows its panel, every answer in it is back.
TEST(Answers, AnAnswerThatHidItselfIsBackTheNextTimeItsPanelIsShown) {
  json right = button("right", {{"class", "AnswerRight"}}, {2, 0});
  // Two behaviours share this object: AnswerRight hides it 0.8 s after the press, and RightWrong
  // enters the scene 0.7 s after a click.
  right["behaviours"].push_back({{"class", "RightWrong"}, {"EndScene", "prefab:curtain"}});
  // The path ".." names the parent, so the button closes the panel it sits in.
  json close = button("close", {{"class", "ClosePanel"}, {"panel", ".."}}, {-2, 0});
  json panel = {{"name", "panel"}, {"active", false}, {"children", json::array({right, close})}};
  json info = button("button_info", {{"class", "MainMenu"}, {"source", "."}, {"objects", {"panel"}}}, {0, -3});
  SmallGame g = smallGame(json::array({info, panel}));
  // From the second round on, the answer has already hidden itself once, so its being active again
  // shows that opening the panel restored it.
  for (int shown = 1; shown <= 3; ++shown) {
    SCOPED_TRACE(shown);
    g.tap("button_info");
    ASSERT_TRUE(g.obj("panel").activeSelf());
    ASSERT_TRUE(g.obj("right").activeSelf()) << "every answer shows";
    g.press(g.obj("right"));
    // This point lies above all three buttons, so no other button gets a click either.
    g.releaseAt({0.0f, 4.0f});  // slid off: no click
    g.wait(1.0);
    EXPECT_FALSE(g.obj("right").activeSelf());
    g.tap("close");
    EXPECT_FALSE(g.obj("panel").activeSelf());
  }
  g.tap("button_info");
  // The change is due 0.7 s after the release, one frame after the press, and so comes before
  // AnswerRight would hide the object at 0.8 s.
  g.tap("right");  // and answered this time
  g.wait(1.0);
  EXPECT_EQ(g.currentScene(), "Info");
}

TEST(Answers, AWrongAnswerWithoutItsSoundShowsNoMark) {
  // The "source" field is left out, although the object itself still has audio.
  json wrong = button("wrong", {{"class", "AnswerWrong"}, {"obj", "./mark"}});
  wrong["children"] = json::array({{{"name", "mark"}, {"sprite", {{"sprite", "cross"}}}}});
  SmallGame g = smallGame(json::array({wrong}));
  // The mark is hidden at the start even without a source, so the check after the press is not met
  // by a mark that was never set up.
  EXPECT_FALSE(g.obj("mark").sprite()->enabled);
  g.press(g.obj("wrong"));
  EXPECT_FALSE(g.obj("mark").sprite()->enabled) << "the press ends at the missing sound";
}

}  // namespace
}  // namespace navtest
