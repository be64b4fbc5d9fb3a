// The browser's ad network is named by "web_ads": a publisher's ad client and a test
// flag, checked at start like the store pages; none by default.
#include <gtest/gtest.h>

#include "game_settings/settings.h"

namespace {

TEST(WebAdsSettings, NoneUnlessTheFileNamesAPublisher) {
  for (const char* text : {"{}", R"({"ads_game_id": "1234567"})"}) {
    auto r = game::parseSettings(text, "s.json");
    ASSERT_TRUE(std::holds_alternative<game::Settings>(r)) << text;
    EXPECT_FALSE(std::get<game::Settings>(r).webAds) << text;
  }
}

TEST(WebAdsSettings, AClientAndATestFlagAreTaken) {
  struct Case {
    const char* text;
    const char* client;
    bool test;
  };
  for (const Case& c :
       {Case{R"({"web_ads": {"client": "ca-pub-1234567890123456", "test": true}})", "ca-pub-1234567890123456", true},
        Case{R"({"web_ads": {"client": "ca-pub-0000000000000001", "test": false}})", "ca-pub-0000000000000001", false},
        Case{R"({"web_ads": {"client": "ca-pub-9999999999999999"}})", "ca-pub-9999999999999999", false}}) {
    auto r = game::parseSettings(c.text, "s.json");
    ASSERT_TRUE(std::holds_alternative<game::Settings>(r))
        << c.text << " gave " << std::get<game::SettingsError>(r).message;
    const auto& ads = std::get<game::Settings>(r).webAds;
    ASSERT_TRUE(ads) << c.text;
    EXPECT_EQ(ads->client, c.client);
    EXPECT_EQ(ads->test, c.test);
  }
}

// A malformed publisher stops the start: the message names the file, the key and why.
TEST(WebAdsSettings, AMalformedPublisherIsRefusedWithTheKeyAndTheReason) {
  struct Case {
    const char* webAds;
    const char* message;
  };
  const Case cases[] = {
      {R"("ca-pub-1234567890123456")", "s.json: web_ads: expected an object"},
      {R"({"test": true})", "s.json: web_ads: no client"},
      {R"({"client": 1234567890123456})", "s.json: web_ads.client: expected a string"},
      {R"({"client": ""})", "s.json: web_ads.client: expected ca-pub- and sixteen digits"},
      {R"({"client": "pub-1234567890123456"})", "s.json: web_ads.client: expected ca-pub- and sixteen digits"},
      {R"({"client": "CA-PUB-1234567890123456"})", "s.json: web_ads.client: expected ca-pub- and sixteen digits"},
      {R"({"client": "ca-pub-123456789012345"})",
       "s.json: web_ads.client: expected ca-pub- and sixteen digits, not 15"},
      {R"({"client": "ca-pub-12345678901234567"})",
       "s.json: web_ads.client: expected ca-pub- and sixteen digits, not 17"},
      {R"({"client": "ca-pub-12345678901234x6"})",
       "s.json: web_ads.client: expected ca-pub- and sixteen digits, not other"},
      // What would change the page's script tag or its address: a quote, a space, a slash.
      {R"({"client": "ca-pub-1234567890123456\" onload=\"x"})", "s.json: web_ads.client: expected ca-pub-"},
      {R"({"client": "ca-pub-1234567890123456 "})", "s.json: web_ads.client: expected ca-pub-"},
      {R"({"client": "ca-pub-12345678/0123456"})", "s.json: web_ads.client: expected ca-pub-"},
      {R"({"client": "ca-pub-1234567890123456", "test": "on"})", "s.json: web_ads.test: expected true or false"},
      {R"({"client": "ca-pub-1234567890123456", "child": false})", "s.json: web_ads.child: unknown setting"},
  };
  for (const Case& c : cases) {
    const std::string text = std::string(R"({"web_ads": )") + c.webAds + "}";
    auto r = game::parseSettings(text, "s.json");
    ASSERT_TRUE(std::holds_alternative<game::SettingsError>(r)) << text;
    EXPECT_EQ(std::get<game::SettingsError>(r).message.rfind(c.message, 0), 0u)
        << text << " gave " << std::get<game::SettingsError>(r).message;
  }
}

}  // namespace
