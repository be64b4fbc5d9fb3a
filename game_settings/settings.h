// The game's settings file: the store pages and the ad service's game identifier, with
// defaults, checked at start.
//
//   {
//     "store_urls": {"android": "https://...", "ios": "https://..."},
//     "store_url": "https://...",            the page for every kind of device not named
//     "store_url_allow_ip_and_port": false,  true: a store page may be an IP address or have a port
//     "ads_game_id": "4873219",
//     "web_ads": {"client": "ca-pub-1234567890123456", "test": true}
//   }
//
// A file that names no store page at all keeps the default page for every device.
// Without "web_ads" the browser build shows the game's own break card, as the desktop
// always does, and the page contacts no host but its own.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/services.h"
#include "engine/web_address.h"

namespace game {

// The kinds of device whose app stores can each have a page of the game. Other: a
// system none of the stores serves.
enum class DeviceKind { Android, Ios, Macos, Windows, Linux, Other };
inline constexpr std::size_t kDeviceKinds = 6;

// The name of a kind in settings files and on command lines ("android", "ios", ...).
[[nodiscard]] std::string_view deviceKindName(DeviceKind kind) noexcept;
// The kind of that name, or nullopt.
[[nodiscard]] std::optional<DeviceKind> deviceKindNamed(std::string_view name) noexcept;

inline constexpr std::string_view kDefaultStorePage =
    "https://play.google.com/store/apps/details?id=com.littlesorters.game";

// The publisher whose ads the browser build shows (the ad network's Ad Placement API).
struct WebAdsSettings {
  std::string client;  // the publisher's ad client, "ca-pub-" and sixteen digits
  bool test = false;   // ask the network for test ads only
};

struct Settings {
  // The store page for each kind of device (indexed by DeviceKind); empty where there is none.
  std::array<std::string, kDeviceKinds> storePages = allPages(kDefaultStorePage);
  // What a store page may be beyond a plain host name.
  engine::AddressRules storeRules;
  // The kind of device the game runs on: the platform tells it at start.
  DeviceKind device = DeviceKind::Android;
  std::string adsGameId = "4873219";
  // The browser's ad network; none by default.
  std::optional<WebAdsSettings> webAds;

  // The store page of this device; empty when it has none (the rate button is then hidden).
  [[nodiscard]] const std::string& storeUrl() const noexcept { return storePages[static_cast<std::size_t>(device)]; }
  // The same page on every kind of device.
  [[nodiscard]] static std::array<std::string, kDeviceKinds> allPages(std::string_view url) {
    std::array<std::string, kDeviceKinds> pages;
    pages.fill(std::string(url));
    return pages;
  }
};

struct SettingsError {
  std::string message;  // "<file>: <place>: <reason>"
};

// Parses a settings file's text; keys not given keep their defaults.
[[nodiscard]] std::variant<Settings, SettingsError> parseSettings(std::string_view text, std::string_view file);
// Reads and parses a settings file.
[[nodiscard]] std::variant<Settings, SettingsError> loadSettings(const std::string& path);

// Why an address may not be opened, or nullopt when it may: only this device's store
// page, and only when it passes the address check.
[[nodiscard]] std::optional<std::string> refuseLink(std::string_view url, const Settings& settings);
// The link check of a world: refuseLink with these settings.
class StoreLinkCheck final : public engine::LinkCheck {
 public:
  explicit StoreLinkCheck(const Settings& settings) : settings_(settings) {}
  [[nodiscard]] std::optional<std::string> refuse(std::string_view url) const override {
    return refuseLink(url, settings_);
  }

 private:
  const Settings& settings_;
};
// True when `id` is a seven-digit decimal game identifier.
[[nodiscard]] bool validGameId(std::string_view id) noexcept;
// Why `client` is not a publisher's ad client ("ca-pub-" and sixteen decimal digits), or
// nullopt when it is one.
[[nodiscard]] std::optional<std::string> refuseAdClient(std::string_view client);

}  // namespace game
