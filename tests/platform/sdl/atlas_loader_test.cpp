// The atlas loader turns every missing or damaged atlas file into one message that
// names the file and the reason, and never crashes on it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/read_file.h"
#include "platform/sdl/atlas.h"
#include "platform/sdl/page_read_ahead.h"

namespace {

namespace fs = std::filesystem;

// Tests the atlas index parser, the loader of the first picture, the check over all pages and the
// page source that reads ahead. Most of the tests that touch disk write a small atlas.json and PNG
// pages into a temporary folder owned by the fixture, then load from it and compare either the
// values or the error text. Parser tests need no files and pass JSON text directly; the name
// passed with it serves for messages. One test instead reads the game's built index and compares
// it with a second, independent parse. The index below describes a 4x2 sheet, so a picture written
// beside it must be 4x2 to load.
const char* kIndex = R"({"width": 4, "height": 2, "sprites": {"dot": {"x": 0, "y": 0, "w": 2, "h": 2, "aspect": 1},
                        "bar": {"x": 2, "y": 0, "w": 2, "h": 1, "aspect": 2}}})";

// Fills all four channels of every pixel with 200, so a 4x2 sheet is 32 equal bytes. The
// read-ahead test relies on that value to tell pixels from the file from those of another source.
desktop::Image sheet(int w, int h) {
  desktop::Image im;
  im.width = w;
  im.height = h;
  im.rgba.assign(static_cast<std::size_t>(w * h * 4), 200);
  return im;
}

// Gives each test an empty folder of its own and helpers to fill it. Tests that loop over cases
// empty the folder or replace the picture themselves, because SetUp runs once per test and not
// once per case.
class AtlasFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unique to the test and the process: other builds may run the same test at the same time.
    dir_ = fs::temp_directory_path() /
           ("little_sorters_atlas_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            "_" + std::to_string(::getpid()));
    // A run that was killed may have left a folder of the same name, as process numbers come round
    // again. Removing a path that is not there does nothing.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // GoogleTest also runs this after a failed ASSERT in the test body, so a failing test leaves no
  // folder behind.
  void TearDown() override { fs::remove_all(dir_); }
  // Replaces the whole file if it exists. Binary mode keeps the line-end bytes of a PNG signature
  // as they are, and the temporary stream closes at the end of the statement, so the loader then
  // finds the complete file.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // writePng answers with an empty string on success and a message otherwise. A failed ASSERT here
  // leaves only this helper: the test is marked failed but its next lines still run.
  void writeSheet(int w, int h) { ASSERT_EQ(desktop::writePng((dir_ / "atlas.png").string(), sheet(w, h)), ""); }
  // Binary again, so the bytes come back exactly as written. A file that cannot be opened gives an
  // empty string.
  std::string read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The loader's message, or "" when it loaded.
  std::string error() {
    // Loads afresh from the folder at each call, so the message reflects the files as they are
    // now.
    auto loaded = desktop::loadAtlas(dir_.string());
    if (auto* e = std::get_if<desktop::AtlasError>(&loaded)) return e->message;
    return "";
  }
  fs::path dir_;
};

TEST_F(AtlasFolder, LoadsAWellFormedAtlas) {
  write("atlas.json", kIndex);
  writeSheet(4, 2);
  auto loaded = desktop::loadAtlas(dir_.string());
  // The streamed text is evaluated only when the assertion fails, so the second load inside
  // error() costs nothing in a passing run.
  ASSERT_TRUE(std::holds_alternative<desktop::Atlas>(loaded)) << error();
  const auto& atlas = std::get<desktop::Atlas>(loaded);
  ASSERT_NE(atlas.index.find("bar"), nullptr);
  EXPECT_EQ(atlas.index.find("bar")->x, 2);
  EXPECT_FLOAT_EQ(atlas.index.find("bar")->aspect(), 2.0f);
  EXPECT_EQ(atlas.index.find("cat"), nullptr);
  // Four columns by two rows by four channels: 32 bytes.
  EXPECT_EQ(atlas.image.rgba.size(), 4u * 2u * 4u);
}

// Each sprite has its own x, so x alone tells which entry a name led to: "cap" gives 0 for
// English, 1 for German and 2 for Arabic, while "only" exists in English alone and must give 3
// throughout.
TEST(AtlasLanguages, ATextIsFoundInTheChosenLanguageAndInEnglishWhereThatLacksIt) {
  auto parsed = desktop::parseAtlasIndex(
      R"({"width": 8, "height": 2, "sprites": {
            "cap@en": {"x": 0, "y": 0, "w": 1, "h": 1}, "cap@de": {"x": 1, "y": 0, "w": 1, "h": 1},
            "cap@ar": {"x": 2, "y": 0, "w": 1, "h": 1}, "only@en": {"x": 3, "y": 0, "w": 1, "h": 1},
            "dot": {"x": 4, "y": 0, "w": 1, "h": 1}}, "languages": ["en", "ar", "de"]})",
      "atlas.json");
  ASSERT_TRUE(std::holds_alternative<desktop::AtlasIndex>(parsed));
  auto& index = std::get<desktop::AtlasIndex>(parsed);
  EXPECT_EQ(index.languages, (std::vector<std::string>{"en", "ar", "de"}));
  // "ru" is not in the index's list and must give the English entry, x = 0. The closing "en"
  // checks that a choice can be made again after others.
  const struct {
    const char* language;
    int cap, only;
  } cases[] = {{"en", 0, 3}, {"de", 1, 3}, {"ar", 2, 3}, {"ru", 0, 3}, {"en", 0, 3}};
  for (const auto& c : cases) {
    // The chosen language is state kept in the index, and the same index serves all cases, so each
    // one also shows that the choice before it was replaced.
    index.setLanguage(c.language);
    ASSERT_NE(index.find("cap"), nullptr) << c.language;
    EXPECT_EQ(index.find("cap")->x, c.cap) << c.language;
    EXPECT_EQ(index.find("only")->x, c.only) << c.language;
    // A picture without a language suffix is found under its plain name whatever the language.
    EXPECT_EQ(index.find("dot")->x, 4);
    EXPECT_EQ(index.find("cap@de")->x, 1) << "a scene may name one language's text itself";
  }
}

TEST_F(AtlasFolder, APagesWhiteBlockIsReadWhereThereIsOne) {
  const auto index = desktop::parseAtlasIndex(
      R"({"pages": [{"file": "a.png", "width": 8, "height": 8, "white": {"x": 4, "y": 2, "w": 4, "h": 4}},
                    {"file": "b.png", "width": 8, "height": 8}],
          "sprites": {"dot": {"page": 1, "x": 0, "y": 0, "w": 2, "h": 2}}})",
      "atlas.json");
  // std::get for the error would throw on a loaded index; it is reached only when the assertion
  // has failed.
  ASSERT_TRUE(std::holds_alternative<desktop::AtlasIndex>(index)) << std::get<desktop::AtlasError>(index).message;
  const auto& pages = std::get<desktop::AtlasIndex>(index).pages;
  ASSERT_TRUE(pages[0].white.has_value());
  EXPECT_EQ(pages[0].white->x, 4);
  EXPECT_EQ(pages[0].white->y, 2);
  EXPECT_EQ(pages[0].white->w, 4);
  // The block's JSON has no page key: the number comes from the position of its page in the list.
  EXPECT_EQ(pages[0].white->page, 0);
  EXPECT_FALSE(pages[1].white.has_value());
  EXPECT_EQ(std::get<desktop::AtlasIndex>(index).find("dot")->page, 1);
}

TEST_F(AtlasFolder, EachFaultIsOneMessageNamingTheFileAndTheReason) {
  // One damaged atlas and the message it must give. The index and the picture are set up
  // independently, so a case can spoil one and leave the other whole.
  struct Case {
    const char* name;
    const char* index;     // nullptr: no atlas.json
    int sheetW, sheetH;    // 0: no atlas.png
    const char* pngBytes;  // written instead of a real picture when set
    const char* file;
    const char* reason;
    bool pictureIsFolder = false;
  };
  // Positions count from 1. The text {"width": 4, has 12 characters, so its fault is at 1:13, just
  // past the end. The index cut short has 76 and fails at 1:77, though its sprite at x = 9 is also
  // off the 4 wide sheet: the syntax fault must win. For bounds, x = 3 with w = 2 ends at 5, past
  // 4. A size of 2.0 is refused although its value is whole, since sizes must be written as
  // integers.
  const Case cases[] = {
      {"no index", nullptr, 4, 2, nullptr, "atlas.json", "cannot be read"},
      {"index not JSON", "{\"width\": 4,", 4, 2, nullptr, "atlas.json", ":1:13: not valid JSON"},
      {"index not JSON on a later line", "{\"width\": 4,\n \"height\": 2,\n  ,}", 4, 2, nullptr, "atlas.json",
       ":3:3: not valid JSON: syntax error"},
      {"languages not a list", R"({"width": 4, "height": 2, "sprites": {}, "languages": "en"})", 4, 2, nullptr,
       "atlas.json", "\"languages\" must be a list of language codes"},
      {"an aspect that is a string",
       R"({"width": 4, "height": 2, "sprites": {"a": {"x": 0, "y": 0, "w": 2, "h": 1, "aspect": "2"}}})", 4, 2,
       nullptr, "atlas.json", "sprites.a: \"aspect\" must be a number"},
      {"width missing", R"({"height": 2, "sprites": {}})", 4, 2, nullptr, "atlas.json", "\"width\" is missing"},
      {"sprites not an object", R"({"width": 4, "height": 2, "sprites": []})", 4, 2, nullptr, "atlas.json",
       "\"sprites\" must be an object"},
      {"sprite size not a number", R"({"width": 4, "height": 2, "sprites": {"a": {"x": 0, "y": 0, "w": "2", "h": 1}}})",
       4, 2, nullptr, "atlas.json", "sprites.a: \"w\" must be a whole number"},
      {"sprite off the sheet", R"({"width": 4, "height": 2, "sprites": {"a": {"x": 3, "y": 0, "w": 2, "h": 1}}})", 4, 2,
       nullptr, "atlas.json", "sprites.a: lies outside the 4x2 sheet"},
      {"empty sprite", R"({"width": 4, "height": 2, "sprites": {"a": {"x": 0, "y": 0, "w": 0, "h": 1}}})", 4, 2,
       nullptr, "atlas.json", "sprites.a: \"w\" = 0 is out of range"},
      {"white block off its page",
       R"({"pages": [{"file": "atlas.png", "width": 4, "height": 2, "white": {"x": 2, "y": 0, "w": 4, "h": 2}}],
           "sprites": {}})",
       4, 2, nullptr, "atlas.json", "pages[0]: white: lies outside its page"},
      {"white block without a size",
       R"({"pages": [{"file": "atlas.png", "width": 4, "height": 2, "white": {"x": 0, "y": 0}}],
           "sprites": {}})",
       4, 2, nullptr, "atlas.json", "pages[0]: white: \"w\" is missing"},
      {"index cut short after its sprites",
       R"({"width": 4, "height": 2, "sprites": {"a": {"x": 9, "y": 0, "w": 1, "h": 1}})", 4, 2, nullptr, "atlas.json",
       ":1:77: not valid JSON"},
      {"a size with a fraction", R"({"width": 4, "height": 2, "sprites": {"a": {"x": 0, "y": 0, "w": 2.0, "h": 1}}})",
       4, 2, nullptr, "atlas.json", "sprites.a: \"w\" must be a whole number"},
      {"a faulty sprite after a good one",
       R"({"width": 4, "height": 2, "sprites": {"b": {"x": 0, "y": 0, "w": 1, "h": 1}, "a": {"x": 0, "y": 0, "w": true, "h": 1}}})",
       4, 2, nullptr, "atlas.json", "sprites.a: \"w\" must be a whole number"},
      {"a sprite's page that is not there",
       R"({"width": 4, "height": 2, "sprites": {"a": {"page": 1, "x": 0, "y": 0, "w": 1, "h": 1}}})", 4, 2, nullptr,
       "atlas.json", "sprites.a: \"page\" = 1 is out of range"},
      {"a page that is not an object", R"({"pages": [7], "sprites": {}})", 4, 2, nullptr, "atlas.json",
       "pages[0]: expected {\"file\", \"width\", \"height\"}"},
      {"a page's file in a folder", R"({"pages": [{"file": "../atlas.png", "width": 4, "height": 2}], "sprites": {}})",
       4, 2, nullptr, "atlas.json", "pages[0]: \"file\" must name a file beside the index"},
      {"no picture", kIndex, 0, 0, nullptr, "atlas.png", "cannot be read (not found)"},
      {"picture is a folder", kIndex, 0, 0, nullptr, "atlas.png", "cannot be read (is a folder)", true},
      {"picture is not a PNG", kIndex, 0, 0, "GIF89a garbage", "atlas.png", "not a PNG picture"},
      {"picture cut short after its signature", kIndex, 0, 0, "\x89PNG\r\n\x1a\nIH", "atlas.png", "cut short"},
      {"picture is empty", kIndex, 0, 0, "", "atlas.png", "the file is empty"},
      {"picture of another size", kIndex, 8, 8, nullptr, "atlas.png", "8x8 but atlas.json describes a 4x2 sheet"},
  };
  for (const Case& c : cases) {
    // Starting from nothing keeps a picture or folder from the case before out of this one, which
    // matters most where a file is meant to be missing.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (c.index) write("atlas.json", c.index);
    if (c.sheetW) writeSheet(c.sheetW, c.sheetH);
    // The pointer is tested and not the text: "" still writes a file of no bytes, which must be
    // reported differently from no file at all.
    if (c.pngBytes) write("atlas.png", c.pngBytes);
    if (c.pictureIsFolder) fs::create_directories(dir_ / "atlas.png");
    const std::string message = error();
    // The file, then the place in it where there is one ("atlas.json:3:3: ").
    EXPECT_EQ(message.rfind((dir_ / c.file).string() + ":", 0), 0u) << c.name << ": " << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
    // The message must stay on one line even where the faulty index has several.
    EXPECT_EQ(message.find('\n'), std::string::npos) << c.name << ": one line";
  }
}

TEST_F(AtlasFolder, ATruncatedPictureIsReportedNotRead) {
  // The index agrees with the picture's 64x64 size, so a mismatch of sizes cannot be what gets
  // reported.
  write("atlas.json", R"({"width": 64, "height": 64, "sprites": {}})");
  desktop::Image noisy = sheet(64, 64);
  // Varies the bytes so that the picture is not one long run of a single value. The remainder
  // stays within 0 to 250 and fits a byte: i = 0 gives 0, i = 1 gives 138, i = 2 gives 25.
  for (std::size_t i = 0; i < noisy.rgba.size(); ++i) noisy.rgba[i] = static_cast<std::uint8_t>(i * 7919 % 251);
  ASSERT_EQ(desktop::writePng((dir_ / "atlas.png").string(), noisy), "");
  const std::string whole = read("atlas.png");
  // Half the file still holds the whole PNG signature, so the fault lies in the missing rest and
  // not in the kind of file.
  write("atlas.png", whole.substr(0, whole.size() / 2));
  const std::string message = error();
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the message begins with this text.
  EXPECT_EQ(message.rfind((dir_ / "atlas.png").string() + ": cut short: it ends at byte ", 0), 0u) << message;
}

// Sets the two entry points against each other: loadAtlas must succeed whatever happened to the
// second page, and checkAtlasPages must find that damage.
TEST_F(AtlasFolder, EveryPageIsLookedAtBeforeAnyIsDrawn) {
  const std::string index = R"({"pages": [{"file": "atlas-0.png", "width": 4, "height": 2},
                                          {"file": "atlas-1.png", "width": 4, "height": 2}], "sprites": {}})";
  // Each case carries its damage as a function run on a page that was whole, so only the one
  // change separates it from the first case.
  const struct {
    const char* what;
    std::function<void(const fs::path&)> damage;  // done to atlas-1.png
    const char* reason;                           // "": the pages are whole
  } cases[] = {
      {"whole pages", [](const fs::path&) {}, ""},
      {"a later page missing", [](const fs::path& p) { fs::remove(p); }, "cannot be read (not found)"},
      {"a later page a folder",
       [](const fs::path& p) {
         // The file has to go first: a folder cannot be created where a regular file has the same
         // path.
         fs::remove(p);
         fs::create_directories(p);
       },
       "cannot be read (is a folder)"},
      {"a later page cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 5); },
       "cut short: it ends at byte"},
      {"a later page of another size",
       [](const fs::path& p) { ASSERT_EQ(desktop::writePng(p.string(), sheet(2, 2)), ""); },
       "the picture is 2x2 but atlas.json describes a 4x2 sheet"},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    write("atlas.json", index);
    for (const char* page : {"atlas-0.png", "atlas-1.png"})
      ASSERT_EQ(desktop::writePng((dir_ / page).string(), sheet(4, 2)), "");
    // Runs after both pages are written whole, so atlas-0.png is good in every case and a fault
    // can only concern atlas-1.png.
    c.damage(dir_ / "atlas-1.png");
    auto loaded = desktop::loadAtlas(dir_.string());
    ASSERT_TRUE(std::holds_alternative<desktop::Atlas>(loaded)) << c.what << ": the first page alone loads";
    const auto fault = desktop::checkAtlasPages(dir_.string(), std::get<desktop::Atlas>(loaded).index);
    // An empty reason has the terminating zero as its first character. Such a case expects no
    // fault and must skip the checks below, which need one.
    if (!*c.reason) {
      EXPECT_FALSE(fault) << c.what << ": " << fault->message;
      continue;
    }
    ASSERT_TRUE(fault) << c.what;
    // Stricter than a search within the message: the reason has to follow the path and the colon
    // directly.
    EXPECT_EQ(fault->message.rfind((dir_ / "atlas-1.png").string() + ": " + c.reason, 0), 0u)
        << c.what << ": " << fault->message;
  }
}

// A name counts as present if it stands in the index as written or with "@en" added. "hello"
// passes through "hello@en" and "hello@de" as written, but "bye" is missing because only its
// German entry exists, and "hello@fr" does not fall back to English.
TEST(AtlasIndexReading, ThePicturesOfTheRecipeAreFoundByTheirNameOrTheirEnglishText) {
  auto parsed = desktop::parseAtlasIndex(R"({"width": 8, "height": 2, "sprites": {
      "dot": {"x": 0, "y": 0, "w": 2, "h": 2}, "hello@en": {"x": 2, "y": 0, "w": 2, "h": 2},
      "hello@de": {"x": 4, "y": 0, "w": 2, "h": 2}, "bye@de": {"x": 6, "y": 0, "w": 2, "h": 2}}})",
                                         "atlas.json");
  ASSERT_TRUE(std::holds_alternative<desktop::AtlasIndex>(parsed));
  const auto& index = std::get<desktop::AtlasIndex>(parsed);
  const struct {
    std::set<std::string, std::less<>> names;
    const char* missing;  // nullptr: none
  } cases[] = {
      {{"dot", "hello", "hello@de"}, nullptr},
      {{"dot", "ghost"}, "ghost"},
      {{"bye"}, "bye"},  // a text needs its English one
      {{"hello@fr"}, "hello@fr"},
  };
  for (const auto& c : cases) {
    // The result is a pointer to the missing name, or null when all were found.
    const std::string* missing = desktop::firstMissingSprite(index, c.names);
    // "-" stands for no name on both sides, as a null pointer must not be turned into a string. It
    // works because no case uses "-" as a name.
    EXPECT_EQ(missing ? missing->c_str() : "-", std::string(c.missing ? c.missing : "-"));
  }
}

TEST(AtlasIndexReading, TheGamesAtlasIsReadAsItsDocumentSays) {
  // The game's own index against its document, read here with nlohmann::json: every page
  // and picture is where the file says.
  const std::string file = std::string(GAME_ASSETS_DIR) + "/atlas.json";
  // The same text goes to both parsers, so they cannot see different states of the file. A missing
  // atlas fails this test.
  const auto text = engine::readFile(file, engine::readLimit::kContent);
  ASSERT_TRUE(text) << file;
  const auto parsed = desktop::parseAtlasIndex(*text, file);
  ASSERT_TRUE(std::holds_alternative<desktop::AtlasIndex>(parsed)) << std::get<desktop::AtlasError>(parsed).message;
  const auto& index = std::get<desktop::AtlasIndex>(parsed);
  const auto doc = nlohmann::json::parse(*text);
  // Has to hold before the loop, which uses one position for both lists.
  ASSERT_EQ(index.pages.size(), doc["pages"].size());
  for (std::size_t p = 0; p < index.pages.size(); ++p) {
    const auto& want = doc["pages"][p];
    const desktop::AtlasPage& got = index.pages[p];
    EXPECT_EQ(got.file, want["file"].get<std::string>());
    // The group is optional in the document and reads as an empty string when absent.
    EXPECT_EQ(got.group, want.value("group", std::string()));
    EXPECT_EQ(got.width, want["width"].get<int>());
    EXPECT_EQ(got.height, want["height"].get<int>());
    // Stops here on a difference, because the comparison below reads the block from both sides.
    ASSERT_EQ(got.white.has_value(), want.contains("white")) << got.file;
    if (got.white) {
      EXPECT_EQ((std::array{got.white->x, got.white->y, got.white->w, got.white->h, got.white->page}),
                (std::array{want["white"]["x"].get<int>(), want["white"]["y"].get<int>(), want["white"]["w"].get<int>(),
                            want["white"]["h"].get<int>(), static_cast<int>(p)}));
    }
  }
  // With equal counts, finding every name of the document in the index also proves that the index
  // holds no extra ones.
  ASSERT_EQ(index.sprites.size(), doc["sprites"].size());
  for (const auto& [name, want] : doc["sprites"].items()) {
    const auto it = index.sprites.find(name);
    ASSERT_NE(it, index.sprites.end()) << name;
    const desktop::AtlasSprite& got = it->second;
    // Compares the five numbers in one go. A sprite without a page key belongs to page 0.
    EXPECT_EQ((std::array{got.page, got.x, got.y, got.w, got.h}),
              (std::array{want.value("page", 0), want["x"].get<int>(), want["y"].get<int>(), want["w"].get<int>(),
                          want["h"].get<int>()}))
        << name;
  }
  EXPECT_EQ(index.languages, doc["languages"].get<std::vector<std::string>>());
}

TEST(AtlasIndexReading, KeysMayComeInAnyOrderAndTheLastOfARepeatedOneCounts) {
  // The sprites come before the pages, so their bounds can be judged only once the whole text is
  // read: "dot" at x = 1 with w = 1 just fits the 2 wide second page. "bar" appears twice, and
  // within its second entry x does too. The last value counts each time, giving x = 2, y = 1, w =
  // 2, which ends exactly at the edges of the 4x2 first page.
  const auto parsed = desktop::parseAtlasIndex(
      R"({"sprites": {"d\u006ft": {"page": 1, "x": 1, "y": 0, "w": 1, "h": 1, "aspect": 1.0},
                      "bar": {"x": 0, "y": 0, "w": 1, "h": 1},
                      "bar": {"h": 1, "w": 2, "y": 1, "x": 0, "x": 2}},
          "languages": ["en", 3, "de"],
          "pages": [{"width": 4, "file": "a.png", "height": 2, "group": "first"}, {"file": "b.png", "width": 2, "height": 1}]})",
      "atlas.json");
  ASSERT_TRUE(std::holds_alternative<desktop::AtlasIndex>(parsed)) << std::get<desktop::AtlasError>(parsed).message;
  const auto& index = std::get<desktop::AtlasIndex>(parsed);
  ASSERT_NE(index.find("dot"), nullptr) << "an escaped name is read as its text";
  EXPECT_EQ(index.find("dot")->page, 1);
  ASSERT_NE(index.find("bar"), nullptr);
  EXPECT_EQ((std::array{index.find("bar")->x, index.find("bar")->y, index.find("bar")->w}), (std::array{2, 1, 2}));
  EXPECT_EQ(index.languages, (std::vector<std::string>{"en", "de"})) << "only the names of languages count";
  EXPECT_EQ(index.pages[0].group, "first");
  EXPECT_EQ(index.pages[1].group, "");
}

}  // namespace

namespace {

// The first page read on its own thread: served from what was read, its fault reported
// as the loader reports it, and once released, read again from the source behind it.
TEST_F(AtlasFolder, APageReadAheadIsServedThenLeftToTheSourceBehindIt) {
  write("atlas.json", kIndex);
  const struct {
    const char* name;
    bool picture;
  } cases[] = {{"the page is there", true}, {"the page is missing", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the picture changes between the cases; the index written above serves both.
    fs::remove(dir_ / "atlas.png");
    if (c.picture) writeSheet(4, 2);
    // Reads the index alone, so it succeeds even in the case where the picture is missing.
    auto index = desktop::loadAtlasIndex(dir_.string());
    ASSERT_TRUE(std::holds_alternative<desktop::AtlasIndex>(index));
    std::map<int, desktop::Image> behind;
    behind.emplace(0, sheet(4, 2));
    // The page behind has the same size as the file's but bytes of 7 instead of 200, so one byte
    // shows which source answered.
    behind[0].rgba.assign(behind[0].rgba.size(), 7);
    // The pages behind are moved in and belong to the reader from here on. The index is passed
    // without a move because the failing case uses it again below.
    desktop::PageReadAhead pages(dir_.string(), std::get<desktop::AtlasIndex>(index), 0,
                                 std::make_unique<desktop::MemoryPages>(std::move(behind)));
    std::string why;
    std::vector<std::uint8_t> scratch;
    if (!c.picture) {
      // The source behind does hold page 0, yet a failed read must not be covered up by it.
      EXPECT_EQ(pages.request(0, why), desktop::PageSource::State::Failed);
      auto direct = desktop::loadAtlasPage(dir_.string(), std::get<desktop::AtlasIndex>(index), 0);
      ASSERT_TRUE(std::holds_alternative<desktop::AtlasError>(direct));
      EXPECT_EQ(why, std::get<desktop::AtlasError>(direct).message) << "as the loader names it";
      EXPECT_EQ(why.rfind((dir_ / "atlas.png").string() + ": ", 0), 0u) << why;
      // Emptied so that the second request has to supply the message again and cannot pass on the
      // old text.
      why.clear();
      EXPECT_EQ(pages.request(0, why), desktop::PageSource::State::Failed) << "the fault stays";
      EXPECT_FALSE(why.empty());
      continue;
    }
    // The first request has to give the final answer although the page is read on another thread:
    // nothing here asks twice or waits.
    ASSERT_EQ(pages.request(0, why), desktop::PageSource::State::Ready) << why;
    EXPECT_FALSE(pages.upload(0, nullptr)) << "its rows are copied up";
    EXPECT_EQ(pages.rows(0, 1, 1, scratch)[0], 200) << "the file's pixels";
    // From here the page read ahead is given up, and the next request for the same number must go
    // to the source behind.
    pages.release(0);
    ASSERT_EQ(pages.request(0, why), desktop::PageSource::State::Ready) << why;
    EXPECT_EQ(pages.rows(0, 0, 1, scratch)[0], 7) << "released, the page comes from the source behind";
    // The source behind was given page 0 only, so a request for page 1 that is handed on to it has
    // to fail.
    EXPECT_EQ(pages.request(1, why), desktop::PageSource::State::Failed) << "other pages: the source behind";
  }
}

}  // namespace
