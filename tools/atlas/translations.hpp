// The grown-ups' texts in every language: English is the recipe's own text, each other
// language one gettext file, TRANSLATIONS/LANG.po (de.po, pt.po, ...), whose entries
// are found by their msgctxt, the sprite's name.
#pragma once

#include <string>
#include <vector>

#include "po_file.hpp"
#include "recipe.hpp"

namespace atlas {

struct Language {
  std::string code;  // "en", "de", ...: the file's stem
  PoFile po;         // empty for English, the recipe's own language
};

// English first, then every LANG.po in `dir` in the order of their names. Throws tools::RecipeError for a file that
// cannot be read or parsed, a file name that is not a language code, or a header whose Language differs from the file
// name.
std::vector<Language> load_languages(const std::string& dir);

// The recipe with every translated text replaced by one sprite per language, NAME@LANG,
// set in that language and meant for the page "lang-LANG". Throws tools::RecipeError
// "FILE:LINE: reason" for an entry that is missing (the line is the file's end, where it
// would go), marked fuzzy, empty, written for another English text, or missing a
// {key} of the original or adding one; and for an entry no text of the recipe uses.
Recipe localise(const Recipe& recipe, const std::vector<Language>& languages);

}  // namespace atlas
