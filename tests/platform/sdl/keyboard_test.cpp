// SDL's keys as the game's: the main row's and the keypad's digits type the same digit,
// both Enters choose, and keys the game has no use for (letters, F11, Escape) are not
// passed on.
#include "platform/sdl/keyboard.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using engine::Key;

TEST(Keyboard, TheGamesKeysAndNoOthers) {
  struct Case {
    SDL_Keycode sdl;
    std::optional<Key> key;
  };
  const Case cases[] = {
      {SDLK_SPACE, Key::Space}, {SDLK_RETURN, Key::Enter}, {SDLK_KP_ENTER, Key::Enter}, {SDLK_TAB, Key::Tab},
      {SDLK_LEFT, Key::Left},   {SDLK_RIGHT, Key::Right},  {SDLK_UP, Key::Up},          {SDLK_DOWN, Key::Down},
      {SDLK_0, Key::Digit0},    {SDLK_5, Key::Digit5},     {SDLK_9, Key::Digit9},       {SDLK_KP_0, Key::Digit0},
      {SDLK_KP_1, Key::Digit1}, {SDLK_KP_9, Key::Digit9},  {SDLK_a, std::nullopt},      {SDLK_F11, std::nullopt},
      {SDLK_ESCAPE, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(desktop::translateKey(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

}  // namespace
