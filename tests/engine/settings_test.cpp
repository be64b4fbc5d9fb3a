// Settings are checked at start; links go out only to the store page, over https.
#include <gtest/gtest.h>

#include "engine/settings.h"

// Parses settings from text and checks addresses before they may be opened. parseSettings returns
// either the settings or an error whose message starts with the given file name and the faulty
// key. The refuse functions answer the other way round from validGameId: a true result means the
// address is rejected.
TEST(Settings, DefaultsAndBadValuesAreReportedWithFileAndPlace) {
  auto ok = engine::parseSettings(R"({"store_url": "https://example.org/app", "ads_game_id": "1234567"})", "s.json");
  ASSERT_TRUE(std::holds_alternative<engine::Settings>(ok));
  EXPECT_EQ(std::get<engine::Settings>(ok).adsGameId, "1234567");
  // An empty object is valid and yields the defaults, which must pass the same checks as values
  // from a file.
  auto defaults = engine::parseSettings("{}", "s.json");
  ASSERT_TRUE(std::holds_alternative<engine::Settings>(defaults));
  EXPECT_FALSE(engine::refuseAddress(std::get<engine::Settings>(defaults).storeUrl));
  EXPECT_TRUE(engine::validGameId(std::get<engine::Settings>(defaults).adsGameId));

  struct Case {
    const char* text;
    const char* message;
  };
  // The game id rows miss the rule by one step each: six digits, eight digits, and seven
  // characters with a letter among them.
  for (const Case& c : {Case{R"({"store_url": "http://example.org"})", "s.json: store_url: only https addresses"},
                        Case{R"({"store_url": 5})", "s.json: store_url: expected a string"},
                        Case{R"({"ads_game_id": "123456"})", "s.json: ads_game_id: expected seven decimal digits"},
                        Case{R"({"ads_game_id": "12345678"})", "s.json: ads_game_id: expected seven decimal digits"},
                        Case{R"({"ads_game_id": "12a4567"})", "s.json: ads_game_id: expected seven decimal digits"},
                        Case{R"({"colour": "red"})", "s.json: colour: unknown setting"},
                        Case{R"({"store_url": )", "s.json: malformed JSON"}}) {
    auto r = engine::parseSettings(c.text, "s.json");
    ASSERT_TRUE(std::holds_alternative<engine::SettingsError>(r)) << c.text;
    // rfind from position 0 tests for a prefix, so the message may go on with details such as
    // where the JSON broke.
    EXPECT_EQ(std::get<engine::SettingsError>(r).message.rfind(c.message, 0), 0u)
        << c.text << " gave " << std::get<engine::SettingsError>(r).message;
  }
}

TEST(Links, HostileAddressesAreRefused) {
  engine::Settings s;
  s.storeUrl = "https://play.example.com/store/apps/details?id=game";
  // The configured store address itself must pass; otherwise a function that refuses everything
  // would satisfy the list below.
  EXPECT_FALSE(engine::refuseLink(s.storeUrl, s));
  // The first rows add shell characters, quotes or a line break to the store address. The next two
  // begin with a dash, which a command could take for an option. The rest change the scheme, the
  // host or the user part, and the last is empty. The other https host has no odd characters, so
  // it must be refused for not matching the settings.
  for (const char* bad : {
           "https://play.example.com/store/apps/details?id=game; rm -rf ~",
           "https://play.example.com/store/apps/details?id=game`reboot`",
           "https://play.example.com/store/apps/details?id=game$(id)",
           "https://play.example.com/store/apps/details?id=game|cat",
           "https://play.example.com/store/apps/details?id=\"game\"",
           "https://play.example.com/store/apps/details?id='game'",
           "https://play.example.com/store/apps/details?id=game\nsecond",
           "-https://play.example.com/",
           "--new-window https://play.example.com/",
           "file:///etc/passwd",
           "javascript:alert(1)",
           "data:text/html,<b>hi</b>",
           "intent://scan/#Intent;scheme=zxing;end",
           "http://play.example.com/store/apps/details?id=game",
           "https://evil.example.com/",
           "https://user@play.example.com/store/apps/details?id=game",
           "",
       })
    EXPECT_TRUE(engine::refuseLink(bad, s)) << bad;
}
