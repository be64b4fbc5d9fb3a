// The keys the game answers: the focus moves with Tab and the arrows, Space and Enter
// choose, the digits type on a keypad. A port turns its keyboard into these; game-sim's
// `key NAME` names them.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Key {
  Space, Enter, Tab, Left, Right, Up, Down,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
};

// The key a name stands for: "space", "enter", "tab", "left", "right", "up", "down", "0"-"9".
[[nodiscard]] std::optional<Key> keyNamed(std::string_view name) noexcept;
// The digit a digit key types, if it is one.
[[nodiscard]] std::optional<int> digitOf(Key key) noexcept;

}  // namespace engine
