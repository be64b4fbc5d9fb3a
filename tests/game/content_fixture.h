// The game's own content, loaded once for all whole-game checks.
#pragma once

#include <gtest/gtest.h>

#include "game_probe.h"

namespace gametest {

// The content, or null after reporting why it does not load.
inline const gameprobe::GameContent* gameContent() {
  static const auto loaded = gameprobe::loadGame();
  if (const auto* e = std::get_if<std::string>(&loaded)) {
    ADD_FAILURE() << *e;
    return nullptr;
  }
  return std::get<std::unique_ptr<gameprobe::GameContent>>(loaded).get();
}

}  // namespace gametest
