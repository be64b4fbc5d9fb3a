/*
 * Turns the text of a settings file into a Settings value, or into one message naming the file,
 * the key and the reason. Parsing starts from the defaults, overwrites what the file gives and
 * stops at the first fault, so a caller gets no half-read settings. Store addresses are collected
 * during the pass over the keys and checked after it, when the address rules are known. The
 * helpers return nullopt for success and a reason otherwise, and each caller puts its own place in
 * front. The same address check serves later, when a link is about to be opened.
 */
#include "game_settings/settings.h"

#include <nlohmann/json.hpp>

#include "engine/read_file.h"

namespace game {

namespace {

// In the order of DeviceKind, since the lookups below convert between index and enum value.
constexpr std::array<std::string_view, kDeviceKinds> kKindNames = {"android", "ios",   "macos",
                                                                   "windows", "linux", "other"};

// Every store key of a file, read before any address is checked, since the rules for
// the addresses come from a key of their own.
struct StoreKeys {
  std::optional<std::string> fallback;                                      // store_url
  std::array<std::optional<std::string>, kDeviceKinds> perKind;             // store_urls
  // Set by either key, even by an empty store_urls object, which then leaves every device without
  // a page unless store_url is given.
  bool any = false;
};

std::optional<std::string> readStoreUrls(const nlohmann::json& value, StoreKeys& keys) {
  if (!value.is_object()) return "store_urls: expected an object of addresses by device (android, ios, ...)";
  for (const auto& [name, url] : value.items()) {
    const auto kind = deviceKindNamed(name);
    if (!kind) return "store_urls." + name + ": unknown kind of device (android, ios, macos, windows, linux, other)";
    if (!url.is_string()) return "store_urls." + name + ": expected a string";
    keys.perKind[static_cast<std::size_t>(*kind)] = url.get<std::string>();
  }
  keys.any = true;
  return std::nullopt;
}

// Fills the pages from the keys: the named kinds get their own, the others the fallback
// (or none). Each address is checked, with its key as the place.
std::optional<std::string> applyStoreKeys(const StoreKeys& keys, Settings& s) {
  // With neither key in the file the default pages stay.
  if (!keys.any) return std::nullopt;
  // Checked even if every kind has a page of its own and the fallback goes unused.
  if (keys.fallback) {
    if (auto why = engine::refuseAddress(*keys.fallback, s.storeRules)) return "store_url: " + *why;
  }
  for (std::size_t k = 0; k < kDeviceKinds; ++k) {
    const auto& own = keys.perKind[k];
    if (own) {
      if (auto why = engine::refuseAddress(*own, s.storeRules)) return "store_urls." + std::string(kKindNames[k]) + ": " + *why;
    }
    // With store_url A and a store_urls that names only ios, as B, ios gets B and the other five
    // kinds get A.
    s.storePages[k] = own ? *own : keys.fallback.value_or("");
  }
  return std::nullopt;
}

// The web_ads object: a client, which it must have, and the test flag.
std::optional<std::string> readWebAds(const nlohmann::json& value, Settings& s) {
  if (!value.is_object()) return "web_ads: expected an object with a client and a test flag";
  // Filled apart from s and moved in only once everything has passed.
  WebAdsSettings ads;
  bool hasClient = false;
  for (const auto& [name, v] : value.items()) {
    if (name == "client") {
      if (!v.is_string()) return "web_ads.client: expected a string";
      ads.client = v.get<std::string>();
      if (auto why = refuseAdClient(ads.client)) return "web_ads.client: " + *why;
      // Noted separately because the keys may come in any order; an object with only the test flag
      // is refused after the loop.
      hasClient = true;
    } else if (name == "test") {
      if (!v.is_boolean()) return "web_ads.test: expected true or false";
      ads.test = v.get<bool>();
    } else {
      return "web_ads." + name + ": unknown setting (client, test)";
    }
  }
  if (!hasClient) return "web_ads: no client (the publisher's ad client, ca-pub-...)";
  s.webAds = std::move(ads);
  return std::nullopt;
}

}  // namespace

// Tests the prefix, then the characters, then the length, so a count is reported only when all the
// rest are digits: "ca-pub-123" is refused with "not 3".
std::optional<std::string> refuseAdClient(std::string_view client) {
  constexpr std::string_view kPrefix = "ca-pub-";
  constexpr std::size_t kDigits = 16;
  if (!client.starts_with(kPrefix)) return "expected ca-pub- and sixteen digits, not something else before them";
  const std::string_view digits = client.substr(kPrefix.size());
  for (char c : digits)
    if (c < '0' || c > '9') return "expected ca-pub- and sixteen digits, not other characters";
  if (digits.size() != kDigits)
    return "expected ca-pub- and sixteen digits, not " + std::to_string(digits.size());
  return std::nullopt;
}

// The index is not checked, so kind must be one of the named enumerators. The view refers to a
// constant and stays valid.
std::string_view deviceKindName(DeviceKind kind) noexcept { return kKindNames[static_cast<std::size_t>(kind)]; }

// The match is exact, capitals included: "Android" gives nullopt.
std::optional<DeviceKind> deviceKindNamed(std::string_view name) noexcept {
  for (std::size_t k = 0; k < kDeviceKinds; ++k)
    if (kKindNames[k] == name) return static_cast<DeviceKind>(k);
  return std::nullopt;
}

// The identifier is text, not a number, so leading zeros count: "0000123" passes and "123" does
// not.
bool validGameId(std::string_view id) noexcept {
  if (id.size() != 7) return false;
  for (char c : id)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<std::string> refuseLink(std::string_view url, const Settings& settings) {
  if (auto why = engine::refuseAddress(url, settings.storeRules)) return why;
  // Comes before the comparison, so a device without a page gets its own reason and an empty page
  // is never matched against.
  if (settings.storeUrl().empty()) return "this device has no store page";
  // Compared character by character: a trailing slash or an added parameter is enough for a
  // refusal.
  if (url != settings.storeUrl()) return "address is not the game's store page";
  return std::nullopt;
}

std::variant<Settings, SettingsError> parseSettings(std::string_view text, std::string_view file) {
  const std::string f(file);
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // also numbers too large for a double
    return SettingsError{f + ": malformed JSON: " + e.what()};
  }
  if (!j.is_object()) return SettingsError{f + ": expected an object"};
  Settings s;
  StoreKeys store;
  for (const auto& [key, value] : j.items()) {
    if (key == "store_url") {
      if (!value.is_string()) return SettingsError{f + ": store_url: expected a string"};
      store.fallback = value.get<std::string>();
      store.any = true;
    } else if (key == "store_urls") {
      if (auto why = readStoreUrls(value, store)) return SettingsError{f + ": " + *why};
    } else if (key == "store_url_allow_ip_and_port") {
      if (!value.is_boolean()) return SettingsError{f + ": store_url_allow_ip_and_port: expected true or false"};
      s.storeRules.allowIpAndPort = value.get<bool>();
    } else if (key == "ads_game_id") {
      if (!value.is_string()) return SettingsError{f + ": ads_game_id: expected a string of seven digits"};
      s.adsGameId = value.get<std::string>();
      if (!validGameId(s.adsGameId)) return SettingsError{f + ": ads_game_id: expected seven decimal digits"};
    } else if (key == "web_ads") {
      if (auto why = readWebAds(value, s)) return SettingsError{f + ": " + *why};
    } else {
      // Refusing unknown keys brings a misspelt name to light, where skipping it would quietly
      // leave the default in force.
      return SettingsError{f + ": " + key + ": unknown setting"};
    }
  }
  if (auto why = applyStoreKeys(store, s)) return SettingsError{f + ": " + *why};
  return s;
}

// A file that cannot be read is an error, not a reason to fall back on the defaults. The path also
// serves as the file name in parse errors.
std::variant<Settings, SettingsError> loadSettings(const std::string& path) {
  engine::ReadError error;
  const std::optional<std::string> text = engine::readFile(path, engine::readLimit::kSettings, &error);
  if (!text) return SettingsError{path + ": the settings cannot be read (" + error.reason + ")"};
  return parseSettings(*text, path);
}

}  // namespace game
