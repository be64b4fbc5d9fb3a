/*
 * Turns a settings file's JSON into either a complete set of values or one error message, and
 * decides which links may be opened. Loading reads the text and hands it to the parser, which
 * starts from the defaults and checks each value it is given. The link check runs the same address
 * test, then compares with the configured store page. In the refusal functions an empty optional
 * means accepted.
 */
#include "engine/settings.h"

#include <nlohmann/json.hpp>

#include "engine/read_file.h"

namespace engine {

bool validGameId(std::string_view id) noexcept {
  if (id.size() != 7) return false;
  for (char c : id)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<std::string> refuseAddress(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (url.substr(0, scheme.size()) != scheme) return "only https addresses are opened";
  if (url.size() > 2048) return "address too long";
  for (unsigned char c : url) {
    if (c <= 0x20 || c >= 0x7f) return "address contains a space, a control or a non-ASCII character";
    switch (c) {
      case '"': case '\'': case '`': case '\\': case '<': case '>': case '|': case ';':
      case '$': case '{': case '}': case '^':
        return "address contains a character that is not allowed in a link";
      default: break;
    }
  }
  const std::string_view rest = url.substr(scheme.size());
  // With none of these characters hostEnd is npos and the host is all of rest; "a.b?x=1" gives
  // "a.b".
  const std::size_t hostEnd = rest.find_first_of("/?#");
  const std::string_view host = rest.substr(0, hostEnd);
  if (host.empty()) return "address has no host";
  if (host.find('@') != std::string_view::npos) return "address carries user information";
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':';
    if (!ok) return "address has an invalid host";
  }
  return std::nullopt;
}

std::optional<std::string> refuseLink(std::string_view url, const Settings& settings) {
  if (auto why = refuseAddress(url)) return why;
  // Compared byte for byte: an extra slash or parameter is enough to refuse the link.
  if (url != settings.storeUrl) return "address is not the game's store page";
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
  // Starts with the defaults, so "{}" is a valid file that changes nothing.
  Settings s;
  for (const auto& [key, value] : j.items()) {
    if (key == "store_url") {
      if (!value.is_string()) return SettingsError{f + ": store_url: expected a string"};
      s.storeUrl = value.get<std::string>();
      if (auto why = refuseAddress(s.storeUrl)) return SettingsError{f + ": store_url: " + *why};
    } else if (key == "ads_game_id") {
      if (!value.is_string()) return SettingsError{f + ": ads_game_id: expected a string of seven digits"};
      s.adsGameId = value.get<std::string>();
      if (!validGameId(s.adsGameId)) return SettingsError{f + ": ads_game_id: expected seven decimal digits"};
    } else {
      // An unknown key is an error, so a misspelled name cannot silently leave a default in force.
      return SettingsError{f + ": " + key + ": unknown setting"};
    }
  }
  return s;
}

std::variant<Settings, SettingsError> loadSettings(const std::string& path) {
  int error = 0;
  const std::optional<std::string> text = readFile(path, &error);
  if (!text) return SettingsError{path + ": the settings cannot be read (" + failureReason(error) + ")"};
  return parseSettings(*text, path);
}

}  // namespace engine
