#include "apps/common/game_setup.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "ads/register_ads.h"
#include "engine/read_file.h"
#include "mechanics/register_mechanics.h"
#include "minigames/animal_feeding/register_animal_feeding.h"
#include "minigames/animal_homes/register_animal_homes.h"
#include "minigames/fruit/register_fruit.h"
#include "minigames/pizza/register_pizza.h"
#include "minigames/toys/register_toys.h"
#include "minigames/winter/register_winter.h"
#include "navigation/chains.h"
#include "navigation/register_navigation.h"
#include "sound/register_sound.h"
#include "synth/recipe_reader.h"

#ifndef GAME_SOURCE_CONTENT_DIR
#define GAME_SOURCE_CONTENT_DIR "content"
#endif

namespace game {

void registerGame(engine::Registry& registry) {
  registerNavigation(registry);
  registerMechanics(registry);
  registerSound(registry);
  registerAds(registry);
  registerFruit(registry);
  registerToys(registry);
  registerPizza(registry);
  registerAnimalFeeding(registry);
  registerAnimalHomes(registry);
  registerWinter(registry);
}

std::optional<std::string> checkGameScenes(const engine::SceneCatalogue& catalogue) {
  return missingGameScene(catalogue);
}

std::string findContentDir(const std::optional<std::string>& explicitDir) {
  if (explicitDir) return *explicitDir;
  if (std::filesystem::exists("content/scenes/scenes.json")) return "content";
  return GAME_SOURCE_CONTENT_DIR;
}

namespace {
// Why `dir` cannot be read as a folder, or nullopt when it can.
std::optional<std::string> unreadableFolder(const std::string& dir) {
  std::error_code ec;
  const auto status = std::filesystem::status(dir, ec);
  if (ec) return engine::failureReason(ec.value());
  if (!std::filesystem::is_directory(status)) return std::string("not a folder");
  if (::access(dir.c_str(), R_OK | X_OK) != 0) return engine::failureReason(errno);
  return std::nullopt;
}
}  // namespace

std::variant<engine::SceneCatalogue, std::string> loadGameContent(const std::string& contentDir,
                                                                  const engine::Registry& registry,
                                                                  engine::SceneParsing parsing) {
  if (auto why = unreadableFolder(contentDir)) return contentDir + ": the content folder cannot be read (" + *why + ")";
  auto loaded = engine::SceneCatalogue::load(engine::folderSource(contentDir), registry, parsing);
  if (auto* e = std::get_if<engine::ContentError>(&loaded)) return e->message;
  auto& catalogue = std::get<engine::SceneCatalogue>(loaded);
  if (auto missing = checkGameScenes(catalogue)) return contentDir + "/scenes/scenes.json: " + *missing;
  return std::move(catalogue);
}

std::variant<game::Settings, std::string> loadGameSettings(const std::optional<std::string>& file,
                                                             const std::string& contentDir) {
  std::string path;
  if (file) {
    path = *file;
  } else {
    path = contentDir + "/settings.json";
    if (!std::filesystem::exists(path)) return game::Settings{};
  }
  auto loaded = game::loadSettings(path);
  if (auto* e = std::get_if<game::SettingsError>(&loaded)) return e->message;
  return std::get<game::Settings>(loaded);
}

std::variant<synth::SoundRecipe, std::string> loadGameSounds(const std::string& contentDir) {
  const std::string path = contentDir + "/sounds/sounds.json";
  engine::ReadError error;
  const std::optional<std::string> text = engine::readFile(path, engine::readLimit::kContent, &error);
  if (!text) return path + ": the sound recipe cannot be read (" + error.reason + ")";
  try {
    return synth::parse_sound_recipe(*text, path);
  } catch (const synth::RecipeError& e) {
    return std::string(e.what());
  }
}

std::variant<CheckedContent, std::string> checkGameContent(const std::string& contentDir,
                                                           const std::optional<std::string>& settingsFile,
                                                           const engine::Registry& registry,
                                                           engine::SceneParsing parsing, bool withSounds) {
  auto content = loadGameContent(contentDir, registry, parsing);
  if (auto* e = std::get_if<std::string>(&content)) return *e;
  auto settings = loadGameSettings(settingsFile, contentDir);
  if (auto* e = std::get_if<std::string>(&settings)) return *e;
  std::variant<synth::SoundRecipe, std::string> sounds = synth::SoundRecipe{};
  if (withSounds) sounds = loadGameSounds(contentDir);
  if (auto* e = std::get_if<std::string>(&sounds)) return *e;
  return CheckedContent{std::move(std::get<engine::SceneCatalogue>(content)),
                        std::move(std::get<game::Settings>(settings)),
                        std::move(std::get<synth::SoundRecipe>(sounds))};
}

}  // namespace game
