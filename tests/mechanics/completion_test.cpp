// Level completion controllers: the timeline from the first frame in which every goal is
// met, levels that never complete, and where each family looks for its victory sound.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "play_fixture.h"
#include "test_behaviours.h"

using nlohmann::json;
using playtest::kFrameTimes;
using playtest::Play;

namespace {

// One row per controller class: what levelScene needs to build its level, and what the tests
// expect of its timeline.
struct Family {
  const char* cls;
  // The spelling differs between classes: OvenWin has endScene with a small e, the other rows
  // EndScene. It becomes a JSON key in the scene, so the case matters.
  const char* overlayField;
  game::VictorySound sound;
  // Both delays are in seconds and count from the frame in which all goals are first met. The next
  // scene does not count from the overlay: with 4 and 5 it is asked for one second after it.
  double overlayDelay;
  double nextSceneDelay;
  bool completesWithoutSound;  // the sound is its last step
  // The goals this controller waits for, not all those in the scene. The timeline test holds back
  // the last one, so the list must not be empty.
  std::vector<std::string> goals;
};

// Tests pick rows by position: 0, 1 and 2 for single scenarios, 3 as the family that completes
// without its sound, 4 as the one whose class has Win. Append new rows at the end, or adjust those
// indices.
const Family kFamilies[] = {
    {"OrchardWin", "EndScene", game::VictorySound::WinMusicBelow, 4, 5, false, {"goal_a", "goal_b"}},
    {"ShelfWin", "EndScene", game::VictorySound::WinMusicOnSelf, 4, 5, false, {"goal_a", "goal_b"}},
    {"OvenWin", "endScene", game::VictorySound::ChildrenSoundOnSelf, 3, 4, false, {"goal_a", "goal_b"}},
    {"BurrowWin", "EndScene", game::VictorySound::WinMusicOnSelf, 4, 5, true, {"goal_a", "goal_b"}},
    {"SnowWin", "EndScene", game::VictorySound::AudioSourceOnSelf, 4, 5, false, {"goal_a"}},
};

// Missing matches neither branch in levelScene, so that level holds no victory clip at all.
enum class Sound { Laid, Missing, Misplaced };

// The behaviour is written disabled, beside the audio on the same object. The behaviours list
// needs json::array: in a plain brace list, nlohmann::json turns elements that are all pairs
// starting with a string into an object.
json soundObject(const char* cls, const char* field, bool active = true) {
  return {{"name", "music"},
          {"active", active},
          {"audio", {{"clip", "victory"}}},
          {"behaviours", json::array({{{"class", cls}, {"enabled", false}, {field, "."}}})}};
}

// A level: the controller on "level", its goals beneath it in "goals", the victory sound
// where the family expects it (or missing, or somewhere the family does not look).
json levelScene(const Family& f, Sound sound) {
  // Both goals are built for every family. SnowWin lists only goal_a, so its goal_b stays unset
  // and its completion shows that this does not hold it up.
  json goals = {{"name", "goals"},
                {"children", json::array({{{"name", "goal_a"}, {"behaviours", json::array({{{"class", "GoalA"}}})}},
                                          {{"name", "goal_b"}, {"behaviours", json::array({{{"class", "GoalB"}}})}}})}};
  // Order matters here: tests reach the controller as behaviours[0] and the goals as children[0],
  // so whatever is added later is pushed behind them.
  json level = {{"name", "level"},
                {"behaviours", json::array({{{"class", f.cls}, {f.overlayField, "prefab:overlay"}}})},
                {"children", json::array({goals})}};
  // Captures level by reference and must run before level is copied into the returned scene.
  auto selfSound = [&](const char* cls, const char* field) {
    level["audio"] = {{"clip", "victory"}};
    level["behaviours"].push_back({{"class", cls}, {"enabled", false}, {field, "."}});
  };
  using game::VictorySound;
  if (sound == Sound::Laid) {
    switch (f.sound) {
      case VictorySound::WinMusicBelow:  // two levels down, beneath the first goal
        level["children"][0]["children"][0]["children"] = json::array({soundObject("WinMusic", "sourse")});
        break;
      case VictorySound::WinMusicOnSelf: selfSound("WinMusic", "sourse"); break;
      case VictorySound::ChildrenSoundOnSelf: selfSound("ChildrenSound", "source"); break;
      case VictorySound::AudioSourceOnSelf:
        // The source starts disabled with play_on_enable set, so nothing sounds at load and
        // enabling it starts the clip. The timeline test checks that it is enabled once the goals
        // are met.
        level["audio"] = {{"clip", "victory"}, {"play_on_enable", true}, {"enabled", false}};
        break;
    }
  } else if (sound == Sound::Misplaced) {
    // Each case is a near miss that differs from the expected layout in one respect: an inactive
    // object, a child instead of the level itself, or the wrong behaviour class. A lookup that is
    // too generous would find it.
    switch (f.sound) {
      case VictorySound::WinMusicBelow:  // beneath it, but on an inactive object
        level["children"].push_back(soundObject("WinMusic", "sourse", false));
        break;
      case VictorySound::WinMusicOnSelf: level["children"].push_back(soundObject("WinMusic", "sourse")); break;
      // The object is right here but the class is not: this family expects ChildrenSound with its
      // field source, and gets WinMusic with sourse.
      case VictorySound::ChildrenSoundOnSelf: selfSound("WinMusic", "sourse"); break;
      case VictorySound::AudioSourceOnSelf:
        level["children"].push_back(
            {{"name", "music"}, {"audio", {{"clip", "victory"}, {"play_on_enable", true}, {"enabled", false}}}});
        break;
    }
  }
  return {{"objects", json::array({level})}};
}

// The two goals are different classes, so the type has to be chosen from the name. Any other name
// is ignored silently, so a new goal in kFamilies needs a line here too.
void setGoal(Play& p, const std::string& object) {
  if (object == "goal_a") p.get<playtest::GoalA>(object).done = true;
  if (object == "goal_b") p.get<playtest::GoalB>(object).done = true;
}

// Filters by clip, so other sounds in the log do not count. The result is a fresh copy of the log
// at the time of the call; call it again after running more frames.
std::vector<engine::Event> victorySounds(Play& p) {
  std::vector<engine::Event> out;
  for (const auto& e : p.events("sound"))
    if (e.fields["clip"] == "victory") out.push_back(e);
  return out;
}

// Counts loads of the scene named "after" alone, so a scene event for the level under test does
// not pass for completion.
std::vector<engine::Event> loadsOfAfter(Play& p) {
  std::vector<engine::Event> out;
  for (const auto& e : p.events("scene"))
    if (e.fields["name"] == "after") out.push_back(e);
  return out;
}

// Uses EXPECT, so a failure here does not stop the calling test, and the caller's SCOPED_TRACE
// tells which case it was.
void expectNothingHappened(Play& p) {
  EXPECT_TRUE(victorySounds(p).empty());
  EXPECT_TRUE(p.events("spawn").empty());
  EXPECT_TRUE(loadsOfAfter(p).empty());
}

}  // namespace

TEST(Completion, EachFamilysTimelineCountsFromTheFirstFrameWithAllGoalsMet) {
  for (double dt : kFrameTimes) {
    for (const Family& f : kFamilies) {
      SCOPED_TRACE(std::string(f.cls) + " at dt " + std::to_string(dt));
      Play p;
      p.addScene("level", levelScene(f, Sound::Laid).dump());
      p.start("level", dt);
      p.wait(1);
      // Sets every goal but the last. Writing i + 1 < size avoids an unsigned size - 1; with
      // SnowWin's single goal the loop does not run, and the wait below then checks a level with
      // nothing set.
      for (std::size_t i = 0; i + 1 < f.goals.size(); ++i) setGoal(p, f.goals[i]);
      p.wait(2);  // all but one goal: still playing
      expectNothingHappened(p);

      setGoal(p, f.goals.back());
      // A single frame must be enough to notice the last goal. T is the time of that frame, and
      // everything below is measured from it.
      p.frames(1);
      const double T = p.time();
      ASSERT_EQ(victorySounds(p).size(), 1u);
      EXPECT_NEAR(victorySounds(p)[0].time, T, 1e-9);
      if (f.sound == game::VictorySound::AudioSourceOnSelf) {
        EXPECT_TRUE(p.obj("level").audio()->enabled());
      }

      // Stops between the two events: for OrchardWin at about T + 4.5, after the overlay at 4 and
      // before the load at 5. This needs the delays to be more than half a second apart.
      p.wait(f.overlayDelay + 0.5);
      ASSERT_EQ(p.events("spawn").size(), 1u);
      const engine::Event spawn = p.events("spawn")[0];
      EXPECT_EQ(spawn.fields["template"], "overlay");
      // No tolerance is needed: 0.5 and -0.25 are exact in binary, and nlohmann::json compares the
      // integer 0 equal to 0.0.
      EXPECT_EQ(spawn.fields["position"], json({0.5, -0.25, 0}));
      EXPECT_NEAR(spawn.time, T + f.overlayDelay, 1e-6);
      EXPECT_EQ(p.count("overlay"), 1);
      EXPECT_TRUE(loadsOfAfter(p).empty());

      // Keeps the half second of slack, so OrchardWin is now at about T + 5.5, which leaves room
      // for the extra frame the load takes.
      p.wait(f.nextSceneDelay - f.overlayDelay);
      ASSERT_EQ(loadsOfAfter(p).size(), 1u);
      // Asked for at T + delay, a load takes effect at the start of the following frame.
      EXPECT_NEAR(loadsOfAfter(p)[0].time, T + f.nextSceneDelay + dt, 1e-6);
      // The goals are still met during all these frames, so a controller that started its sequence
      // again would show up as a second spawn or sound.
      EXPECT_EQ(p.events("spawn").size(), 1u);
      EXPECT_EQ(victorySounds(p).size(), 1u);
    }
  }
}

// goal_a is set in each case, so the outcome rests on how the controller finds GoalB. The victory
// sound is in place, which rules it out as the reason for not completing.
TEST(Completion, LevelsWhoseGoalsAreNotAllFoundMetNeverComplete) {
  struct Case {
    const char* what;
    std::function<void(json&)> layout;
  };
  // The explicit json& return type is needed: with plain deduction the lambda would return a copy,
  // and the layouts would edit that instead of the scene.
  auto goals = [](json& scene) -> json& { return scene["objects"][0]["children"][0]["children"]; };
  const Case cases[] = {
      {"one goal unset", [](json&) {}},
      {"a set goal on an inactive object",
       [&](json& s) {
         // The goal is marked done, so only its inactive object can keep it from counting.
         goals(s)[1]["active"] = false;
         goals(s)[1]["behaviours"][0]["done"] = true;
       }},
      {"the first goal of a class unset, a later one set",
       [](json& s) {
         // The spare is appended after the goals object, so the unset goal_b comes first. The
         // lookup takes the first GoalB and does not go on to one that is set.
         s["objects"][0]["children"].push_back(
             {{"name", "spare"}, {"behaviours", json::array({{{"class", "GoalB"}, {"done", true}}})}});
       }},
      {"a goal missing", [&](json& s) { goals(s).erase(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json scene = levelScene(kFamilies[0], Sound::Laid);
    c.layout(scene);
    Play p;
    p.addScene("level", scene.dump());
    p.start("level");
    setGoal(p, "goal_a");
    // Well past the 5 seconds OrchardWin needs for its whole sequence, so a late start would be
    // seen too.
    p.wait(12);
    expectNothingHappened(p);
  }
}

// goal_b is done from the start but inactive. Activating it must complete the level in the next
// frame, which fails if the controller keeps the result of an earlier lookup.
TEST(Completion, GoalsAreLookedUpAfreshEveryFrame) {
  json scene = levelScene(kFamilies[1], Sound::Laid);
  // This reference points into scene, so the edits through it must come before scene.dump().
  json& goalB = scene["objects"][0]["children"][0]["children"][1];
  goalB["active"] = false;
  goalB["behaviours"][0]["done"] = true;
  Play p;
  p.addScene("level", scene.dump());
  p.start("level");
  setGoal(p, "goal_a");
  p.wait(1);
  expectNothingHappened(p);
  p.obj("goal_b").setActive(true);
  p.frames(1);
  EXPECT_EQ(victorySounds(p).size(), 1u);
}

TEST(Completion, WithoutItsVictorySoundOnlyTheSoundLastFamilyCompletes) {
  for (Sound sound : {Sound::Missing, Sound::Misplaced}) {
    for (const Family& f : kFamilies) {
      SCOPED_TRACE(std::string(f.cls) + (sound == Sound::Missing ? " without sound" : " with the sound elsewhere"));
      Play p;
      p.addScene("level", levelScene(f, sound).dump());
      p.start("level");
      for (const auto& g : f.goals) setGoal(p, g);
      p.frames(1);
      const double T = p.time();
      // Reaches one second past the load, so a family that went on without its sound would have
      // shown both its overlay and its scene by now.
      p.wait(f.nextSceneDelay + 1);
      EXPECT_TRUE(victorySounds(p).empty());
      if (f.completesWithoutSound) {
        ASSERT_EQ(p.events("spawn").size(), 1u);
        EXPECT_NEAR(p.events("spawn")[0].time, T + f.overlayDelay, 1e-6);
        ASSERT_EQ(loadsOfAfter(p).size(), 1u);
      } else {
        EXPECT_TRUE(p.events("spawn").empty());
        EXPECT_TRUE(loadsOfAfter(p).empty());
      }
    }
  }
}

TEST(Completion, AnUnsetOverlayShowsNothingButTheNextSceneStillLoads) {
  // One family that needs its sound to go on and one that does not, so the unset overlay is tried
  // in both kinds of sequence.
  for (const Family& f : {kFamilies[0], kFamilies[3]}) {
    SCOPED_TRACE(f.cls);
    json scene = levelScene(f, Sound::Laid);
    // behaviours[0] is the controller, because levelScene pushes the sound behaviour behind it.
    scene["objects"][0]["behaviours"][0][f.overlayField] = nullptr;
    Play p;
    p.addScene("level", scene.dump());
    p.start("level");
    for (const auto& g : f.goals) setGoal(p, g);
    p.frames(1);
    const double T = p.time();
    p.wait(f.nextSceneDelay + 1);
    EXPECT_EQ(victorySounds(p).size(), 1u);
    EXPECT_TRUE(p.events("spawn").empty());
    ASSERT_EQ(loadsOfAfter(p).size(), 1u);
    EXPECT_NEAR(loadsOfAfter(p)[0].time, T + f.nextSceneDelay + p.dt(), 1e-6);
  }
}

// The sound event is still logged with audible set to false, so a muted level counts as having
// played its sound and goes on to the overlay and the load.
TEST(Completion, WithSoundOffTheSequenceKeepsItsTimingSilently) {
  const Family& f = kFamilies[2];
  Play p;
  p.addScene("level", levelScene(f, Sound::Laid).dump());
  p.start("level");
  p.world().setAudioPaused(true);
  for (const auto& g : f.goals) setGoal(p, g);
  p.frames(1);
  const double T = p.time();
  p.wait(f.nextSceneDelay + 1);
  ASSERT_EQ(victorySounds(p).size(), 1u);
  EXPECT_EQ(victorySounds(p)[0].fields["audible"], false);
  ASSERT_EQ(p.events("spawn").size(), 1u);
  EXPECT_NEAR(p.events("spawn")[0].time, T + f.overlayDelay, 1e-6);
  ASSERT_EQ(loadsOfAfter(p).size(), 1u);
  EXPECT_NEAR(loadsOfAfter(p)[0].time, T + f.nextSceneDelay + p.dt(), 1e-6);
}

namespace {
// Satisfied when Win can be called without arguments on a C. The checks below run at compile time,
// so adding or removing Win in those classes breaks the build rather than a test run.
template <class C>
concept HasWinOperation = requires(C& c) { c.Win(); };
}  // namespace

static_assert(HasWinOperation<playtest::SnowWin>);
static_assert(!HasWinOperation<playtest::OrchardWin> && !HasWinOperation<playtest::BurrowWin>);

// Win is called directly, between frames. With the goal unset it does nothing; with it set the
// sound starts within the call, and the delays count from the time of the call. The frames that
// follow must not start it again.
TEST(Completion, TheWinOperationHoldsTheGoalTestAndTheSequence) {
  const Family& f = kFamilies[4];
  Play p;
  p.addScene("level", levelScene(f, Sound::Laid).dump());
  p.start("level");
  auto& controller = p.get<playtest::SnowWin>("level");
  controller.Win();
  EXPECT_TRUE(victorySounds(p).empty());
  setGoal(p, "goal_a");
  const double called = p.time();
  controller.Win();
  ASSERT_EQ(victorySounds(p).size(), 1u);
  p.wait(f.nextSceneDelay + 1);
  EXPECT_EQ(victorySounds(p).size(), 1u);
  ASSERT_EQ(p.events("spawn").size(), 1u);
  EXPECT_NEAR(p.events("spawn")[0].time, called + f.overlayDelay, 1e-6);
}

// The cheer and the sticker come with the level's end, in the frame the victory sound
// starts (or would start): a level that never ends without its sound has neither, one that
// ends without music (sound last) still has both. Only pictures holding the cheer clip
// cheer, each with a sparkle; the confetti falls once.
TEST(Completion, CelebratesAndGivesItsStickerInTheFrameItCompletes) {
  struct Case {
    // A reference is enough, since it binds to an element of kFamilies, which outlives the test.
    const Family& family;
    const char* sticker;
  };
  for (Sound sound : {Sound::Laid, Sound::Missing}) {
    // Of the four combinations only ShelfWin without its sound never ends; BurrowWin ends either
    // way.
    for (const Case& c : {Case{kFamilies[1], "Sticker.Shelves"}, Case{kFamilies[3], "Sticker.Burrows"}}) {
      const Family& f = c.family;
      SCOPED_TRACE(std::string(f.cls) + (sound == Sound::Missing ? " without sound" : ""));
      json scene = levelScene(f, sound);
      // Sparkle and confetti use the same prefab as the end overlay, so the spawns are told apart
      // by count, frame and position, not by template.
      scene["objects"][0]["behaviours"].push_back({{"class", "Celebration"},
                                                   {"enabled", false},
                                                   {"sparkle", "prefab:overlay"},
                                                   {"confetti", "prefab:overlay"}});
      // Both pictures stand at the same place, so the sparkle's position cannot tell which one
      // cheered; the number of spawns and the object named in the anim event do.
      for (const char* clip : {"cheer jump", "ToyAnimation 1"})
        scene["objects"].push_back({{"name", std::string("picture with ") + clip},
                                    {"position", {1, 2}},
                                    {"sprite", {{"sprite", "apple"}}},
                                    {"animation", {{"clips", {clip}}}}});
      Play p;
      p.addScene("level", scene.dump());
      p.start("level");
      p.wait(0.5);
      EXPECT_TRUE(p.events("anim").empty());
      for (const auto& g : f.goals) setGoal(p, g);
      p.frames(1);
      const long long t = p.world().frame();
      const bool ends = sound == Sound::Laid || f.completesWithoutSound;

      // Copies of the log as it stands after the completing frame; events from the waits below do
      // not appear in them.
      const auto anims = p.events("anim");
      const auto prefs = p.events("pref");
      if (!ends) {
        p.wait(f.nextSceneDelay + 1);
        EXPECT_TRUE(p.events("anim").empty());
        EXPECT_TRUE(p.events("spawn").empty());
        EXPECT_TRUE(p.events("pref").empty());
        continue;
      }
      ASSERT_EQ(anims.size(), 1u);
      EXPECT_EQ(anims[0].fields["object"], "picture with cheer jump");
      EXPECT_EQ(anims[0].frame, t);
      const auto spawns = p.events("spawn");
      ASSERT_EQ(spawns.size(), 2u) << "a sparkle and the confetti";
      bool sparkleOverPicture = false;
      // The confetti is called overlay too, so the name alone is not enough. The picture is at (1,
      // 2) and the sparkle is expected at (1.5, 2.6), an offset of (0.5, 0.6).
      for (engine::GameObject* o : p.world().objects()) {
        const engine::Vec3 at = o->position();
        sparkleOverPicture = sparkleOverPicture ||
                             (o->name() == "overlay" && std::abs(at.x - 1.5f) < 1e-5f && std::abs(at.y - 2.6f) < 1e-5f);
      }
      EXPECT_TRUE(sparkleOverPicture) << "a sparkle at the celebration's offset from the picture";
      for (const auto& e : spawns) EXPECT_EQ(e.frame, t);
      ASSERT_EQ(prefs.size(), 1u);
      EXPECT_EQ(prefs[0].fields["key"], c.sticker);
      EXPECT_EQ(prefs[0].fields["value"], "new");
      EXPECT_EQ(prefs[0].frame, t);

      p.wait(f.nextSceneDelay + 1);
      EXPECT_EQ(p.events("spawn").size(), 3u) << "the overlay, later, as before";
      EXPECT_EQ(p.events("pref").size(), 1u) << "given once";
    }
  }
}
