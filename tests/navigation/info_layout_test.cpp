// The information screen is read by a grown-up, often on a phone held sideways: every
// text on it must be large enough there. A text's picture is set at `px` per em in a box
// of the atlas recipe and drawn at the size the scene gives it, so its height on the
// screen follows from the window's size alone.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/common/game_setup.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "nav_support.h"

namespace navtest {
namespace {

struct TextPicture {
  int px = 0;        // the font's size in the atlas, pixels per em
  int boxW = 0, boxH = 0;
};

// The recipe's texts that are set in a box (the translated ones), by picture name.
std::map<std::string, TextPicture> boxedTexts() {
  std::ifstream in(game::findContentDir({}) + "/art/sprites.json");
  const nlohmann::json recipe = nlohmann::json::parse(in);
  std::map<std::string, TextPicture> out;
  for (const auto& s : recipe.at("sprites"))
    if (s.contains("text") && s.contains("box"))
      out[s.at("name").get<std::string>()] = {s.at("px").get<int>(), s.at("box").at(0).get<int>(),
                                              s.at("box").at(1).get<int>()};
  return out;
}

// The picture's name without the language it is pinned to ("language_name@de").
std::string unpinned(const std::string& sprite) { return sprite.substr(0, sprite.find('@')); }

// Pixels per em of a text drawn `worldHeight` units high, in a window of that size.
float emPixels(const TextPicture& t, float worldHeight, int windowW, int windowH) {
  return static_cast<float>(t.px) * worldHeight / static_cast<float>(t.boxH) *
         engine::Camera(windowW, windowH).pixelsPerUnit();
}

struct Window {
  const char* what;
  int w, h;
  float minEm;  // pixels per em, at least
};
constexpr Window kWindows[] = {
    {"a phone held sideways (844x390 CSS px)", 844, 390, 16},
    {"a small laptop window", 1280, 720, 16},
    {"a tablet (1024x768 CSS px)", 1024, 768, 16},
};

TEST(InfoLayout, EveryTextIsLargeEnoughAndUndistortedOnSmallWindows) {
  const auto texts = boxedTexts();
  RealGame g("Info");
  std::set<std::string> seen;
  for (engine::GameObject* o : g.world().objects()) {
    const engine::SpriteRenderer* s = o->sprite();
    if (!s) continue;
    const auto t = texts.find(unpinned(s->sprite));
    if (t == texts.end()) continue;
    seen.insert(t->first);
    const float boxAspect = static_cast<float>(t->second.boxW) / static_cast<float>(t->second.boxH);
    EXPECT_NEAR(s->size.x / s->size.y, boxAspect, 0.01f * boxAspect) << o->name() << " is drawn stretched";
    for (const Window& w : kWindows)
      EXPECT_GE(emPixels(t->second, s->size.y, w.w, w.h), w.minEm) << o->name() << " on " << w.what;
  }
  for (const char* text : {"info_made_by", "info_credits", "info_privacy", "info_version", "language_name"})
    EXPECT_TRUE(seen.count(text)) << text << " is not on the information screen";
}

// The rule itself, against a measurement: at 844x390 the old layout drew the credits and
// privacy texts at 11 px per em (8 px capitals in a screenshot), the new one at 18.
TEST(InfoLayout, TextHeightFollowsTheWindowSize) {
  const TextPicture privacy{28, 491, 438};
  EXPECT_NEAR(emPixels(privacy, 7.226f, 844, 390), 18.1f, 0.1f);
  EXPECT_NEAR(emPixels(privacy, 7.226f, 1688, 780), 36.2f, 0.2f) << "twice the window, twice the text";
  const TextPicture before{24, 940, 230};
  EXPECT_NEAR(emPixels(before, 2.644f, 844, 390), 10.8f, 0.1f);
}

}  // namespace
}  // namespace navtest
