// The information screen's privacy text says the web version shows ads only where the
// settings name a web publisher; else it tells of the game's own break screen.
#include <gtest/gtest.h>

#include <sstream>

#include "content_fixture.h"
#include "platform/headless/simulator.h"

namespace {

TEST(PrivacyText, SaysTheWebVersionShowsAdsOnlyWhereTheSettingsNameAPublisher) {
  const auto* content = gametest::gameContent();
  ASSERT_TRUE(content);
  ASSERT_FALSE(content->settings.webAds) << "the shipped settings name no publisher";
  const struct {
    bool publisher;
    const char* text;
  } cases[] = {{false, "info_privacy"}, {true, "info_privacy_web_ads"}};
  for (const auto& c : cases) {
    game::Settings settings = content->settings;
    if (c.publisher) settings.webAds = game::WebAdsSettings{"ca-pub-1234567890123456", false};
    headless::SimOptions options;
    options.start = "Info";
    options.printWarnings = false;
    headless::Simulator sim(*content->catalogue, content->registry, settings, options);
    std::istringstream script("frames 2\n");
    ASSERT_EQ(sim.runScript(script), 0);
    engine::GameObject* privacy = sim.byName("privacy");
    ASSERT_NE(privacy, nullptr);
    ASSERT_NE(privacy->sprite(), nullptr);
    EXPECT_EQ(privacy->sprite()->sprite, c.text) << (c.publisher ? "a publisher" : "none");
  }
}

}  // namespace
