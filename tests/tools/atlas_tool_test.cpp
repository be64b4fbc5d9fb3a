// Runs atlas-tool the way the build does, on the game's real sprite recipe.
#include "png_io.hpp"
#include "recipe.hpp"
#include "tool_test_support.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <set>

namespace {

using namespace tool_tests;

const std::string kRecipe = source_path("content/art/sprites.json");

std::vector<std::string> tool_args(const std::string& recipe, const TempDir& out) {
    return {"--recipe", recipe, "--png", (out / "atlas.png").string(), "--index", (out / "atlas.json").string(),
            "--emoji-font", EMOJI_FONT_PATH, "--text-font-dir", TEXT_FONT_DIR};
}

// Builds the real atlas once for all the tests that only look at it.
class GameAtlas : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        out_ = new TempDir;
        const RunResult run = run_program(ATLAS_TOOL_PATH, tool_args(kRecipe, *out_));
        ASSERT_EQ(run.exit_code, 0) << run.err;
        index_ = new nlohmann::json(nlohmann::json::parse(read_text(*out_ / "atlas.json")));
        image_ = new atlas::Rgba8Image(atlas::decode_png(read_bytes(*out_ / "atlas.png")));
    }
    static void TearDownTestSuite() {
        delete image_;
        delete index_;
        delete out_;
    }

    static inline TempDir* out_ = nullptr;
    static inline nlohmann::json* index_ = nullptr;
    static inline atlas::Rgba8Image* image_ = nullptr;
};

TEST_F(GameAtlas, SameRecipeGivesTheSameBytes) {
    const TempDir again;
    const RunResult run = run_program(ATLAS_TOOL_PATH, tool_args(kRecipe, again));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(read_bytes(again / "atlas.png") == read_bytes(*out_ / "atlas.png"));
    EXPECT_EQ(read_text(again / "atlas.json"), read_text(*out_ / "atlas.json"));
}

TEST_F(GameAtlas, IndexListsExactlyTheRecipeSprites) {
    const atlas::Recipe recipe = atlas::load_recipe(kRecipe);
    std::set<std::string> expected;
    for (const auto& sprite : recipe.sprites) expected.insert(sprite.name);
    std::set<std::string> listed;
    for (const auto& item : (*index_)["sprites"].items()) listed.insert(item.key());
    EXPECT_EQ(listed, expected);

    // Names the scenes rely on.
    for (const char* name : {"cat", "cow", "dog", "monkeyKing", "rat", "rabbit", "bell", "did", "toy", "toy1", "boots",
                             "orange", "apple", "grapes", "title", "q_7_plus_5", "ans_12", "gate_caption"}) {
        EXPECT_TRUE(listed.count(name)) << name;
    }
}

TEST_F(GameAtlas, WrappedTextsKeepToTheirWidthLimit) {
    const atlas::Recipe recipe = atlas::load_recipe(kRecipe);
    int checked = 0;
    for (const auto& sprite : recipe.sprites) {
        const auto* text = std::get_if<atlas::TextSprite>(&sprite.source);
        if (text == nullptr || !text->max_width_px) continue;
        ++checked;
        EXPECT_LE((*index_)["sprites"][sprite.name]["w"].get<int>(), *text->max_width_px) << sprite.name;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(GameAtlas, SheetIsAPowerOfTwoThatMatchesTheIndex) {
    const int w = (*index_)["width"];
    const int h = (*index_)["height"];
    EXPECT_EQ(image_->width, w);
    EXPECT_EQ(image_->height, h);
    for (int side : {w, h}) {
        EXPECT_LE(side, 2048);
        EXPECT_EQ(side & (side - 1), 0) << side;
    }
}

TEST_F(GameAtlas, RectanglesLieInsideAndDoNotOverlap) {
    struct Entry {
        std::string name;
        int x, y, w, h;
    };
    std::vector<Entry> entries;
    for (const auto& [name, r] : (*index_)["sprites"].items()) {
        Entry e{name, r["x"], r["y"], r["w"], r["h"]};
        EXPECT_GT(e.w, 0) << name;
        EXPECT_GT(e.h, 0) << name;
        EXPECT_GE(e.x, 0) << name;
        EXPECT_GE(e.y, 0) << name;
        EXPECT_LE(e.x + e.w, image_->width) << name;
        EXPECT_LE(e.y + e.h, image_->height) << name;
        EXPECT_DOUBLE_EQ(r["aspect"].get<double>(), static_cast<double>(e.w) / e.h) << name;
        for (const Entry& o : entries) {
            // At least the padding on both sides between any two sprites.
            const bool apart = e.x + e.w + 4 <= o.x || o.x + o.w + 4 <= e.x || e.y + e.h + 4 <= o.y || o.y + o.h + 4 <= e.y;
            EXPECT_TRUE(apart) << name << " and " << o.name;
        }
        entries.push_back(e);
    }
}

TEST_F(GameAtlas, SpritesHaveVisiblePicturesWithExtrudedEdges) {
    for (const auto& [name, r] : (*index_)["sprites"].items()) {
        const int x0 = r["x"], y0 = r["y"], w = r["w"], h = r["h"];
        int visible = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) visible += image_->at(x, y)[3] > 128;
        }
        EXPECT_GT(visible, w * h / 20) << name << " is nearly empty";
        // One pixel outside each edge repeats the edge pixel.
        for (int x = x0; x < x0 + w; ++x) {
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
        const char* message;
    };
    const Case cases[] = {
        {R"({"sprites": [ {"name": "cat", "emoji": "1F431", "px": 64}, {"name": "odd", "emoji": "E000", "px": 64} ]})",
         ": sprites[1].emoji: no glyph for U+E000 in NotoColorEmoji.ttf\n"},
        {R"({"sprites": [ {"name": "cat", "emoji": "1F431", "px": 64, "tint": "#GG0000"} ]})",
         ": sprites[0].tint: '#GG0000' is not a colour (expected #RRGGBB)\n"},
        {"{\"sprites\": [\n  {\"name\": \"cat\" \"emoji\": \"1F431\"}\n]}", ": malformed JSON: parse error at line 2, column"},
    };
    for (const Case& c : cases) {
        const TempDir dir;
        const std::string recipe = (dir / "sprites.json").string();
        write_text(recipe, c.recipe);
        const RunResult run = run_program(ATLAS_TOOL_PATH, tool_args(recipe, dir));
        EXPECT_EQ(run.exit_code, 1) << c.recipe;
        EXPECT_EQ(run.err.rfind(recipe + c.message, 0), 0u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "atlas.png")) << "wrote an atlas despite the error";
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
    args[7] = (dir / "missing.ttf").string();  // the --emoji-font value
    run = run_program(ATLAS_TOOL_PATH, args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("cannot open emoji font"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--emoji-font"), std::string::npos) << run.err;
}

TEST(AtlasTool, BadCommandLinesAreRefused) {
    EXPECT_EQ(run_program(ATLAS_TOOL_PATH, {}).exit_code, 2);
    EXPECT_EQ(run_program(ATLAS_TOOL_PATH, {"--recipe", "x.json", "--png"}).exit_code, 2);
    const RunResult run = run_program(ATLAS_TOOL_PATH, {"--frobnicate"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("unknown option --frobnicate"), std::string::npos);
}

}  // namespace
