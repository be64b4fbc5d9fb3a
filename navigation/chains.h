// The level chains, one row per mini-game: the chooser button in "Choose" that starts
// it, and its levels in the order they are played, by scene name. The chooser enters a
// chain at its first level; the completion controller of each level says which level of
// which chain it ends, gives that level's star, and goes on to the next one, the last
// one back to "Choose" with the chain's sticker. The scenes keep their build indices in
// the scene list; the game enters them by name. A new mini-game is its folder, its
// scenes and one row here.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/scene_catalogue.h"
#include "navigation/scenes.h"
#include "navigation/transitions.h"

namespace game {

// The longest chain; a longer row does not build until this grows with it.
inline constexpr std::size_t kMaxChainLength = 5;

struct Chain {
  const char* button;                               // the chooser button that starts it
  std::array<const char*, kMaxChainLength> levels;  // its level scenes in order; null after the last

  // How many levels it has.
  [[nodiscard]] constexpr std::size_t length() const noexcept {
    std::size_t n = 0;
    while (n < levels.size() && levels[n] != nullptr) ++n;
    return n;
  }
  // Its level scenes in order.
  [[nodiscard]] constexpr std::span<const char* const> levelScenes() const noexcept {
    return {levels.data(), length()};
  }
  // The scene of its first level, where the chooser button leads.
  [[nodiscard]] constexpr SceneTarget first() const noexcept { return SceneTarget::named(levels[0]); }
};

// In the order the chooser tests its button's name.
inline constexpr Chain kChains[] = {
    {"FruitLevel", {"fruit_1", "fruit_2", "fruit_3", "fruit_4", "fruit_5"}},
    {"PizzaLevel", {"Pizza", "pizza_2", "pizza_3"}},
    {"ToysLevel", {"toys_1", "toys_2", "toys_3"}},
    {"AnimalEat", {"feeding_1", "feeding_2", "feeding_3"}},
    {"AnimalHouseLevel", {"homes_1", "homes_2", "homes_3"}},
    {"Winter", {"winter_1", "winter_2", "winter_3"}},
};

// The table's own rules: every chain has a first level, no two chains start at the same
// button, and no scene is a level twice (its controller could lead only one way on).
[[nodiscard]] consteval bool wellFormed(std::span<const Chain> chains) {
  for (std::size_t i = 0; i < chains.size(); ++i) {
    if (chains[i].length() == 0) return false;
    for (std::size_t j = 0; j < chains.size(); ++j) {
      if (i != j && std::string_view(chains[i].button) == chains[j].button) return false;
      for (std::size_t k = 0; k < chains[i].length(); ++k)
        for (std::size_t l = 0; l < chains[j].length(); ++l)
          if ((i != j || k != l) && std::string_view(chains[i].levels[k]) == chains[j].levels[l]) return false;
    }
  }
  return true;
}
static_assert(wellFormed(kChains), "a chain without levels, a button twice or a scene in two places");

// The chain that this chooser button starts. Evaluated at compile time, a button without
// a row does not build.
[[nodiscard]] constexpr const Chain& chainOf(std::string_view button) {
  for (const Chain& c : kChains)
    if (button == c.button) return c;
  throw std::string_view("no level chain starts at this chooser button");
}

// Where a level's controller goes once the level is done, the sticker it gives (the
// button of its chain after the last level, null before) and the star it gives (level
// `level` of the chain started by `chain`; none where `chain` is null).
struct LevelExit {
  SceneTarget next;
  const char* sticker = nullptr;
  const char* chain = nullptr;
  std::size_t level = 0;
};

// The exit of level `level` (counted from 1) of the chain started by `button`. A level
// the chain does not have does not build (the plans are constants).
[[nodiscard]] constexpr LevelExit exitOf(std::string_view button, std::size_t level) {
  const Chain& c = chainOf(button);
  if (level < 1 || level > c.length()) throw std::string_view("the chain has no such level");
  if (level == c.length()) return {scenes::kChoose, c.button, c.button, level};
  return {SceneTarget::named(c.levels[level]), nullptr, c.button, level};
}

// The first scene the game's chains and menus need that the scene list lacks, with what
// it is; nullopt when every one is there.
[[nodiscard]] std::optional<std::string> missingGameScene(const engine::SceneCatalogue& catalogue);

}  // namespace game
