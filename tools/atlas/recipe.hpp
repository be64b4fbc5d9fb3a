// The sprite recipe: which pictures go into the atlas and how each is made.
//
// {
//   "strings": { "game_title": "Little Sorters" },
//   "sprites": [
//     { "name": "cat", "emoji": "1F431", "px": 128, "tint": "#FFD0D0" },
//     { "name": "title", "text": "{game_title}", "px": 96, "color": "#3A2A1A",
//       "font": "DejaVuSans-Bold", "max_width_px": 900, "align": "center" }
//   ]
// }
//
// Emoji sprites are cut to the picture's visible area and scaled so that the
// longer side is `px` pixels. Text sprites use `px` as the font size; "{key}"
// in a text is replaced by the matching entry of "strings", so words used in
// several places (like the game's title) are written once.
#pragma once

#include "recipe_reader.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace atlas {

struct EmojiSprite {
    std::uint32_t codepoint = 0;
    std::optional<tools::Rgb> tint;
    bool trim = true;
};

enum class Align { left, center };

struct TextSprite {
    std::string text;  // UTF-8, "{key}" references already replaced
    tools::Rgb colour;
    std::string font = "DejaVuSans";
    std::optional<int> max_width_px;
    Align align = Align::center;
    double line_spacing = 1.0;
};

struct SpriteRecipe {
    std::string name;
    int px = 0;
    std::variant<EmojiSprite, TextSprite> source;
    std::string path;  // where it sits in the recipe, e.g. "sprites[4]"
};

struct Recipe {
    std::string file_label;  // how the file is named in messages
    std::vector<SpriteRecipe> sprites;
};

// Parses recipe text. Throws tools::RecipeError naming `file_label` and the
// offending place.
Recipe parse_recipe(const std::string& json_text, const std::string& file_label);

Recipe load_recipe(const std::string& path);

// "1F431" or "2B50 FE0F": one code point, optionally followed by a variation
// selector. Throws std::invalid_argument with a readable reason otherwise.
std::uint32_t parse_emoji_codepoints(const std::string& text);

}  // namespace atlas
