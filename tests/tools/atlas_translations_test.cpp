// The grown-ups' texts in other languages: reading gettext .po files, and turning each
// translated text of the recipe into one sprite per language. Every fault stops the
// build with the file, the line and the reason.
#include <gtest/gtest.h>

#include "po_file.hpp"
#include "recipe_reader.hpp"
#include "tool_test_support.hpp"
#include "translations.hpp"

namespace atlas {
namespace {

using namespace tool_tests;

// Returns an empty string when the text parses, so a fault that goes unnoticed shows up as a
// mismatch with the expected message. Other exception types are not caught and fail the test.
std::string error_of(const std::string& po_text) {
  try {
    parse_po(po_text, "de.po");
  } catch (const tools::RecipeError& e) {
    return e.what();
  }
  return "";
}

TEST(PoFile, ReadsEntriesWithContextsJoinedLinesEscapesAndTheHeader) {
  const PoFile po = parse_po(
      "# a translator's comment\n"
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Language: de\\n\"\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\n"
      "#. for the break card\n"
      "msgctxt \"break_caption\"\n"
      "msgid \"Time for a \\\"little\\\" break!\"\n"
      "msgstr \"Zeit für eine \\\"kleine\\\" Pause!\"\n"
      "\n"
      "#, fuzzy\n"
      "msgctxt \"info_credits\"\n"
      "msgid \"\"\n"
      "\"One\\n\"\n"
      "\"Two\"\n"
      "msgstr \"Eins\\nZwei\\t\\\\\"\n",
      "de.po");
  // The entry with the empty msgid is the header. Its lines are split into names and values,
  // without the line break at the end of each.
  EXPECT_EQ(po.header.at("Language"), "de");
  // The header is not among the entries, so the three msgids of the text give two.
  ASSERT_EQ(po.entries.size(), 2u);
  EXPECT_EQ(po.entries[0].context, "break_caption");
  EXPECT_EQ(po.entries[0].id, "Time for a \"little\" break!");
  EXPECT_EQ(po.entries[0].str, "Zeit für eine \"kleine\" Pause!");
  EXPECT_FALSE(po.entries[0].fuzzy);
  EXPECT_EQ(po.entries[0].line, 8);
  // The pieces of a string are joined with nothing between them; the line break here comes from
  // the \n escape at the end of the first piece.
  EXPECT_EQ(po.entries[1].id, "One\nTwo");
  EXPECT_EQ(po.entries[1].str, "Eins\nZwei\t\\");
  // The mark holds for the entry that follows it. The entry before it stays unmarked, as checked
  // above.
  EXPECT_TRUE(po.entries[1].fuzzy);
  EXPECT_EQ(po.entries[1].line, 13);
  // The line break that ends the last line does not start an 18th.
  EXPECT_EQ(po.last_line, 17);
}

TEST(PoFile, BrokenEntriesAreReportedWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"msgctxt \"a\"\nmsgid \"x\"\nmsgstr \"y\n", "de.po:3: expected a string in double quotes"},
      {"msgctxt \"a\"\nmsgid \"x\"\n", "de.po:1: the entry has no msgstr"},
      {"msgctxt \"a\"\nmsgstr \"y\"\n", "de.po:2: msgstr without a msgid before it"},
      {"msgctxt \"a\"\nmsgid \"x\"\nmsgstr \"\\q\"\n", "de.po:3: unknown escape \\q"},
      {"msgctxt \"a\"\nmsgid \"x\"\nmsgstr \"a\"b\"\n", "de.po:3: a double quote inside a string must be written \\\""},
      {"msgctxt \"a\"\nmsgid \"x\"\nmsgtxt \"y\"\n",
       "de.po:3: 'msgtxt' is not a .po keyword (expected msgctxt, msgid or msgstr)"},
      {"\"stray\"\n", "de.po:1: a string that belongs to no msgctxt, msgid or msgstr"},
      {"msgctxt \"a\"\nmsgid \"x\"\nmsgstr \"y\"\n\nmsgctxt \"a\"\nmsgid \"x\"\nmsgstr \"z\"\n",
       "de.po:5: a second entry for msgctxt \"a\""},
      {"msgid \"x\"\nmsgid_plural \"xs\"\n", "de.po:2: plural forms are not used by the game's texts"},
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n",
       "de.po:1: the charset is ISO-8859-1; write the file in UTF-8"},
      {"msgctxt \"language_name\"\nmsgid \"English\"\nmsgstr \"\u202EDeutsch\"\n",
       "de.po:3: the entry msgctxt \"language_name\": msgstr holds the bidirectional control character U+202E, which "
       "would draw the text around it out of order; remove it"},
      {"msgctxt \"a\"\nmsgid \"x\"\nmsgstr \"\"\n\"one \"\n\"t\u2066wo\"\n",
       "de.po:5: the entry msgctxt \"a\": msgstr holds the bidirectional control character U+2066, which would draw "
       "the text around it out of order; remove it"},
      {"msgid \"x\u202A\"\nmsgstr \"y\"\n",
       "de.po:1: msgid holds the bidirectional control character U+202A, which would draw the text around it out of "
       "order; remove it"},
      {"msgctxt \"a\u2069\"\nmsgid \"x\"\nmsgstr \"y\"\n",
       "de.po:1: msgctxt holds the bidirectional control character U+2069, which would draw the text around it out "
       "of order; remove it"},
      {"\xEF\xBB\xBF\xEF\xBB\xBFmsgid \"x\"\n",  // only the first mark is skipped
       "de.po:1: '\xEF\xBB\xBFmsgid' is not a .po keyword (expected msgctxt, msgid or msgstr)"},
  };
  // The whole message is compared, so a change of wording in the parser has to be made here as
  // well.
  for (const Case& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
}

TEST(PoFile, LettersThatOnlyLookLikeControlsAndAByteOrderMarkAtTheStartAreRead) {
  // The marks U+200E and U+200F, Arabic letters and a byte-order mark before the first
  // line, as some editors write one, are all fine.
  const PoFile po = parse_po("\xEF\xBB\xBFmsgctxt \"language_name\"\nmsgid \"English\"\n"
                             "msgstr \"\u200F\u0627\u0644\u0639\u0631\u0628\u064A\u0629\u200E \u2010\u2060\u2070\"\n",
                             "ar.po");
  ASSERT_EQ(po.entries.size(), 1u);
  EXPECT_EQ(po.entries[0].context, "language_name");
  // The byte-order mark neither shifts the line count nor ends up in the keyword.
  EXPECT_EQ(po.entries[0].line, 1);
  // In UTF-8 the refused U+202A to U+202E start with the bytes E2 80, and U+2066 to U+2069 with E2
  // 81. So do the harmless U+200E, U+200F and U+2010, and U+2060 and U+2070. A check of the first
  // two bytes alone would refuse this text.
  EXPECT_EQ(po.entries[0].str,
            "\u200F\u0627\u0644\u0639\u0631\u0628\u064A\u0629\u200E \u2010\u2060\u2070");
}

// A recipe with one translated text, and translations of it written as a test needs.
class Localise : public ::testing::Test {
 protected:
  // gtest makes a new fixture for each test, so each starts from a fresh recipe. The cat has no
  // translation and shows what must pass through unchanged; the text comes second, hence
  // "sprites[1]" in the messages.
  Recipe recipe = parse_recipe(
      R"({"strings": {"game_title": "Little Sorters"}, "sprites": [
              {"name": "cat", "emoji": "1F431", "px": 64},
              {"name": "made_by", "text": "By the {game_title} team", "translate": true, "px": 20, "box": [300, 40]}]})",
      "sprites.json");

  // English needs no entries, because its text is the recipe's own.
  std::vector<Language> languages(const std::string& po_text) {
    return {{"en", {}}, {"de", parse_po(po_text, "de.po")}};
  }
  // Inside this fixture's tests the name hides the free error_of above: this one reports what
  // localise refuses, the other what parse_po refuses. Parsing happens within the try too, so a
  // broken .po text would also end up here as a message.
  std::string error_of(const std::string& po_text) {
    try {
      localise(recipe, languages(po_text));
    } catch (const tools::RecipeError& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(Localise, EachTranslatedTextBecomesOneSpritePerLanguageOnItsPage) {
  const Recipe out = localise(recipe, languages("msgctxt \"made_by\"\nmsgid \"By the {game_title} team\"\n"
                                                "msgstr \"Vom {game_title}-Team\"\n"));
  // The cat and one caption for each of the two languages. The untranslated caption itself is
  // gone.
  ASSERT_EQ(out.sprites.size(), 3u);
  EXPECT_EQ(out.sprites[0].name, "cat");
  // An empty group leaves the sprite to be placed by the scenes that use it, while the captions go
  // to their language's page.
  EXPECT_TRUE(out.sprites[0].page_group.empty());
  const struct {
    const char* name;
    const char* text;
    const char* language;
  } expected[] = {{"made_by@en", "By the Little Sorters team", "en"}, {"made_by@de", "Vom Little Sorters-Team", "de"}};
  for (std::size_t i = 0; i < 2; ++i) {
    const SpriteRecipe& s = out.sprites[i + 1];
    EXPECT_EQ(s.name, expected[i].name);
    EXPECT_EQ(s.page_group, std::string("lang-") + expected[i].language);
    // The flag is cleared, so the new sprites are no longer marked as texts to translate.
    EXPECT_FALSE(s.translate);
    const auto& text = std::get<TextSprite>(s.source);
    // The .po file keeps {game_title} in both msgid and msgstr. The name is filled in only in the
    // finished sprite, for English and German alike.
    EXPECT_EQ(text.text, expected[i].text);
    EXPECT_EQ(text.language, expected[i].language);
    EXPECT_EQ(text.box->w, 300);
  }
  // The German sprite remembers its .po entry, so that a later fault, such as a text too large for
  // its box, can be reported at the translation.
  EXPECT_EQ(out.sprites[2].source_place, "de.po:1");
}

TEST_F(Localise, AMissingStaleOrUnfinishedTranslationStopsWithFileAndLine) {
  struct Case {
    const char* po;
    const char* error;
  };
  const Case cases[] = {
      {"msgid \"\"\nmsgstr \"Language: de\\n\"\n",
       "de.po:3: no entry msgctxt \"made_by\" for the text of sprites.json: sprites[1]"},
      {"#, fuzzy\nmsgctxt \"made_by\"\nmsgid \"By the {game_title} team\"\nmsgstr \"Vom {game_title}-Team\"\n",
       "de.po:2: msgctxt \"made_by\" is marked fuzzy; check it and remove the mark"},
      {"msgctxt \"made_by\"\nmsgid \"By the team\"\nmsgstr \"Vom Team\"\n",
       "de.po:1: the msgid of msgctxt \"made_by\" is not the English text of sprites.json: sprites[1] any more; "
       "translate the new text"},
      {"msgctxt \"made_by\"\nmsgid \"By the {game_title} team\"\nmsgstr \"\"\n",
       "de.po:1: msgctxt \"made_by\" has an empty msgstr"},
      {"msgctxt \"made_by\"\nmsgid \"By the {game_title} team\"\nmsgstr \"Vom Team\"\n",
       "de.po:1: the msgstr of msgctxt \"made_by\" leaves out {game_title}"},
      {"msgctxt \"made_by\"\nmsgid \"By the {game_title} team\"\nmsgstr \"Vom {game_title}-Team {version}\"\n",
       "de.po:1: the msgstr of msgctxt \"made_by\" has {version}, which the English text has not"},
      {"msgctxt \"made_by\"\nmsgid \"By the {game_title} team\"\nmsgstr \"Vom {game_title}-Team\"\n\n"
       "msgctxt \"mad_by\"\nmsgid \"x\"\nmsgstr \"y\"\n",
       "de.po:5: no translated text of sprites.json is named \"mad_by\" (the msgctxt must be the sprite's name)"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(c.po), c.error) << c.po;
}

TEST(Languages, EnglishComesFirstThenTheFilesOfTheFolderByName) {
  const TempDir dir;
  // Written before de.po, so the expected order cannot come from the order in which the files were
  // made.
  write_text((dir / "ru.po").string(), "msgid \"\"\nmsgstr \"Language: ru\\n\"\n");
  // An empty file still counts as a language. Its code comes from the file name, and the Language
  // header is checked only where there is one.
  write_text((dir / "de.po").string(), "");
  write_text((dir / "notes.txt").string(), "not a translation");
  const std::vector<Language> found = load_languages(dir.path().string());
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].code, "en");
  EXPECT_EQ(found[1].code, "de");
  EXPECT_EQ(found[2].code, "ru");

  write_text((dir / "ru.po").string(), "msgid \"\"\nmsgstr \"Language: uk\\n\"\n");
  try {
    load_languages(dir.path().string());
    // FAIL returns from the test and throws nothing, so the handler below does not catch it.
    FAIL() << "expected an error";
  } catch (const tools::RecipeError& e) {
    EXPECT_EQ(std::string(e.what()), (dir / "ru.po").string() + ":1: the header says Language: uk, the file name ru");
  }
  // The file with the wrong header has to go first, or its error would come before the one
  // expected next.
  std::filesystem::remove(dir / "ru.po");
  // A folder whose name ends in .po is refused by name, whereas notes.txt was passed over without
  // an error.
  std::filesystem::create_directories(dir / "zz.po");
  try {
    load_languages(dir.path().string());
    FAIL() << "expected an error";
  } catch (const tools::RecipeError& e) {
    EXPECT_EQ(std::string(e.what()), (dir / "zz.po").string() + ": is a folder, not a translation file");
  }
  std::filesystem::remove(dir / "zz.po");
  // With the other faulty names removed and de.po known to load, this name is the only cause left
  // for the error.
  write_text((dir / "German.po").string(), "");
  EXPECT_THROW(load_languages(dir.path().string()), tools::RecipeError);
}

}  // namespace
}  // namespace atlas
