/*
 * Loads the translation files of a folder and uses them to turn each translated sprite of the
 * recipe into one sprite per language. load_languages() puts English at index 0 with an empty
 * PoFile, and localise() depends on that place: index 0 takes the recipe's own text, the indices
 * from 1 up look theirs up in the .po entries. Each translation is checked against the English
 * text before it is used, and the first mismatch throws, so the result has a text for every
 * language or there is no result.
 */
#include "translations.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "recipe_reader.hpp"

namespace atlas {

using tools::RecipeError;

namespace {

// "de", "pt", "pt_BR", "ast": letters as the .po file names of translation projects.
bool valid_code(const std::string& code) {
  // Plain ASCII ranges keep the answer independent of the locale.
  const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  const std::size_t underscore = code.find('_');
  const std::string language = code.substr(0, underscore);
  if (language.size() < 2 || language.size() > 3 || !std::all_of(language.begin(), language.end(), lower)) return false;
  if (underscore == std::string::npos) return true;
  // Everything after the first underscore is the region, so "pt_BR" passes while "pt_br", "pt_"
  // and "pt_BR_x" are refused.
  const std::string region = code.substr(underscore + 1);
  return region.size() == 2 && std::all_of(region.begin(), region.end(), upper);
}

// The {key} references of a text, in order of first use.
std::set<std::string> references(const std::string& text) {
  // A set, so a key used twice counts once: a translation must use the same keys as the English
  // text, but not equally often.
  std::set<std::string> keys;
  std::size_t pos = 0;
  while ((pos = text.find('{', pos)) != std::string::npos) {
    const std::size_t close = text.find('}', pos);
    // An unclosed brace just ends the search here; expand_strings() is what refuses it later.
    if (close == std::string::npos) break;
    keys.insert(text.substr(pos + 1, close - pos - 1));
    pos = close + 1;
  }
  return keys;
}

std::string at(const PoFile& po, int line) { return po.label + ":" + std::to_string(line); }

std::string quoted_ctx(const std::string& name) { return "msgctxt \"" + name + "\""; }

}  // namespace

std::vector<Language> load_languages(const std::string& dir) {
  std::vector<Language> languages;
  languages.push_back({"en", {}});
  std::error_code error;
  // With the error_code overload a missing folder gives false instead of a filesystem exception,
  // so the caller sees a RecipeError.
  if (!std::filesystem::is_directory(dir, error)) throw RecipeError(dir + ": no such folder of translations");
  std::vector<std::filesystem::path> files;
  for (const auto& item : std::filesystem::directory_iterator(dir, error)) {
    if (item.path().extension() == ".po") files.push_back(item.path());
  }
  // Directory order is unspecified. Sorting gives the same order of languages, and so of sprites,
  // on every machine.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string label = (std::filesystem::path(dir) / file.filename()).string();
    const std::string code = file.stem().string();
    // English is already in the list, and a second "en" would produce every NAME@en sprite twice.
    if (!valid_code(code) || code == "en") {
      throw RecipeError(label + ": the file name should be a language code other than en, like de.po or pt_BR.po");
    }
    // A folder opens as a file and reads as nothing: it would pass as a language with
    // every text missing.
    if (std::filesystem::is_directory(file, error)) throw RecipeError(label + ": is a folder, not a translation file");
    Language language{code, parse_po(tools::read_text_file(file.string()), label)};
    if (auto it = language.po.header.find("Language"); it != language.po.header.end() && it->second != code) {
      throw RecipeError(label + ":1: the header says Language: " + it->second + ", the file name " + code);
    }
    languages.push_back(std::move(language));
  }
  return languages;
}

Recipe localise(const Recipe& recipe, const std::vector<Language>& languages) {
  Recipe out;
  out.file_label = recipe.file_label;
  out.strings = recipe.strings;
  const tools::RecipeReader reader(recipe.file_label);
  // Collected before any entry is looked at, so that a msgctxt can be checked against all
  // translated names wherever they are in the recipe.
  std::set<std::string> translated;
  for (const SpriteRecipe& sprite : recipe.sprites) {
    if (sprite.translate) translated.insert(sprite.name);
  }
  // Entries of a language by msgctxt; an entry nothing uses is most likely a misspelt name.
  std::vector<std::map<std::string, const PoEntry*>> entries(languages.size());
  for (std::size_t l = 1; l < languages.size(); ++l) {
    const PoFile& po = languages[l].po;
    for (const PoEntry& entry : po.entries) {
      if (!translated.count(entry.context)) {
        throw RecipeError(at(po, entry.line) + ": no translated text of " + recipe.file_label + " is named \"" +
                          entry.context + "\" (the msgctxt must be the sprite's name)");
      }
      // These pointers go into the vectors inside `languages`, which must not change while
      // `entries` is in use.
      entries[l][entry.context] = &entry;
    }
  }

  // The copies take the place of their original, in language order, so indices shift: with three
  // languages, a recipe of two sprites whose first is translated gives four.
  for (const SpriteRecipe& sprite : recipe.sprites) {
    if (!sprite.translate) {
      out.sprites.push_back(sprite);
      continue;
    }
    const std::string& english = *sprite.translate;
    const std::set<std::string> keys = references(english);
    for (std::size_t l = 0; l < languages.size(); ++l) {
      const Language& language = languages[l];
      std::string text = english;
      if (l > 0) {
        const PoFile& po = language.po;
        auto it = entries[l].find(sprite.name);
        if (it == entries[l].end()) {
          throw RecipeError(at(po, po.last_line + 1) + ": no entry " + quoted_ctx(sprite.name) + " for the text of " +
                            recipe.file_label + ": " + sprite.path);
        }
        const PoEntry& entry = *it->second;
        if (entry.fuzzy)
          throw RecipeError(at(po, entry.line) + ": " + quoted_ctx(sprite.name) +
                            " is marked fuzzy; check it and remove the mark");
        // Both sides still have their {key} references unreplaced. Any edit of the English text,
        // however small, stops the run until each language's msgid follows.
        if (entry.id != english) {
          throw RecipeError(at(po, entry.line) + ": the msgid of " + quoted_ctx(sprite.name) +
                            " is not the English text of " + recipe.file_label + ": " + sprite.path +
                            " any more; translate the new text");
        }
        if (entry.str.empty())
          throw RecipeError(at(po, entry.line) + ": " + quoted_ctx(sprite.name) + " has an empty msgstr");
        // The key sets must be equal; comparing them in both directions lets the message name the
        // key. If the English has {game_title} and the msgstr has {title} instead, the first loop
        // reports {game_title} as left out.
        const std::set<std::string> used = references(entry.str);
        for (const std::string& key : keys) {
          if (!used.count(key))
            throw RecipeError(at(po, entry.line) + ": the msgstr of " + quoted_ctx(sprite.name) + " leaves out {" +
                              key + "}");
        }
        for (const std::string& key : used) {
          if (!keys.count(key))
            throw RecipeError(at(po, entry.line) + ": the msgstr of " + quoted_ctx(sprite.name) + " has {" + key +
                              "}, which the English text has not");
        }
        text = entry.str;
      }
      SpriteRecipe copy = sprite;
      copy.name = sprite.name + "@" + language.code;
      // The copy is an ordinary text sprite from here on, no longer one to be translated.
      copy.translate.reset();
      // English gets a group of its own too, "lang-en". plan_pages() uses the group only for
      // sprites that no earlier page holds.
      copy.page_group = "lang-" + language.code;
      if (l > 0) copy.source_place = at(language.po, entries[l].at(sprite.name)->line);
      // Throws std::bad_variant_access for an emoji sprite, so `translate` may be set only on text
      // sprites. The reference points into `copy` and must not be used after the move below.
      auto& text_sprite = std::get<TextSprite>(copy.source);
      text_sprite.language = language.code;
      try {
        // Replaced only now, since the checks above compare the raw references. All languages
        // share the recipe's strings, so a {key} reads the same in each.
        text_sprite.text = expand_strings(text, recipe.strings);
      } catch (const std::invalid_argument& e) {
        // English is expanded first and the translations have the same keys, so an unknown key is
        // always met in the recipe's own text, the place named here.
        reader.fail(tools::RecipeReader::member_path(sprite.path, "text"), e.what());
      }
      out.sprites.push_back(std::move(copy));
    }
  }
  return out;
}

}  // namespace atlas
