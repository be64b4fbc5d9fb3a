// The names of the pictures the sprite recipe (<content>/art/sprites.json) puts into the
// atlas, which are the pictures a scene may name. The atlas tool reads the whole recipe;
// the start needs only the names, to refuse a scene that names a picture the atlas lacks.
#pragma once

#include <set>
#include <string>
#include <variant>
#include <vector>

namespace game {

using SpriteNames = std::set<std::string, std::less<>>;

// Where the sprite recipe of a content folder is.
[[nodiscard]] std::string spriteRecipeFile(const std::string& contentDir);

// The name of every sprite of the recipe at `file`, and for a text said in every
// language also NAME@LANG for each of `languages` (a scene may name one language's text,
// as the language chooser does). An error names the file, the place and the reason.
[[nodiscard]] std::variant<SpriteNames, std::string> loadSpriteNames(const std::string& file,
                                                                     const std::vector<std::string>& languages);

}  // namespace game
