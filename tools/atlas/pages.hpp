// Which sprites go on which atlas page. The game loads a page when it first needs one
// of its pictures, so the pages follow the content: the first page holds exactly the
// pictures that the scenes shown at start (the main menu) show when they start, the
// objects that are active then; the page after it what those scenes show only later (the
// grown-up gate's panels, laid out hidden; the curtain spawned on a click), which the
// browser fetches right after the first frame; then one page per mini-game chain (the
// scenes whose files share a stem, fruit_1 ... fruit_5) with the pictures that chain
// brings in first; then, for the texts said in every language, a page per language with
// those no scene names itself; last, a page of the pictures no scene names (the game's
// code draws them).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "recipe.hpp"

namespace atlas {

// The sprites one scene (with the prefabs it uses) names.
struct SceneUse {
  std::string name;   // as in scenes.json
  std::string chain;  // the file's stem without its trailing _N: "fruit" for fruit_3.json
  std::set<std::string> sprites;
  // Of those, the ones named by objects shown when the scene starts: an object that is
  // active, below parents that all are (prefab instances merged as the game merges them),
  // with the sprites its behaviours name. Spawned prefabs are not among them.
  std::set<std::string> shown;
};

// Reads content/scenes/scenes.json, every scene it lists and the prefabs they use
// (content/prefabs/NAME.json, by "prefab": NAME and by "prefab:NAME" references). A
// sprite use is an object's "sprite": {"sprite": NAME} and any behaviour parameter (a
// text or a list of texts) that names a sprite of `sprite_names`. In scene-list order.
// Throws tools::RecipeError naming the file for a file that can't be read.
std::vector<SceneUse> scan_content(const std::string& content_dir, const std::set<std::string>& sprite_names);

struct PagePlan {
  std::string group;                 // "first", "first-later", a chain's name, "lang-de" or "other"
  std::vector<std::size_t> sprites;  // indices into the recipe, in recipe order
};

// Page 0 ("first") holds the sprites the `first_scenes` show at the start; page 1
// ("first-later") the rest of what they use; then a page per chain, in the order
// the chains first appear in the scene list, holding its sprites that no earlier page
// has; then a page per `page_group` of the sprites not placed yet ("lang-de"); then
// "other" with the rest. Pages left empty are dropped (except the first).
// Throws tools::RecipeError if a first scene is not in the list.
std::vector<PagePlan> plan_pages(const Recipe& recipe, const std::vector<SceneUse>& scenes,
                                 const std::vector<std::string>& first_scenes);

}  // namespace atlas
