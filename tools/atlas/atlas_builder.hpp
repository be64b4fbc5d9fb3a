// Builds the sprite atlas: draws every recipe entry, packs them into pages
// (see pages.hpp for which sprite goes on which page) and describes where
// each one ended up.
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "image.hpp"
#include "pages.hpp"
#include "recipe.hpp"

namespace atlas {

struct AtlasOptions {
  std::string emoji_font = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
  std::string text_font_dir = "/usr/share/fonts/truetype/dejavu";
  int padding = 2;      // free pixels around each sprite, filled with its edge
  int max_side = 2048;  // the largest sheet the game's renderer is sure to accept
};

struct AtlasPage {
  std::string file;  // "atlas-0.png", ...
  std::string group;
  Rgba8Image image;
};

struct AtlasResult {
  std::vector<AtlasPage> pages;
  // { "pages": [ { "file", "group", "width", "height", "white": { x, y, w, h } } ],
  //   "sprites": { name: { page, x, y, w, h, aspect } },
  //   "languages": [ "en", "de", ... ] }   (the tool adds the languages)
  // where "white" is the page's opaque white block, for drawing flat shapes.
  nlohmann::json index;
};

// Draws the sprites and packs each planned page as small as it fits. Throws
// tools::RecipeError naming the recipe file and the sprite at fault.
AtlasResult build_atlas(const Recipe& recipe, const std::vector<PagePlan>& plan, const AtlasOptions& options);
// Everything on one page.
AtlasResult build_atlas(const Recipe& recipe, const AtlasOptions& options);

// The command line program: returns the process exit code, writing errors to
// `err`. Arguments exclude the program name.
int run_atlas_tool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace atlas
