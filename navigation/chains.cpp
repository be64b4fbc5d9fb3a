/*
 * Checks the menus first, then the chains in table order, and stops at the first missing name.
 */
#include "navigation/chains.h"

namespace game {

std::optional<std::string> missingGameScene(const engine::SceneCatalogue& catalogue) {
  for (SceneTarget menu : {scenes::kMainMenu, scenes::kChoose, scenes::kInfo})
    if (!catalogue.contains(menu.name))
      return std::string("scene list: the game needs a scene named \"") + menu.name + "\"";
  for (const Chain& chain : kChains) {
    const auto levels = chain.levelScenes();
    // The index counts from 0, the message from 1: a missing "pizza_2" is reported as level 2.
    for (std::size_t i = 0; i < levels.size(); ++i)
      if (!catalogue.contains(levels[i]))
        return std::string("scene list: the game needs a scene named \"") + levels[i] + "\", level " +
               std::to_string(i + 1) + " of the chain that \"" + chain.button + "\" starts";
  }
  return std::nullopt;
}

}  // namespace game
