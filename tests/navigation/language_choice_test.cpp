// The grown-ups' texts speak the system's language, or the one chosen on the
// information screen, which is kept across restarts.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/language.h"
#include "nav_support.h"

namespace navtest {
namespace {

headless::SimOptions startingIn(const std::string& scene, std::vector<std::string> systemLocales) {
  headless::SimOptions o;
  o.start = scene;
  o.systemLocales = std::move(systemLocales);
  return o;
}

TEST(LanguageChoice, TheSystemsLanguageIsShownAndEnglishWhereTheGameHasNoneOfItsLanguages) {
  const struct {
    std::vector<std::string> system;
    const char* shown;
  } cases[] = {
      {{"de_DE.UTF-8"}, "de"}, {{"ar_EG"}, "ar"},       {{"pt_BR", "en_US"}, "pt"},
      {{"ja_JP", "ru"}, "ru"}, {{"ja_JP", "ko"}, "en"}, {{}, "en"},
  };
  for (const auto& c : cases) {
    RealGame g(startingIn("MainMenu", c.system));
    EXPECT_EQ(g.world().language(), c.shown) << (c.system.empty() ? "" : c.system[0]);
    EXPECT_EQ(g.world().drawList().language, c.shown);
  }
}

TEST(LanguageChoice, TheInformationScreensChoiceIsShownKeptAndOutlivesARestart) {
  RealGame g(startingIn("Info", {"fr_FR"}));
  EXPECT_EQ(g.world().language(), "fr");
  EXPECT_FALSE(g.obj("language_panel").activeSelf());

  g.tap("language_choice");
  g.sim().frames(1);
  ASSERT_TRUE(g.obj("language_panel").activeInHierarchy());
  EXPECT_TRUE(g.obj("language_mark_fr").activeSelf()) << "the language in use is marked";
  EXPECT_FALSE(g.obj("language_mark_ru").activeSelf());

  g.tap("language_ru");
  EXPECT_EQ(g.world().language(), "ru");
  EXPECT_EQ(g.sim().prefs().get(engine::kLanguageKey), "ru");
  EXPECT_FALSE(g.obj("language_panel").activeSelf()) << "a choice closes the panel";
  // One event when the start picked the system's language, one for the choice.
  ASSERT_EQ(g.events("language").size(), 2u);
  EXPECT_EQ(g.events("language")[0].fields["language"], "fr");
  EXPECT_EQ(g.events("language")[1].fields["language"], "ru");

  // The next start takes the choice over the system's language.
  g.sim().restart();
  g.sim().frames(1);
  EXPECT_EQ(g.world().language(), "ru");
  g.tap("language_choice");
  g.sim().frames(1);
  EXPECT_TRUE(g.obj("language_mark_ru").activeSelf());
  EXPECT_FALSE(g.obj("language_mark_fr").activeSelf());

  // The panel's close button leaves the language as it is.
  g.tap("language_close");
  EXPECT_FALSE(g.obj("language_panel").activeSelf());
  EXPECT_EQ(g.world().language(), "ru");
}

}  // namespace
}  // namespace navtest
