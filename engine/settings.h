// The game's settings file: the store page address and the ad service's game
// identifier, with defaults, checked at start.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

struct Settings {
  std::string storeUrl = "https://play.google.com/store/apps/details?id=com.littlesorters.game";
  std::string adsGameId = "4873219";
};

struct SettingsError {
  std::string message;  // "<file>: <place>: <reason>"
};

// Parses a settings file's text; keys not given keep their defaults.
[[nodiscard]] std::variant<Settings, SettingsError> parseSettings(std::string_view text, std::string_view file);
// Reads and parses a settings file.
[[nodiscard]] std::variant<Settings, SettingsError> loadSettings(const std::string& path);

// Why an address may not be opened, or nullopt when it may: only the configured store
// page, over https, with nothing a shell or an intent parser could read differently.
[[nodiscard]] std::optional<std::string> refuseLink(std::string_view url, const Settings& settings);
// The checks on an address alone (https, no spaces, quotes, control characters, ...).
[[nodiscard]] std::optional<std::string> refuseAddress(std::string_view url);
// True when `id` is a seven-digit decimal game identifier.
[[nodiscard]] bool validGameId(std::string_view id) noexcept;

}  // namespace engine
