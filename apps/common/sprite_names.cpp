/*
 * Reads the sprite recipe just far enough to collect the names a scene may use, and stops at the
 * first entry of the wrong shape. Other fields of a sprite are not looked at.
 */
#include "apps/common/sprite_names.h"

#include <nlohmann/json.hpp>

#include "engine/read_file.h"

namespace game {

std::string spriteRecipeFile(const std::string& contentDir) { return contentDir + "/art/sprites.json"; }

std::variant<SpriteNames, std::string> loadSpriteNames(const std::string& file,
                                                       const std::vector<std::string>& languages) {
  engine::ReadError error;
  const std::optional<std::string> text = engine::readFile(file, engine::readLimit::kContent, &error);
  if (!text) return file + ": the sprite recipe cannot be read (" + error.reason + ")";
  nlohmann::json recipe;
  try {
    recipe = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {  // also numbers too large for a double
    return file + ": malformed JSON: " + e.what();
  }
  // The order matters: operator[] would throw on a list and would add a missing "sprites" as null.
  if (!recipe.is_object() || !recipe.contains("sprites") || !recipe["sprites"].is_array())
    return file + ": sprites: expected a list of sprites";
  SpriteNames names;
  const nlohmann::json& sprites = recipe["sprites"];
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const std::string place = file + ": sprites[" + std::to_string(i) + "]";
    if (!sprites[i].is_object()) return place + ": expected an object";
    const auto name = sprites[i].find("name");
    if (name == sprites[i].end() || !name->is_string()) return place + ".name: expected a string";
    // A repeated name yields the element already in the set. The reference stays valid during the
    // insertions below, as std::set does not move its elements.
    const std::string& own = *names.insert(name->get<std::string>()).first;
    const auto translate = sprites[i].find("translate");
    if (translate == sprites[i].end()) continue;
    if (!translate->is_boolean()) return place + ".translate: expected true or false";
    // With languages "de" and "fr", a translated "title" gives "title", "title@de" and "title@fr".
    if (translate->get<bool>())
      for (const std::string& language : languages) names.insert(own + "@" + language);
  }
  return names;
}

}  // namespace game
