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
//
// A text with "translate": true is said in every language of the translations folder:
// its "text" is the English original and the msgid of its entry (msgctxt: the sprite's
// name) in each LANG.po; it needs a "box": [W, H] in pixels, which every language's
// text must fit, and is drawn as one sprite NAME@LANG per language, each exactly the
// box's size so that the scenes lay them out alike.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "recipe_reader.hpp"

namespace atlas {

struct EmojiSprite {
  std::uint32_t codepoint = 0;
  std::optional<tools::Rgb> tint;
  bool trim = true;
};

// `left` is the start of the line: the right side for a right-to-left paragraph.
enum class Align { left, center };

struct BoxSize {
  int w = 0;
  int h = 0;
};

struct TextSprite {
  std::string text;  // UTF-8, "{key}" references already replaced
  tools::Rgb colour;
  std::string font = "DejaVuSans";
  std::optional<int> max_width_px;
  Align align = Align::center;
  double line_spacing = 1.0;
  std::optional<BoxSize> box;  // drawn at exactly this size; the text must fit it
  std::string language;        // a BCP 47 tag for shaping ("de", "ar"), empty when unknown
};

struct SpriteRecipe {
  std::string name;
  int px = 0;
  std::variant<EmojiSprite, TextSprite> source;
  std::string path;  // where it sits in the recipe, e.g. "sprites[4]"
  // A text said in every language: its "text" before the {key} references are
  // replaced, the msgid of its translations.
  std::optional<std::string> translate;
  std::string page_group;  // the page it goes on unless a scene names it: "lang-de"
  // Where a translated text comes from ("content/translations/de.po:42"), named in
  // messages about drawing it; empty for the recipe's own texts.
  std::string source_place;
};

struct Recipe {
  std::string file_label;  // how the file is named in messages
  std::vector<SpriteRecipe> sprites;
  std::map<std::string, std::string> strings;  // the "{key}" texts
};

// Parses recipe text. Throws tools::RecipeError naming `file_label` and the
// offending place.
Recipe parse_recipe(const std::string& json_text, const std::string& file_label);

Recipe load_recipe(const std::string& path);

// Replaces each "{key}" in `text` with strings[key]. Throws std::invalid_argument with a
// readable reason for an unknown key or a '{' without its '}'.
std::string expand_strings(const std::string& text, const std::map<std::string, std::string>& strings);

// "1F431" or "2B50 FE0F": one code point, optionally followed by a variation
// selector. Throws std::invalid_argument with a readable reason otherwise.
std::uint32_t parse_emoji_codepoints(const std::string& text);

// "U+1F34E": a code point as error messages name it.
std::string hex_codepoint(std::uint32_t cp);

}  // namespace atlas
