/*
 * Maps key names and digit keys to and from Key values; both functions count from Digit0, so the
 * ten digit enumerators must stay consecutive and in order.
 */
#include "engine/keys.h"

#include <array>
#include <utility>

namespace engine {

std::optional<Key> keyNamed(std::string_view name) noexcept {
  static constexpr std::array<std::pair<std::string_view, Key>, 7> kNamed{{{"space", Key::Space},
                                                                           {"enter", Key::Enter},
                                                                           {"tab", Key::Tab},
                                                                           {"left", Key::Left},
                                                                           {"right", Key::Right},
                                                                           {"up", Key::Up},
                                                                           {"down", Key::Down}}};
  for (const auto& [n, k] : kNamed)
    if (n == name) return k;
  // Digits are computed rather than listed: "7" gives Digit0 + 7, while "12" and the empty name
  // fail the size test.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Digit0) + (name[0] - '0'));
  return std::nullopt;
}

std::optional<int> digitOf(Key key) noexcept {
  // Keys declared before Digit0 come out negative: Space gives -7 and is refused.
  const int d = static_cast<int>(key) - static_cast<int>(Key::Digit0);
  if (d < 0 || d > 9) return std::nullopt;
  return d;
}

}  // namespace engine
