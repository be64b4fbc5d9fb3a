/*
 * Reads the JSON recipe into a Recipe and checks it on the way, so that later steps get sprites
 * with valid names, sizes and colours. parse_recipe collects the named strings first, because the
 * texts of the sprites are expanded against them, then goes through the sprites in order. Helpers
 * that know nothing of the file throw std::invalid_argument, and parse_recipe turns that into an
 * error naming the place in the recipe. expand_strings is used again by localise, which fills in
 * the translated texts.
 */
#include "recipe.hpp"

#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace atlas {

using tools::RecipeReader;

namespace {

// The limit for emoji pictures only; text sprites have their own range for `px`, 4 to 512, because
// there it is a font size.
constexpr int kMaxSpritePx = 1024;

// Compares with plain ASCII ranges, so the locale has no influence. Since '@' is refused, a recipe
// name can't clash with the NAME@LANG names that localise makes.
bool valid_name(const std::string& name) {
  if (name.empty()) return false;
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (!letter(name[0])) return false;
  for (char c : name) {
    if (!letter(c) && !digit(c) && c != '_') return false;
  }
  return true;
}

}  // namespace

std::string hex_codepoint(std::uint32_t cp) {
  std::ostringstream out;
  out << "U+" << std::uppercase << std::hex;
  // The width holds for the next output only, so it is set after "U+" has been written. 0x41 gives
  // U+0041, while 0x1F34E is already longer than four digits and stays whole.
  out.width(4);
  out.fill('0');
  out << cp;
  return out.str();
}

// Works in a single pass: a replacement is appended and not scanned again, so a "{key}" inside a
// named string stays as it is. With t = "Go", "Play {t}!" is built from "Play ", "Go" and "!". A
// '}' without a '{' before it is ordinary text.
std::string expand_strings(const std::string& text, const std::map<std::string, std::string>& strings) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('{', pos);
    if (open == std::string::npos) {
      out.append(text, pos);
      break;
    }
    out.append(text, pos, open - pos);
    const std::size_t close = text.find('}', open);
    if (close == std::string::npos) throw std::invalid_argument("'{' without a closing '}'");
    const std::string key = text.substr(open + 1, close - open - 1);
    auto it = strings.find(key);
    if (it == strings.end()) throw std::invalid_argument("unknown string {" + key + "}; add it to \"strings\"");
    out += it->second;
    pos = close + 1;
  }
  return out;
}

std::uint32_t parse_emoji_codepoints(const std::string& text) {
  std::vector<std::uint32_t> points;
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    std::size_t used = 0;
    unsigned long value = 0;
    // Six digits are enough for 10FFFF and keep std::stoul from overflowing. Its std::out_of_range
    // would slip past the handler in parse_recipe, which catches std::invalid_argument. The digit
    // test below also refuses signs and a "0x" prefix, which std::stoul would accept.
    bool ok = word.size() <= 6;
    for (char c : word) {
      ok = ok && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
    }
    if (ok) {
      value = std::stoul(word, &used, 16);
      // Surrogates (D800 to DFFF) and values above 10FFFF are not characters, so they are refused
      // though they are valid hexadecimal.
      ok = used == word.size() && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    }
    if (!ok) throw std::invalid_argument("'" + word + "' is not a hexadecimal code point");
    points.push_back(static_cast<std::uint32_t>(value));
  }
  if (points.empty()) throw std::invalid_argument("no code point given");
  // A trailing emoji or text presentation selector doesn't change which
  // picture the colour font has.
  if (points.size() == 2 && (points[1] == 0xFE0F || points[1] == 0xFE0E)) points.pop_back();
  if (points.size() != 1) {
    throw std::invalid_argument(
        "sequences of several code points (ZWJ, skin tones, flags, keycaps) need text "
        "shaping, which this tool doesn't do; use a single code point");
  }
  // Checked after the selector is dropped, so "FE0F" alone and "FE0F FE0F" both end here, while
  // "2B50 FE0F" has become 2B50 and passes.
  if (points[0] == 0xFE0F || points[0] == 0xFE0E || points[0] == 0x200D) {
    throw std::invalid_argument(hex_codepoint(points[0]) + " is a joiner or selector, not a picture");
  }
  return points[0];
}

// The checks rely on reader.fail not returning: the lines after a failed check use the value as if
// it were good.
Recipe parse_recipe(const std::string& json_text, const std::string& file_label) {
  const RecipeReader reader(file_label);
  const nlohmann::json root = tools::parse_json(json_text, file_label);
  reader.expect_object(root, "", {"strings", "sprites"});

  std::map<std::string, std::string> strings;
  if (auto it = root.find("strings"); it != root.end()) {
    if (!it->is_object()) reader.fail("strings", "expected an object of named texts");
    for (const auto& item : it->items()) {
      if (!item.value().is_string()) {
        reader.fail(RecipeReader::member_path("strings", item.key()), "expected a string");
      }
      // Stored as written; references inside these texts are not expanded.
      strings[item.key()] = item.value().get<std::string>();
    }
  }

  Recipe recipe;
  recipe.file_label = file_label;
  recipe.strings = strings;
  const nlohmann::json& list = reader.expect_array(root, "", "sprites");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& entry = list[i];
    const std::string path = RecipeReader::index_path("sprites", i);
    if (!entry.is_object()) reader.fail(path, "expected an object");

    SpriteRecipe sprite;
    sprite.path = path;
    sprite.name = reader.get_string(entry, path, "name");
    if (!valid_name(sprite.name)) {
      reader.fail(RecipeReader::member_path(path, "name"),
                  "'" + sprite.name + "' is not a valid name (letters, digits and '_', starting with a letter)");
    }
    if (!seen.insert(sprite.name).second) {
      reader.fail(RecipeReader::member_path(path, "name"), "'" + sprite.name + "' is used twice");
    }

    const bool is_emoji = entry.contains("emoji");
    const bool is_text = entry.contains("text");
    // The two flags are equal both when neither key is given and when both are, so one comparison
    // covers the two mistakes.
    if (is_emoji == is_text) reader.fail(path, "needs exactly one of \"emoji\" or \"text\"");

    if (is_emoji) {
      reader.expect_object(entry, path, {"name", "emoji", "px", "tint", "trim"});
      sprite.px = reader.get_int(entry, path, "px", 1, kMaxSpritePx);
      EmojiSprite emoji;
      const std::string cps = reader.get_string(entry, path, "emoji");
      try {
        emoji.codepoint = parse_emoji_codepoints(cps);
      } catch (const std::invalid_argument& e) {
        reader.fail(RecipeReader::member_path(path, "emoji"), e.what());
      }
      if (auto tint = reader.find_string(entry, path, "tint")) {
        // Without a "tint" the optional stays empty, which is different from a tint of black.
        emoji.tint = tools::parse_hex_colour(*tint);
        if (!emoji.tint) {
          reader.fail(RecipeReader::member_path(path, "tint"), "'" + *tint + "' is not a colour (expected #RRGGBB)");
        }
      }
      emoji.trim = reader.find_bool(entry, path, "trim").value_or(true);
      sprite.source = emoji;
    } else {
      reader.expect_object(
          entry, path,
          {"name", "text", "px", "color", "font", "max_width_px", "align", "line_spacing", "translate", "box"});
      sprite.px = reader.get_int(entry, path, "px", 4, 512);
      TextSprite text;
      const std::string text_path = RecipeReader::member_path(path, "text");
      const std::string raw = reader.get_string(entry, path, "text");
      try {
        text.text = expand_strings(raw, strings);
      } catch (const std::invalid_argument& e) {
        reader.fail(text_path, e.what());
      }
      // Tested after the expansion, so a text such as "{title}" is refused too when that string is
      // empty.
      if (text.text.empty()) reader.fail(text_path, "is empty");
      const std::string colour = reader.find_string(entry, path, "color").value_or("#000000");
      auto rgb = tools::parse_hex_colour(colour);
      if (!rgb) {
        reader.fail(RecipeReader::member_path(path, "color"), "'" + colour + "' is not a colour (expected #RRGGBB)");
      }
      text.colour = *rgb;
      text.font = reader.find_string(entry, path, "font").value_or(text.font);
      if (text.font.empty() || text.font.find('/') != std::string::npos || text.font.find("..") != std::string::npos) {
        reader.fail(RecipeReader::member_path(path, "font"),
                    "expected a font file name without folder or extension, like DejaVuSans-Bold");
      }
      text.max_width_px = reader.find_int(entry, path, "max_width_px", 8, 2048);
      const std::string align = reader.find_string(entry, path, "align").value_or("center");
      if (align == "center") {
        text.align = Align::center;
      } else if (align == "left") {
        text.align = Align::left;
      } else {
        reader.fail(RecipeReader::member_path(path, "align"),
                    "'" + align + "' is not an alignment (expected center or left)");
      }
      text.line_spacing = reader.find_number(entry, path, "line_spacing", 0.5, 3.0).value_or(1.0);
      // Keeps the text before expansion: localise compares it with the msgid and checks that each
      // translation has the same {key} references, which are gone from text.text.
      if (reader.find_bool(entry, path, "translate").value_or(false)) sprite.translate = raw;
      if (auto box = entry.find("box"); box != entry.end()) {
        const std::string box_path = RecipeReader::member_path(path, "box");
        // The order of the tests matters: the array's size is known before its elements are
        // indexed, and both are known to be integers before get<int> reads them.
        if (!box->is_array() || box->size() != 2 || !(*box)[0].is_number_integer() || !(*box)[1].is_number_integer() ||
            (*box)[0].get<int>() < 8 || (*box)[1].get<int>() < 8 || (*box)[0].get<int>() > 2048 ||
            (*box)[1].get<int>() > 2048) {
          reader.fail(box_path, "expected [width, height] in whole pixels from 8 to 2048");
        }
        text.box = BoxSize{(*box)[0].get<int>(), (*box)[1].get<int>()};
        // Both would set a width limit, so having the two is an error rather than a question of
        // which one wins.
        if (text.max_width_px) reader.fail(box_path, "give either a box or max_width_px: the box's width is the limit");
      } else if (sprite.translate) {
        reader.fail(path, "a translated text needs a \"box\" [width, height] that every language must fit");
      }
      sprite.source = text;
    }
    recipe.sprites.push_back(std::move(sprite));
  }
  if (recipe.sprites.empty()) reader.fail("sprites", "is empty");
  return recipe;
}

// The path also serves as the label, so messages name the file as the caller gave it.
Recipe load_recipe(const std::string& path) { return parse_recipe(tools::read_text_file(path), path); }

}  // namespace atlas
