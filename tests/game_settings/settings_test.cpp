// Settings are checked at start; links go out only to this device's store page, over
// https, to a plain host name.
#include <gtest/gtest.h>

#include "game_settings/settings.h"

namespace {

using game::DeviceKind;

// For texts that should parse. A fault is recorded as a test failure with its message, and default
// settings are returned so that the caller can go on without reading the wrong alternative of the
// variant.
game::Settings parsed(const char* text) {
  auto r = game::parseSettings(text, "s.json");
  if (auto* e = std::get_if<game::SettingsError>(&r)) ADD_FAILURE() << text << " gave " << e->message;
  return std::holds_alternative<game::Settings>(r) ? std::get<game::Settings>(r) : game::Settings{};
}

}  // namespace

// Valid text must give settings, an empty object must give usable defaults, and each bad value
// must give an error that begins with the file name and the path of the key, such as "s.json:
// store_urls.ios: ".
TEST(Settings, DefaultsAndBadValuesAreReportedWithFileAndPlace) {
  auto ok = game::parseSettings(R"({"store_url": "https://example.org/app", "ads_game_id": "1234567"})", "s.json");
  ASSERT_TRUE(std::holds_alternative<game::Settings>(ok));
  EXPECT_EQ(std::get<game::Settings>(ok).adsGameId, "1234567");
  auto defaults = game::parseSettings("{}", "s.json");
  ASSERT_TRUE(std::holds_alternative<game::Settings>(defaults));
  // refuseAddress returns a reason or nothing, so false means accepted. The built-in page and game
  // id must pass the checks themselves, since a file may leave both out.
  EXPECT_FALSE(engine::refuseAddress(std::get<game::Settings>(defaults).storeUrl()));
  EXPECT_TRUE(game::validGameId(std::get<game::Settings>(defaults).adsGameId));

  struct Case {
    const char* text;
    const char* message;
  };
  // The game ids sit on both sides of the rule: six digits, eight digits, and seven characters of
  // which one is a letter. Null counts as a wrong type, not as a setting left out.
  for (const Case& c : {Case{R"({"store_url": "http://example.org"})", "s.json: store_url: only https addresses"},
                        Case{R"({"store_url": 5})", "s.json: store_url: expected a string"},
                        Case{R"({"store_urls": {"ios": "https://-apps.example.org/"}})",
                             "s.json: store_urls.ios: address has a host name part that begins or ends with a dash"},
                        Case{R"({"store_urls": {"android": "https://play.example.org:8443/"}})",
                             "s.json: store_urls.android: address has a port"},
                        Case{R"({"store_urls": {"phone": "https://play.example.org/"}})",
                             "s.json: store_urls.phone: unknown kind of device"},
                        Case{R"({"store_urls": {"ios": null}})", "s.json: store_urls.ios: expected a string"},
                        Case{R"({"store_urls": "https://play.example.org/"})", "s.json: store_urls: expected an object"},
                        Case{R"({"store_url_allow_ip_and_port": "yes"})",
                             "s.json: store_url_allow_ip_and_port: expected true or false"},
                        Case{R"({"ads_game_id": "123456"})", "s.json: ads_game_id: expected seven decimal digits"},
                        Case{R"({"ads_game_id": "12345678"})", "s.json: ads_game_id: expected seven decimal digits"},
                        Case{R"({"ads_game_id": "12a4567"})", "s.json: ads_game_id: expected seven decimal digits"},
                        Case{R"({"colour": "red"})", "s.json: colour: unknown setting"},
                        Case{R"({"store_url": )", "s.json: malformed JSON"}}) {
    auto r = game::parseSettings(c.text, "s.json");
    ASSERT_TRUE(std::holds_alternative<game::SettingsError>(r)) << c.text;
    // Only the beginning is compared, so a message may go on with more detail, for example after
    // "malformed JSON".
    EXPECT_EQ(std::get<game::SettingsError>(r).message.rfind(c.message, 0), 0u)
        << c.text << " gave " << std::get<game::SettingsError>(r).message;
  }
}

// Each kind of device gets its own page, else the single address (the older files'
// key), else none; a file that names no store at all keeps the default everywhere.
TEST(Settings, EachDeviceGetsItsOwnStorePageOrTheSingleAddressOrNone) {
  // Three different addresses, so that the page returned shows which key it came from.
  const std::string play = "https://play.example.org/app";
  const std::string apple = "https://apps.example.org/app/id1";
  const std::string any = "https://store.example.org/app";
  // The JSON is joined from raw strings, whose quotes need no escaping; the addresses go in
  // between.
  const std::string fallbackAndOwn =
      R"({"store_url": ")" + any + R"(", "store_urls": {"android": ")" + play + R"(", "ios": ")" + apple + R"("}})";
  const std::string ownOnly = R"({"store_urls": {"android": ")" + play + R"(", "ios": ")" + apple + R"("}})";
  const std::string singleOnly = R"({"store_url": ")" + any + R"("})";
  struct Case {
    std::string text;
    DeviceKind device;
    std::string page;
  };
  // With both keys, Ios gets its own page and Macos, which has none, gets the single address. With
  // only the two own pages, Windows gets an empty string and not the default. The last case shows
  // that even an empty "store_urls" object switches the default off, while "{}" keeps it.
  for (const Case& c : {Case{"{}", DeviceKind::Ios, std::string(game::kDefaultStorePage)},
                        Case{"{}", DeviceKind::Linux, std::string(game::kDefaultStorePage)},
                        Case{singleOnly, DeviceKind::Android, any}, Case{singleOnly, DeviceKind::Other, any},
                        Case{ownOnly, DeviceKind::Android, play}, Case{ownOnly, DeviceKind::Ios, apple},
                        Case{ownOnly, DeviceKind::Windows, ""}, Case{ownOnly, DeviceKind::Other, ""},
                        Case{fallbackAndOwn, DeviceKind::Ios, apple}, Case{fallbackAndOwn, DeviceKind::Macos, any},
                        Case{R"({"store_urls": {}})", DeviceKind::Android, ""}}) {
    // The device is not part of the text; it is set after parsing, and storeUrl() chooses by it at
    // the call.
    game::Settings s = parsed(c.text.c_str());
    s.device = c.device;
    EXPECT_EQ(s.storeUrl(), c.page) << c.text << " on " << game::deviceKindName(c.device);
    // `play` is a well-formed address, so where there is no page it is refused for want of one,
    // not for its form. Otherwise the very page of the device must be let through.
    if (c.page.empty())
      EXPECT_TRUE(game::refuseLink(play, s)) << "no page, no link";
    else
      EXPECT_FALSE(game::refuseLink(c.page, s));
  }
  // Names and kinds must map back to each other. The cast relies on the kinds being numbered from
  // 0 without gaps up to kDeviceKinds, so a new kind needs its name and a matching count.
  for (std::size_t k = 0; k < game::kDeviceKinds; ++k) {
    const auto kind = static_cast<DeviceKind>(k);
    EXPECT_EQ(game::deviceKindNamed(game::deviceKindName(kind)), kind);
  }
  // An unknown name gives an empty result, not some default kind.
  EXPECT_FALSE(game::deviceKindNamed("iphone"));
}

// Checks refuseLink, which compares an address with the store page in the settings as well as
// looking at its form.
TEST(Links, HostileAddressesAreRefused) {
  game::Settings s;
  s.storePages = game::Settings::allPages("https://play.example.com/store/apps/details?id=game");
  // The page itself passes, so the refusals below are due to what each address has different.
  EXPECT_FALSE(game::refuseLink(s.storeUrl(), s));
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
    EXPECT_TRUE(game::refuseLink(bad, s)) << bad;
}

// The address check on its own, as a settings file meets it: each hostile address is
// refused for its own reason, so that a later change cannot let it through by another.
TEST(Links, AddressesThatAreNotAPlainHttpsHostNameAreRefusedWithTheirReason) {
  struct Case {
    const char* url;
    const char* reason;
  };
  for (const Case& c : {
           Case{"https://-play.example.com/", "begins or ends with a dash"},
           Case{"https://play-.example.com/", "begins or ends with a dash"},
           Case{"https://play.-example.com/", "begins or ends with a dash"},
           Case{"https:///store/apps", "no host"},
           Case{"https://", "no host"},
           Case{"https://?id=game", "no host"},
           Case{"https://:443/", "no host"},
           Case{"https://play..example.com/", "empty part"},
           Case{"https://.play.example.com/", "empty part"},
           Case{"https://play.example.com./", "empty part"},
           Case{"https://play_store.example.com/", "invalid host"},
           Case{"https://play.example.com%2f@evil.example/", "\"@\""},
           Case{"https://play.example.com/details?id=a@b", "\"@\""},
           Case{"https://play.example.com/#@evil.example", "\"@\""},
           Case{"https://play.example.com/details?id=game%00", "percent-encoded control"},
           Case{"https://play.example.com/details?id=game%0d%0aSet-Cookie:x", "percent-encoded control"},
           Case{"https://play.example.com/details?id=game%1F", "percent-encoded control"},
           Case{"https://play.example.com/details?id=game%7f", "percent-encoded control"},
           Case{"https://play.example.com/details?id=game%zz", "two hex digits"},
           Case{"https://play.example.com/details?id=game%4", "two hex digits"},
           Case{"https://play.example.com/details?id=game%", "two hex digits"},
           Case{"https://play%2eexample.com/", "invalid host"},
           Case{"https://127.0.0.1/store", "IP address"},
           Case{"https://[::1]/store", "IP address"},
           Case{"https://[fe80::1%25eth0]/", "IP address"},
           Case{"https://2130706433/", "IP address"},
           Case{"https://0x7f.1/", "IP address"},
           Case{"https://127.1/", "IP address"},
           Case{"https://play.example.0x10/", "IP address"},
           Case{"https://play.example.com:8443/", "port"},
           Case{"https://play.example.com:/", "port"},
       }) {
    const auto why = engine::refuseAddress(c.url);
    // Must stop the test here, as the next line reads the reason, which is absent if the address
    // was accepted.
    ASSERT_TRUE(why) << c.url;
    EXPECT_NE(why->find(c.reason), std::string::npos) << c.url << " gave: " << *why;
  }
  // One letter more than the 63 that DNS allows in a part of a name. For this and the overlong
  // address below only the refusal is checked, not its reason.
  EXPECT_TRUE(engine::refuseAddress("https://" + std::string(64, 'a') + ".example.com/"));
  EXPECT_TRUE(engine::refuseAddress("https://" + std::string(2100, 'a')));

  // Guards against rules that are too strict: capitals in the host, dashes inside a part, the
  // double dash of an "xn--" name and a fragment are all fine. %20 and %7E lie just inside the
  // range whose neighbours %1F and %7f are refused above as control characters.
  for (const char* good : {"https://play.google.com/store/apps/details?id=com.littlesorters.game",
                           "https://apps.apple.com/app/little-sorters/id6740000001",
                           "https://APPS.Example.COM/app?name=little%20sorters&x=%7E", "https://a-b.c-d.example/",
                           "https://xn--bcher-kva.example/app", "https://store.example/app#reviews"})
    EXPECT_FALSE(engine::refuseAddress(good)) << good << ": " << engine::refuseAddress(good).value_or("");
}

// A settings file can let a store page be an IP address or have a port, on purpose
// (a store on a test server); what is let through must still be well formed.
TEST(Links, IpAddressesAndPortsOnlyWhenTheSettingsAskForThem) {
  // Sets the rule that lets IP addresses and ports through; without a second argument
  // refuseAddress applies the strict rules.
  const engine::AddressRules lenient{true};
  // Each address is tried under both rules, which shows that the setting alone makes the
  // difference.
  for (const char* url : {"https://127.0.0.1:8443/store", "https://[::1]:8443/", "https://[2001:db8::7]/app",
                          "https://play.example.com:8443/app", "https://10.0.0.2/"}) {
    EXPECT_TRUE(engine::refuseAddress(url)) << url;
    EXPECT_FALSE(engine::refuseAddress(url, lenient)) << url << ": " << engine::refuseAddress(url, lenient).value_or("");
  }
  // Still refused under the lenient rules: 256 is over the 255 a part can hold, 01 has a leading
  // zero, 1.2.3 lacks a part, "::" may stand only once, and nine groups are one more than IPv6
  // has. Ports must be plain numbers from 1 to 65535, so 0, 99999 and 8x fail.
  for (const char* url : {"https://256.1.1.1/", "https://01.2.3.4/", "https://1.2.3/", "https://[::1::2]/",
                          "https://[1:2:3:4:5:6:7:8:9]/", "https://play.example.com:99999/",
                          "https://play.example.com:0/", "https://play.example.com:8x/", "https://0x7f.1/"})
    EXPECT_TRUE(engine::refuseAddress(url, lenient)) << url;

  // Follows the setting the whole way: the parser has to accept the address because of it, and
  // refuseLink has to honour it again when the link is opened.
  game::Settings s = parsed(R"({"store_url_allow_ip_and_port": true, "store_url": "https://127.0.0.1:8443/store"})");
  EXPECT_EQ(s.storeUrl(), "https://127.0.0.1:8443/store");
  EXPECT_FALSE(game::refuseLink(s.storeUrl(), s));
}
