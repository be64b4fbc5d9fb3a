// The check of a web address before the game opens it or accepts it as a setting: a
// well-formed https address whose host is a plain host name, with nothing a shell, a
// URL parser or an intent parser could read differently.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct AddressRules {
  // An IP address as the host, or a port after it: refused unless the game's rules ask
  // for it (a page on a test server, say).
  bool allowIpAndPort = false;
};

// Why `url` may not be opened, or nullopt when it may.
[[nodiscard]] std::optional<std::string> refuseAddress(std::string_view url, AddressRules rules = {});

}  // namespace engine
