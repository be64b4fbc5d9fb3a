/*
 * Registers the behaviour classes and turns a content folder into checked values before there is a
 * world. Each loader returns a variant with either its value or an error message, and
 * checkGameContent() runs them in turn and stops at the first message. The sound and sprite
 * recipes come before the scenes because the scene check needs the names collected from them.
 */
#include "apps/common/game_setup.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "ads/register_ads.h"
#include "engine/language.h"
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
// Used when the build defines no folder; being relative, it is resolved against the working
// directory.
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

// An explicit folder is returned untested, since loadGameContent() and checkGameContent() report
// an unreadable one. The working directory's "content" counts only if it holds the scene list, so
// an unrelated folder of that name is passed over.
std::string findContentDir(const std::optional<std::string>& explicitDir) {
  if (explicitDir) return *explicitDir;
  if (std::filesystem::exists("content/scenes/scenes.json")) return "content";
  return GAME_SOURCE_CONTENT_DIR;
}

namespace {
std::string soundRecipeFile(const std::string& contentDir) { return contentDir + "/sounds/sounds.json"; }

// Why `dir` cannot be read as a folder, or nullopt when it can.
std::optional<std::string> unreadableFolder(const std::string& dir) {
  std::error_code ec;
  const auto status = std::filesystem::status(dir, ec);
  if (ec) return engine::failureReason(ec.value());
  if (!std::filesystem::is_directory(status)) return std::string("not a folder");
  // Read permission lets the names be listed and execute permission lets the files inside be
  // opened, so a folder needs both. For an ordinary user, one with mode 0644 passes the folder
  // test above and is refused here.
  if (::access(dir.c_str(), R_OK | X_OK) != 0) return engine::failureReason(errno);
  return std::nullopt;
}
// A translation (translations/LANG.po) that is a folder: the atlas tool refuses it, and
// the start should not count it as a language either.
std::optional<std::string> translationFolder(const std::string& contentDir) {
  // With an error code, a folder that cannot be opened gives an empty iteration instead of an
  // exception, so content without translations has no fault here. If several entries are folders,
  // the one met first is named, in no fixed order.
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(contentDir + "/translations", ec))
    if (item.path().extension() == ".po" && item.is_directory(ec))
      return contentDir + "/translations/" + item.path().filename().string() + ": is a folder, not a translation file";
  return std::nullopt;
}
}  // namespace

std::variant<engine::SceneCatalogue, std::string> loadGameContent(const std::string& contentDir,
                                                                  const engine::Registry& registry,
                                                                  engine::SceneParsing parsing,
                                                                  const engine::KnownNames* names) {
  if (auto why = unreadableFolder(contentDir)) return contentDir + ": the content folder cannot be read (" + *why + ")";
  auto loaded = engine::SceneCatalogue::load(engine::folderSource(contentDir), registry, parsing, names);
  if (auto* e = std::get_if<engine::ContentError>(&loaded)) return e->message;
  auto& catalogue = std::get<engine::SceneCatalogue>(loaded);
  if (auto missing = checkGameScenes(catalogue)) return contentDir + "/scenes/scenes.json: " + *missing;
  // `catalogue` is a reference into `loaded`, so without the move the return would have to copy
  // it.
  return std::move(catalogue);
}

std::variant<game::Settings, std::string> loadGameSettings(const std::optional<std::string>& file,
                                                             const std::string& contentDir) {
  std::string path;
  if (file) {
    path = *file;
  } else {
    path = contentDir + "/settings.json";
    // Only the content's own settings file may be absent. A file the caller names goes on to
    // loadSettings() even when it does not exist, so a mistyped path does not silently become the
    // defaults.
    if (!std::filesystem::exists(path)) return game::Settings{};
  }
  auto loaded = game::loadSettings(path);
  if (auto* e = std::get_if<game::SettingsError>(&loaded)) return e->message;
  return std::get<game::Settings>(loaded);
}

std::variant<synth::SoundRecipe, std::string> loadGameSounds(const std::string& contentDir) {
  const std::string path = soundRecipeFile(contentDir);
  engine::ReadError error;
  const std::optional<std::string> text = engine::readFile(path, engine::readLimit::kContent, &error);
  if (!text) return path + ": the sound recipe cannot be read (" + error.reason + ")";
  // The parser reports faults by throwing; turning RecipeError into text here keeps to the variant
  // results the callers test. Other exceptions pass through.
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
  // A missing content folder is named before the files in it.
  if (auto why = unreadableFolder(contentDir)) return contentDir + ": the content folder cannot be read (" + *why + ")";
  // Both start with an empty value, not a message, so that the std::get calls at the end also
  // succeed when `withSounds` is false.
  std::variant<synth::SoundRecipe, std::string> sounds = synth::SoundRecipe{};
  std::variant<SpriteNames, std::string> sprites = SpriteNames{};
  std::optional<engine::KnownNames> names;
  if (withSounds) {
    if (auto fault = translationFolder(contentDir)) return *fault;
    sounds = loadGameSounds(contentDir);
    if (auto* e = std::get_if<std::string>(&sounds)) return *e;
    sprites = loadSpriteNames(spriteRecipeFile(contentDir), engine::contentLanguages(contentDir));
    if (auto* e = std::get_if<std::string>(&sprites)) return *e;
    // The names serve the check of whole scenes, which is made now only with AtLoad. They are
    // copied, because the recipe and the sprite names themselves are still to be returned.
    if (parsing == engine::SceneParsing::AtLoad) {
      names.emplace();
      for (const synth::Clip& clip : std::get<synth::SoundRecipe>(sounds).clips) names->sounds.insert(clip.name);
      names->soundsFile = soundRecipeFile(contentDir);
      names->sprites = std::get<SpriteNames>(sprites);
      names->spritesFile = spriteRecipeFile(contentDir);
    }
  }
  // A null pointer here means that the names used in scenes are not checked.
  auto content = loadGameContent(contentDir, registry, parsing, names ? &*names : nullptr);
  if (auto* e = std::get_if<std::string>(&content)) return *e;
  auto settings = loadGameSettings(settingsFile, contentDir);
  if (auto* e = std::get_if<std::string>(&settings)) return *e;
  // Each message has returned above, so all four variants hold their values and can be moved out.
  return CheckedContent{std::move(std::get<engine::SceneCatalogue>(content)),
                        std::move(std::get<game::Settings>(settings)),
                        std::move(std::get<synth::SoundRecipe>(sounds)), std::move(std::get<SpriteNames>(sprites))};
}

}  // namespace game
