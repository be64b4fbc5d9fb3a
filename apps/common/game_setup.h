// What every entry point does before the first frame: register the game's behaviour
// classes, find and check the content and the settings.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "apps/common/sprite_names.h"
#include "engine/registry.h"
#include "engine/scene_catalogue.h"
#include "game_settings/settings.h"
#include "synth/sound_recipe.h"

namespace game {

// Every behaviour class of the game, from each folder's own register function
// (registerNavigation, registerFruit, ...).
void registerGame(engine::Registry& registry);

// The scenes the game's behaviours load must all be in the list.
[[nodiscard]] std::optional<std::string> checkGameScenes(const engine::SceneCatalogue& catalogue);

// The content folder: `explicitDir` when given, else "content" under the working
// directory, else the source checkout's content folder.
[[nodiscard]] std::string findContentDir(const std::optional<std::string>& explicitDir);

// Reads the registry's content and checks it; an error message names file, place, reason.
// With SceneParsing::WhenUsed only the scene list is checked now (see engine::SceneParsing).
// With `names`, every sound clip and picture the scenes name must be one of them.
[[nodiscard]] std::variant<engine::SceneCatalogue, std::string> loadGameContent(
    const std::string& contentDir, const engine::Registry& registry,
    engine::SceneParsing parsing = engine::SceneParsing::AtLoad, const engine::KnownNames* names = nullptr);

// The settings: `file` when given, else <content>/settings.json when present, else defaults.
[[nodiscard]] std::variant<game::Settings, std::string> loadGameSettings(const std::optional<std::string>& file,
                                                                           const std::string& contentDir);

// The sound recipe, <content>/sounds/sounds.json, checked; the message names the file,
// the place and the reason.
[[nodiscard]] std::variant<synth::SoundRecipe, std::string> loadGameSounds(const std::string& contentDir);

// Everything the game reads from its content folder, checked.
struct CheckedContent {
  engine::SceneCatalogue catalogue;
  game::Settings settings;
  synth::SoundRecipe sounds;  // empty when not read with the rest (see checkGameContent)
  SpriteNames sprites;        // the sprite recipe's pictures; read with the sounds
};

// In this order, the first error's message: with `withSounds`, the translations (none a
// folder), the sound recipe and the sprite recipe's names; the scenes, which with
// SceneParsing::AtLoad and `withSounds` may name only clips the sound recipe makes and
// pictures of the sprite recipe; the settings (`settingsFile` or the content's). Without
// `withSounds` the caller reads the sound recipe itself, later (loadGameSounds), and the
// names are not checked: the browser's content was checked, by game-sim, when it was packed.
[[nodiscard]] std::variant<CheckedContent, std::string> checkGameContent(
    const std::string& contentDir, const std::optional<std::string>& settingsFile, const engine::Registry& registry,
    engine::SceneParsing parsing = engine::SceneParsing::AtLoad, bool withSounds = true);

}  // namespace game
