// Runs atlas-tool the way the build does, on the game's real sprite recipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>

#include "png_io.hpp"
#include "recipe.hpp"
#include "tool_test_support.hpp"
#include "translations.hpp"

namespace {

using namespace tool_tests;

// The suite runs on the game's own data, so most GameAtlas tests check rules that hold for
// whatever the recipe lists. A few name sprites outright, such as "globe" and "language_name", and
// have to follow when one of those is renamed.
const std::string kRecipe = source_path("content/art/sprites.json");
const std::string kContent = source_path("content");
const std::string kTranslations = source_path("content/translations");

// A content folder in `dir` whose first scenes show `sprite` and nothing else, for the
// small recipes of the tests below (the game's scenes name pictures they do not make).
std::string small_content(const TempDir& dir, const std::string& sprite = "cat") {
  // The path is the same for each call with one `dir`, so a second call rewrites the scenes in
  // place. A test can switch the shown sprite this way and keep its recipe.
  const std::filesystem::path root = dir / "content";
  std::filesystem::create_directories(root / "scenes");
  // The three scene names are the ones tool_args passes to --first-scenes. An unknown first scene
  // is an error, so the two lists have to change together.
  write_text(root / "scenes/scenes.json", R"({"scenes": [{"index": 0, "name": "MainMenu", "file": "main_menu.json"},
      {"index": 1, "name": "Choose", "file": "choose.json"}, {"index": 2, "name": "Info", "file": "info.json"}]})");
  // The sprite sits on the second object of each scene, which is why the test of an unknown
  // picture expects "objects[1]" in the message.
  for (const char* file : {"main_menu.json", "choose.json", "info.json"})
    write_text(root / "scenes" / file, R"({"objects": [{"name": "a"}, {"name": "b", "sprite": {"sprite": ")" + sprite +
                                           R"("}}]})");
  return root.string();
}

// A small recipe's command line; without `content`, over small_content(out).
std::vector<std::string> tool_args(const std::string& recipe, const TempDir& out, const std::string& content = "") {
  // Positions matter here: a test overwrites args[9], the value after --emoji-font. Further
  // options belong at the end, where game_args and the translation test add theirs.
  return {"--recipe",        recipe,
          "--content",       content.empty() ? small_content(out) : content,
          "--first-scenes",  "MainMenu,Choose,Info",
          "--out",           out.path().string(),
          "--emoji-font",    EMOJI_FONT_PATH,
          "--text-font-dir", TEXT_FONT_DIR};
}

// The game's recipe as the build runs it: with every language.
std::vector<std::string> game_args(const TempDir& out) {
  std::vector<std::string> args = tool_args(kRecipe, out, kContent);
  args.insert(args.end(), {"--translations", kTranslations});
  return args;
}

// The recipe's sprites, one per language for each translated text.
atlas::Recipe game_recipe() {
  // Localising replaces each translated text by its "name@code" sprites, the names the index
  // lists. Tests that need the `translate` flag or the text's own name call load_recipe alone.
  return atlas::localise(atlas::load_recipe(kRecipe), atlas::load_languages(kTranslations));
}

// Builds the real atlas once for all the tests that only look at it.
class GameAtlas : public ::testing::Test {
 protected:
  // The assertion returns at once when the tool fails, before index_ and pages_ are set.
  // TearDownTestSuite copes with that, as deleting a null pointer does nothing.
  static void SetUpTestSuite() {
    out_ = new TempDir;
    const RunResult run = run_program(ATLAS_TOOL_PATH, game_args(*out_));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    index_ = new nlohmann::json(nlohmann::json::parse(read_text(*out_ / "atlas.json")));
    pages_ = new std::vector<atlas::Rgba8Image>;
    // Pages are decoded in the order of the index, so a sprite's "page" number is valid both in
    // the index's list and in pages_.
    for (const auto& page : (*index_)["pages"]) {
      pages_->push_back(atlas::decode_png(read_bytes(*out_ / page["file"].get<std::string>())));
    }
  }
  static void TearDownTestSuite() {
    delete pages_;
    delete index_;
    delete out_;
  }
  static const atlas::Rgba8Image& page_of(const nlohmann::json& sprite) {
    // at() throws on a page number past the end, where operator[] would read outside the vector.
    return pages_->at(sprite["page"].get<std::size_t>());
  }

  // Shared by the whole suite and built once, so the tests must leave all three as they found
  // them: a change made in one would show up in the others.
  static inline TempDir* out_ = nullptr;
  static inline nlohmann::json* index_ = nullptr;
  static inline std::vector<atlas::Rgba8Image>* pages_ = nullptr;
};

TEST_F(GameAtlas, SameRecipeGivesTheSameBytes) {
  const TempDir again;
  const RunResult run = run_program(ATLAS_TOOL_PATH, game_args(again));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // With a single page the loop would say nothing about later pages, so a recipe that fills
  // several is required first.
  ASSERT_GT((*index_)["pages"].size(), 1u);
  for (const auto& page : (*index_)["pages"]) {
    const std::string file = page["file"];
    // Compared inside EXPECT_TRUE so that a difference prints the file's name; EXPECT_EQ would
    // print the bytes of both pictures.
    EXPECT_TRUE(read_bytes(again / file) == read_bytes(*out_ / file)) << file;
  }
  // Compared as text, not as parsed JSON, so the order of keys and the way numbers are written
  // must repeat too.
  EXPECT_EQ(read_text(again / "atlas.json"), read_text(*out_ / "atlas.json"));
}

TEST_F(GameAtlas, IndexListsExactlyTheRecipeSprites) {
  const atlas::Recipe recipe = game_recipe();
  std::set<std::string> expected;
  for (const auto& sprite : recipe.sprites) expected.insert(sprite.name);
  std::set<std::string> listed;
  for (const auto& item : (*index_)["sprites"].items()) listed.insert(item.key());
  // Equal sets fail both for a sprite left out and for one too many. The expected set follows the
  // recipe, though, so a sprite renamed there would still pass; the fixed names below catch that.
  EXPECT_EQ(listed, expected);

  // Names the scenes rely on.
  for (const char* name : {"cat", "cow", "dog", "monkeyKing", "rat", "rabbit", "bell", "did", "toy", "toy1", "boots",
                           "orange", "apple", "grapes", "title", "digit_word_4@de", "ans_12", "gate_caption@en"}) {
    EXPECT_TRUE(listed.count(name)) << name;
  }
}

TEST_F(GameAtlas, EveryLanguageHasEveryTranslatedTextAtItsBoxSizeOnItsOwnPage) {
  const std::vector<atlas::Language> languages = atlas::load_languages(kTranslations);
  std::vector<std::string> codes;
  for (const auto& language : languages) codes.push_back(language.code);
  // Compares the order as well as the codes: the index keeps the order of load_languages, English
  // first.
  EXPECT_EQ((*index_)["languages"].get<std::vector<std::string>>(), codes);
  // These codes are a minimum. A further .po file in the folder does not break the test.
  for (const char* code : {"en", "de", "fr", "es", "it", "pt", "pl", "ru", "ar"}) {
    EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
  }

  const nlohmann::json& pages = (*index_)["pages"];
  // The recipe is read without localising it, because the localised sprites have `translate`
  // cleared and would all be skipped by the next line.
  for (const auto& sprite : atlas::load_recipe(kRecipe).sprites) {
    if (!sprite.translate) continue;
    // Relies on a translated sprite being a text with a box. std::get throws for any other kind of
    // source.
    const auto& box = *std::get<atlas::TextSprite>(sprite.source).box;
    for (const std::string& code : codes) {
      const std::string name = sprite.name + "@" + code;
      SCOPED_TRACE(name);
      // Has to come before the lookup: operator[] on the non-const index adds a null entry for an
      // unknown name, which would change the index the other tests share.
      ASSERT_TRUE((*index_)["sprites"].contains(name));
      const nlohmann::json& r = (*index_)["sprites"][name];
      // The size is the box's and not the ink's, so one text has the same rectangle in each
      // language, however long its translation is.
      EXPECT_EQ(r["w"].get<int>(), box.w);
      EXPECT_EQ(r["h"].get<int>(), box.h);
      // The languages' own names are on a page of the information screen, for its
      // panel of languages: here one of the first scenes, whose panel is laid out
      // hidden, so the page right after the first (the globe, shown at the start, is on
      // the first). The other texts are on their language's page alone.
      if (sprite.name == "language_name") {
        EXPECT_EQ(pages[r["page"].get<std::size_t>()]["group"], "first-later");
        EXPECT_EQ((*index_)["sprites"]["globe"]["page"], 0);
      } else {
        EXPECT_EQ(pages[r["page"].get<std::size_t>()]["group"], "lang-" + code);
      }
    }
  }
}

TEST_F(GameAtlas, WrappedTextsKeepToTheirWidthLimit) {
  const atlas::Recipe recipe = atlas::load_recipe(kRecipe);
  int checked = 0;
  for (const auto& sprite : recipe.sprites) {
    const auto* text = std::get_if<atlas::TextSprite>(&sprite.source);
    // A text with neither a width limit nor a box has nothing to check. Where a text has both, the
    // box decides below.
    if (text == nullptr || (!text->max_width_px && !text->box)) continue;
    ++checked;
    // A text in a box is drawn once per language, each exactly the box's width.
    const std::string name = text->box ? sprite.name + "@en" : sprite.name;
    const int limit = text->box ? text->box->w : *text->max_width_px;
    EXPECT_LE((*index_)["sprites"][name]["w"].get<int>(), limit) << name;
  }
  // Guards against a loop that skipped everything, for example after the recipe's wrapped texts
  // were removed.
  EXPECT_GT(checked, 0);
}

TEST_F(GameAtlas, PagesMatchTheIndexAndAreNoLargerThanTheirPicturesNeed) {
  ASSERT_EQ(pages_->size(), (*index_)["pages"].size());
  std::vector<long long> used(pages_->size(), 0);
  std::vector<int> right(pages_->size(), 0), bottom(pages_->size(), 0);
  auto count = [&](std::size_t p, const nlohmann::json& r) {
    // Counts the 2 pixels of padding on each side as used: a 60 by 60 sprite takes 64 * 64 = 4096
    // pixels. The fill measured below is then what the packing wastes, without blaming it for the
    // padding.
    used[p] += (r["w"].get<long long>() + 4) * (r["h"].get<long long>() + 4);
    // The furthest column needed, with the padding after the sprite. A sprite at x = 2 that is 61
    // wide needs 2 + 61 + 2 = 65 columns; rounded up to 4 the page is 68 wide, and the spare 3
    // pass the check for less than 4.
    right[p] = std::max(right[p], r["x"].get<int>() + r["w"].get<int>() + 2);
    bottom[p] = std::max(bottom[p], r["y"].get<int>() + r["h"].get<int>() + 2);
  };
  for (const auto& [name, r] : (*index_)["sprites"].items()) {
    const auto p = r["page"].get<std::size_t>();
    // Stops before count() would index the vectors with a page that does not exist.
    ASSERT_LT(p, pages_->size()) << name;
    count(p, r);
  }
  // The white block takes room like a sprite and may be what reaches furthest right or down, so it
  // has to be counted before the pages are judged.
  for (std::size_t p = 0; p < pages_->size(); ++p) count(p, (*index_)["pages"][p]["white"]);
  for (std::size_t p = 0; p < pages_->size(); ++p) {
    const auto& page = (*index_)["pages"][p];
    EXPECT_EQ(page["file"], "atlas-" + std::to_string(p) + ".png");
    EXPECT_EQ((*pages_)[p].width, page["width"].get<int>()) << p;
    EXPECT_EQ((*pages_)[p].height, page["height"].get<int>()) << p;
    EXPECT_LE((*pages_)[p].width, 2048);
    EXPECT_LE((*pages_)[p].height, 2048);
    // Tight: every column and row up to the last sprite's padding (rounded to 4) is needed,
    // and the pictures fill a good part of the page.
    EXPECT_LT((*pages_)[p].width - right[p], 4) << p;
    EXPECT_LT((*pages_)[p].height - bottom[p], 4) << p;
    // The product stays an int without overflow, since both sides are at most 2048: 2048 * 2048 is
    // 4194304.
    EXPECT_GT(static_cast<double>(used[p]) / ((*pages_)[p].width * (*pages_)[p].height), 0.6) << p;
  }
}

TEST_F(GameAtlas, RectanglesLieInsideAndDoNotOverlap) {
  struct Entry {
    std::string name;
    int page, x, y, w, h;
  };
  std::vector<Entry> entries;
  for (const auto& [name, r] : (*index_)["sprites"].items()) {
    Entry e{name, r["page"], r["x"], r["y"], r["w"], r["h"]};
    EXPECT_GT(e.w, 0) << name;
    EXPECT_GT(e.h, 0) << name;
    EXPECT_GE(e.x, 0) << name;
    EXPECT_GE(e.y, 0) << name;
    EXPECT_LE(e.x + e.w, page_of(r).width) << name;
    EXPECT_LE(e.y + e.h, page_of(r).height) << name;
    // The cast keeps the expected value from being an integer division, which would turn a 3 by 2
    // sprite's 1.5 into 1.
    EXPECT_DOUBLE_EQ(r["aspect"].get<double>(), static_cast<double>(e.w) / e.h) << name;
    // Only the sprites already seen are compared, and the new one is added after the loop, so each
    // pair is checked once and no sprite is compared with itself.
    for (const Entry& o : entries) {
      if (o.page != e.page) continue;
      // At least the padding on both sides between any two sprites.
      const bool apart = e.x + e.w + 4 <= o.x || o.x + o.w + 4 <= e.x || e.y + e.h + 4 <= o.y || o.y + o.h + 4 <= e.y;
      // Two rectangles are apart when one ends at least 4 pixels before the other starts, in x or
      // in y. With x = 2 and w = 10, a neighbour to the right may start at 2 + 10 + 4 = 16, but
      // not at 15.
      EXPECT_TRUE(apart) << name << " and " << o.name;
    }
    entries.push_back(e);
  }
  // Each page's white block is packed like a sprite: inside its page, clear of the others.
  for (std::size_t p = 0; p < pages_->size(); ++p) {
    const nlohmann::json& r = (*index_)["pages"][p]["white"];
    // The page number comes from the loop, since the block's record is stored inside its page's.
    // There is one block per page, so blocks need no check against each other.
    const Entry e{"white block", static_cast<int>(p), r["x"], r["y"], r["w"], r["h"]};
    EXPECT_LE(e.x + e.w, (*pages_)[p].width) << p;
    EXPECT_LE(e.y + e.h, (*pages_)[p].height) << p;
    for (const Entry& o : entries) {
      if (o.page != e.page) continue;
      const bool apart = e.x + e.w + 4 <= o.x || o.x + o.w + 4 <= e.x || e.y + e.h + 4 <= o.y || o.y + o.h + 4 <= e.y;
      EXPECT_TRUE(apart) << "page " << p << ": the white block and " << o.name;
    }
  }
}

TEST_F(GameAtlas, EveryPageHasAnOpaqueWhiteBlockWithExtrudedEdges) {
  for (std::size_t p = 0; p < pages_->size(); ++p) {
    // Checked first, because reading a missing "white" from the non-const index would insert a
    // null there.
    ASSERT_TRUE((*index_)["pages"][p].contains("white")) << p;
    const nlohmann::json& r = (*index_)["pages"][p]["white"];
    // The loops below start one pixel before the block and end one after it. A 4 by 4 block at
    // 10,10 is read from 9 to 14 both ways, 36 pixels with the corners of the ring.
    const int x0 = r["x"], y0 = r["y"], w = r["w"], h = r["h"];
    EXPECT_GE(w, 4) << p;
    EXPECT_GE(h, 4) << p;
    // The block and one pixel around it (filtering at its edge reads no other colour).
    for (int y = y0 - 1; y <= y0 + h; ++y)
      for (int x = x0 - 1; x <= x0 + w; ++x)
        for (int c = 0; c < 4; ++c) ASSERT_EQ((*pages_)[p].at(x, y)[c], 255) << "page " << p << " at " << x << "," << y;
  }
}

TEST_F(GameAtlas, SpritesHaveVisiblePicturesWithExtrudedEdges) {
  for (const auto& [name, r] : (*index_)["sprites"].items()) {
    const int x0 = r["x"], y0 = r["y"], w = r["w"], h = r["h"];
    const atlas::Rgba8Image* image_ = &page_of(r);
    int visible = 0;
    // The bounds start inside out, so the first visible pixel sets all four. If none is found, the
    // widths come out negative and max() turns the area into 0.
    int left = x0 + w, right = x0, top = y0 + h, bottom = y0;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        // Channel 3 is alpha. Only pixels more than half opaque count, so faint edges or a soft
        // glow do not make a sprite visible.
        if (image_->at(x, y)[3] <= 128) continue;
        ++visible;
        left = std::min(left, x);
        // The right and bottom bounds lie one past the last pixel: a lone pixel at x = 7 gives
        // left 7, right 8 and a width of 1.
        right = std::max(right, x + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
    }
    // A text in a box leaves room for the longer languages: its ink is what must show.
    const int area =
        name.find('@') == std::string::npos ? w * h : std::max(0, right - left) * std::max(0, bottom - top);
    EXPECT_GT(visible, 0) << name << " is empty";
    // At least about a twentieth must show. A 64 by 64 sprite has 4096 / 20 = 204, so it needs 205
    // visible pixels.
    EXPECT_GT(visible, area / 20) << name << " is nearly empty";
    // One pixel outside each edge repeats the edge pixel.
    for (int x = x0; x < x0 + w; ++x) {
      // Compares the four bytes of a pixel, alpha included. With the edge repeated, filtering at
      // the border blends a pixel with its own copy and not with the padding. The corners outside
      // the sprite are not compared. ASSERT ends the test at the first bad pixel instead of
      // printing a message for each.
      ASSERT_EQ(0, std::memcmp(image_->at(x, y0 - 1), image_->at(x, y0), 4)) << name;
      ASSERT_EQ(0, std::memcmp(image_->at(x, y0 + h), image_->at(x, y0 + h - 1), 4)) << name;
    }
    for (int y = y0; y < y0 + h; ++y) {
      ASSERT_EQ(0, std::memcmp(image_->at(x0 - 1, y), image_->at(x0, y), 4)) << name;
      ASSERT_EQ(0, std::memcmp(image_->at(x0 + w, y), image_->at(x0 + w - 1, y), 4)) << name;
    }
  }
}

TEST(AtlasTool, RecipeErrorsExitWithAMessageNamingFileAndPlace) {
  struct Case {
    const char* recipe;
    // The text that follows the recipe's path. The malformed file's message is cut after "column",
    // so the exact column is left open.
    const char* message;
  };
  const Case cases[] = {
      {R"({"sprites": [ {"name": "cat", "emoji": "1F431", "px": 64}, {"name": "odd", "emoji": "E000", "px": 64} ]})",
       ": sprites[1].emoji: no glyph for U+E000 in NotoColorEmoji.ttf\n"},
      {R"({"sprites": [ {"name": "cat", "emoji": "1F431", "px": 64, "tint": "#GG0000"} ]})",
       ": sprites[0].tint: '#GG0000' is not a colour (expected #RRGGBB)\n"},
      {"{\"sprites\": [\n  {\"name\": \"cat\" \"emoji\": \"1F431\"}\n]}",
       ": malformed JSON: parse error at line 2, column"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so an atlas found below can only come from this run.
    const TempDir dir;
    const std::string recipe = (dir / "sprites.json").string();
    write_text(recipe, c.recipe);
    const RunResult run = run_program(ATLAS_TOOL_PATH, tool_args(recipe, dir));
    EXPECT_EQ(run.exit_code, 1) << c.recipe;
    // rfind with position 0 finds the text only at the very start, so the error must begin with
    // the recipe's path and not merely contain it.
    EXPECT_EQ(run.err.rfind(recipe + c.message, 0), 0u) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "atlas.json")) << "wrote an atlas despite the error";
    EXPECT_FALSE(std::filesystem::exists(dir / "atlas-0.png")) << "wrote an atlas despite the error";
  }
}

TEST(AtlasTool, AScenesPictureThatIsNotInTheRecipeStopsWithItsFileAndPlace) {
  const TempDir dir;
  const std::string recipe = (dir / "sprites.json").string();
  write_text(recipe, R"({"sprites": [ {"name": "cat", "emoji": "1F431", "px": 64},
        {"name": "caption", "text": "A break!", "translate": true, "px": 40, "box": [400, 60]} ]})");
  const struct {
    const char* sprite;
    bool builds;
  } cases[] = {{"cat", true}, {"caption", true}, {"caption@en", true}, {"dog", false}, {"caption@de", false}};
  // The scenes are rewritten for each case while the folder stays. A scene may name a translated
  // text with or without its language; "caption@de" fails because no --translations is passed,
  // which leaves only English.
  for (const auto& c : cases) {
    const std::string content = small_content(dir, c.sprite);
    const RunResult run = run_program(ATLAS_TOOL_PATH, tool_args(recipe, dir, content));
    if (c.builds) {
      EXPECT_EQ(run.exit_code, 0) << c.sprite << ": " << run.err;
      continue;
    }
    EXPECT_EQ(run.exit_code, 1) << c.sprite;
    // All three scenes show the unknown picture, but the whole output is compared: the tool stops
    // at the first scene and reports it once.
    EXPECT_EQ(run.err, content + "/scenes/main_menu.json: objects[1].sprite.sprite: no picture \"" + c.sprite +
                           "\" in the sprite recipe\n")
        << c.sprite;
  }
}

TEST(AtlasTool, ATranslationTooLongForItsBoxStopsWithItsFileAndLine) {
  const TempDir dir;
  const std::string recipe = (dir / "sprites.json").string();
  write_text(recipe, R"({"sprites": [ {"name": "cat", "emoji": "1F431", "px": 64},
        {"name": "caption", "text": "A break!", "translate": true, "px": 40, "box": [400, 60]} ]})");
  const std::filesystem::path translations = dir / "translations";
  std::filesystem::create_directories(translations);
  // The file's name supplies the language code, so the sprite in the message is "caption@de".
  const std::string po = (translations / "de.po").string();
  std::vector<std::string> args = tool_args(recipe, dir);
  args.insert(args.end(), {"--translations", translations.string()});

  struct Case {
    const char* msgstr;
    const char* reason;  // empty: it fits
  };
  const Case cases[] = {
      {"Eine Pause!", ""},
      {"Eine ganz besonders lange Pause!", "px high, more than its box's 60 px"},
      {"Unabsichtlicherweiseunterbrochen", "px wide, more than the 398 px the text may take"},
  };
  // The second text can wrap at its spaces and grows too high; the third is one long word with
  // nowhere to break, so it is too wide instead.
  for (const Case& c : cases) {
    write_text(po,
               std::string("# the caption\n\nmsgctxt \"caption\"\nmsgid \"A break!\"\nmsgstr \"") + c.msgstr + "\"\n");
    const RunResult run = run_program(ATLAS_TOOL_PATH, args);
    if (*c.reason == '\0') {
      EXPECT_EQ(run.exit_code, 0) << run.err;
      continue;
    }
    EXPECT_EQ(run.exit_code, 1) << c.msgstr;
    EXPECT_EQ(run.err.rfind(po + ":3: caption@de (" + recipe + ": sprites[1]): ", 0), 0u) << run.err;
    // Only part of the reason is looked for, as the measured size printed with it depends on the
    // font.
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  }
}

TEST(AtlasTool, MissingRecipeOrFontsAreReported) {
  const TempDir dir;
  RunResult run = run_program(ATLAS_TOOL_PATH, tool_args((dir / "nope.json").string(), dir));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("nope.json: cannot open file"), std::string::npos) << run.err;

  const std::string recipe = (dir / "sprites.json").string();
  write_text(recipe, R"({"sprites": [ {"name": "cat", "emoji": "1F431", "px": 64} ]})");
  std::vector<std::string> args = tool_args(recipe, dir);
  // The recipe and the text fonts stay valid, so the emoji font is the only thing that can stop
  // this run.
  args[9] = (dir / "missing.ttf").string();  // the --emoji-font value
  run = run_program(ATLAS_TOOL_PATH, args);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("cannot open emoji font"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("--emoji-font"), std::string::npos) << run.err;
}

TEST(AtlasTool, BadCommandLinesAreRefused) {
  // Exit code 2 means the command line itself was wrong, while 1 is for faults in the files it
  // names. The cases are no options at all, an option without its value and an unknown option.
  EXPECT_EQ(run_program(ATLAS_TOOL_PATH, {}).exit_code, 2);
  EXPECT_EQ(run_program(ATLAS_TOOL_PATH, {"--recipe", "x.json", "--out"}).exit_code, 2);
  const RunResult run = run_program(ATLAS_TOOL_PATH, {"--frobnicate"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("unknown option --frobnicate"), std::string::npos);
}

}  // namespace
