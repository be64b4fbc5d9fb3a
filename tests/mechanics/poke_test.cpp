// A poked picture: its clip plays on every part of it that holds the clip, with its
// sound; a part that lacks either is reported and the other still answers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "play_fixture.h"

using nlohmann::json;
using playtest::Play;

namespace {

struct PokeCase {
  const char* name;
  json picture;
  std::set<std::string> moved;  // the objects whose clip starts
  bool sounds;
  const char* warning;  // a part of the expected report, or ""
};

// `extra` is merged by top-level key: new keys are added, while a key already present has its
// whole value replaced. Passing "behaviours" would therefore drop the PokeReaction set here.
json poked(json extra) {
  json o = {{"name", "tree"},
            {"position", {1, 1}},
            {"collider", {{"shape", "circle"}, {"radius", 1.0}}},
            {"behaviours", json::array({{{"class", "PokeReaction"}, {"clip", "Animation fruit"}, {"sound", "."}}})}};
  o.update(extra);
  return o;
}

TEST(Poke, PlaysOnEveryPartHoldingTheClipWithItsSound) {
  const json holds = {{"clips", {"Animation fruit"}}};
  // In the crown, the clip is held by the children and not by the poked object, and the trunk
  // holds a different one, so just the two leaves may move. The last two cases each take away one
  // half of the answer and expect the other half still to happen.
  const PokeCase cases[] = {
      {"a picture of its own",
       poked({{"sprite", {{"sprite", "sun"}}}, {"animation", holds}, {"audio", {{"clip", "pop"}}}}),
       {"tree"},
       true,
       ""},
      {"a crown of parts, one without the clip",
       poked({{"audio", {{"clip", "pop"}}},
              {"children",
               {{{"name", "leaves_1"}, {"shape", {{"kind", "circle"}}}, {"animation", holds}},
                {{"name", "leaves_2"}, {"shape", {{"kind", "circle"}}}, {"animation", holds}},
                {{"name", "trunk"}, {"shape", {{"kind", "rect"}}}, {"animation", {{"clips", {"ToyAnimation 1"}}}}}}}}),
       {"leaves_1", "leaves_2"},
       true,
       ""},
      {"nothing that holds the clip",
       poked({{"sprite", {{"sprite", "sun"}}}, {"audio", {{"clip", "pop"}}}}),
       {},
       true,
       "animation player"},
      {"no sound",
       [&] {
         // The sound key sits inside the behaviours array, which `extra` could only replace whole,
         // so it is erased afterwards.
         json o = poked({{"sprite", {{"sprite", "sun"}}}, {"animation", holds}});
         o["behaviours"][0].erase("sound");
         return o;
       }(),
       {"tree"},
       false,
       "sound"},
  };
  for (const PokeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Play p;
    p.addScene("garden", json({{"objects", {c.picture}}}).dump());
    p.start("garden");
    // The point lies about 0.22 from the circle's centre at (1, 1), well within its radius of 1.
    // Press and release each take effect in the next frame, so each gets a frame of its own.
    p.press({1.2f, 1.1f});
    p.frames(1);
    p.release();
    p.frames(1);
    std::set<std::string> moved;
    // The set counts an object once however many animation events it has; the sounds below are
    // counted exactly.
    for (const auto& e : p.events("anim")) moved.insert(e.fields["object"].get<std::string>());
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(p.events("sound").size(), c.sounds ? 1u : 0u);
    bool reported = false;
    // Searching for "" succeeds in any text, so `reported` means nothing for a case without an
    // expected warning. Such cases check that the list is empty instead.
    for (const auto& w : p.warnings()) reported = reported || w.find(c.warning) != std::string::npos;
    if (*c.warning)
      EXPECT_TRUE(reported) << "expected a report of the missing " << c.warning;
    else
      EXPECT_TRUE(p.warnings().empty()) << p.warnings().front();
  }
}

}  // namespace
