/*
 * Checks how recipe JSON becomes sprite records and how bad input is refused. Valid JSON goes
 * through parse_recipe, and the source of each sprite is then opened as an emoji or a text to
 * compare its fields. Bad JSON goes through error_for, which turns the thrown RecipeError into a
 * string that is matched against the expected opening words. The code point parser is also called
 * directly, and there it throws std::invalid_argument instead.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "recipe.hpp"

namespace atlas {
namespace {

// Parses under a fixed file name, so the expected messages can begin with that path. Just
// RecipeError is caught: an exception of another type escapes and fails the test.
std::string error_for(const std::string& json) {
  try {
    parse_recipe(json, "art/sprites.json");
  } catch (const tools::RecipeError& e) {
    return e.what();
  }
  // Matches no expected message, so a recipe that is wrongly accepted fails the comparison and
  // shows this text.
  return "(no error)";
}

TEST(AtlasRecipe, ReadsEmojiAndTextSprites) {
  // The star mixes lower and upper case hex digits and carries a presentation selector. The title
  // sets each optional text key, and "plain" sets none of them, to show the defaults.
  const Recipe recipe = parse_recipe(R"({
      "strings": { "game_title": "Little Sorters" },
      "sprites": [
        { "name": "star", "emoji": "2b50 FE0F", "px": 96, "tint": "#FF8000" },
        { "name": "title", "text": "Play {game_title}!", "px": 64, "color": "#102030",
          "font": "DejaVuSans-Bold", "max_width_px": 500, "align": "left" },
        { "name": "plain", "text": "Hi", "px": 20 }
      ]})",
                                     "sprites.json");
  // Fatal on a wrong count, because the lines below index the first three sprites.
  ASSERT_EQ(recipe.sprites.size(), 3u);

  const auto& star = recipe.sprites[0];
  EXPECT_EQ(star.name, "star");
  EXPECT_EQ(star.px, 96);
  // std::get throws if the sprite holds the other kind of source, so this also checks that "emoji"
  // made an EmojiSprite.
  const auto& emoji = std::get<EmojiSprite>(star.source);
  EXPECT_EQ(emoji.codepoint, 0x2B50u);
  EXPECT_EQ(emoji.tint, (tools::Rgb{0xFF, 0x80, 0x00}));
  // The recipe says nothing about trimming, so it is on by default.
  EXPECT_TRUE(emoji.trim);

  const auto& title = std::get<TextSprite>(recipe.sprites[1].source);
  // {game_title} is filled in from the "strings" table while parsing. The renderer gets finished
  // text.
  EXPECT_EQ(title.text, "Play Little Sorters!");
  EXPECT_EQ(title.colour, (tools::Rgb{0x10, 0x20, 0x30}));
  EXPECT_EQ(title.font, "DejaVuSans-Bold");
  EXPECT_EQ(title.max_width_px, 500);
  EXPECT_EQ(title.align, Align::left);

  const auto& plain = std::get<TextSprite>(recipe.sprites[2].source);
  // What a text gets when its keys are left out: black, DejaVuSans, no width limit, centred.
  EXPECT_EQ(plain.colour, (tools::Rgb{0, 0, 0}));
  EXPECT_EQ(plain.font, "DejaVuSans");
  EXPECT_FALSE(plain.max_width_px);
  EXPECT_EQ(plain.align, Align::center);
}

// Each case breaks one rule, and its message has to lead to the key at fault: file, then a path
// such as sprites[1].name with a zero-based index, then the reason. For malformed JSON the place
// is a line and column instead.
TEST(AtlasRecipe, ErrorsNameTheFileAndThePlace) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"sprites": [ {"name": "a", "emoji": "1F431", "px": 64} )",
       "art/sprites.json: malformed JSON: parse error at line 1, column "},
      {R"({"sprites": [ {"name": "a", "emoji": "1F431", "px": 64, "tint": "#12345"} ]})",
       "art/sprites.json: sprites[0].tint: '#12345' is not a colour (expected #RRGGBB)"},
      {R"({"sprites": [ {"name": "a", "text": "x", "px": 64, "color": "red"} ]})",
       "art/sprites.json: sprites[0].color: 'red' is not a colour"},
      {R"({"sprites": [ {"name": "a", "emoji": "1F431", "px": 64}, {"name": "a", "emoji": "1F436", "px": 64} ]})",
       "art/sprites.json: sprites[1].name: 'a' is used twice"},
      {R"({"sprites": [ {"name": "a", "emoji": "1F3C3 200D 2640", "px": 64} ]})",
       "art/sprites.json: sprites[0].emoji: sequences of several code points"},
      {R"({"sprites": [ {"name": "a", "emoji": "cat", "px": 64} ]})",
       "art/sprites.json: sprites[0].emoji: 'cat' is not a hexadecimal code point"},
      {R"({"sprites": [ {"name": "a", "emoji": "110000", "px": 64} ]})",
       "art/sprites.json: sprites[0].emoji: '110000' is not a hexadecimal code point"},
      {R"({"sprites": [ {"name": "a", "emoji": "1F431", "px": 0} ]})",
       "art/sprites.json: sprites[0].px: 0 is out of range"},
      {R"({"sprites": [ {"name": "a", "emoji": "1F431", "px": 64.5} ]})",
       "art/sprites.json: sprites[0].px: 64.5 is not a whole number"},
      {R"({"sprites": [ {"name": "a", "emoji": "1F431"} ]})", "art/sprites.json: sprites[0].px: missing"},
      {R"({"sprites": [ {"name": "a", "emoji": "1F431", "px": 64, "colour": "#000000"} ]})",
       "art/sprites.json: sprites[0].colour: unknown key"},
      {R"({"sprites": [ {"name": "a", "px": 64} ]})",
       "art/sprites.json: sprites[0]: needs exactly one of \"emoji\" or \"text\""},
      {R"({"sprites": [ {"name": "a", "text": "Hi {who}", "px": 64} ]})",
       "art/sprites.json: sprites[0].text: unknown string {who}"},
      {R"({"sprites": [ {"name": "a", "text": "Hi", "px": 64, "align": "middle"} ]})",
       "art/sprites.json: sprites[0].align: 'middle' is not an alignment"},
      {R"({"sprites": [ {"name": "a", "text": "Hi", "px": 64, "font": "../secret"} ]})",
       "art/sprites.json: sprites[0].font: expected a font file name"},
      {R"({"sprites": [ {"name": "a", "text": "Hi", "px": 64, "translate": true} ]})",
       "art/sprites.json: sprites[0]: a translated text needs a \"box\""},
      {R"({"sprites": [ {"name": "a", "text": "Hi", "px": 64, "box": [300]} ]})",
       "art/sprites.json: sprites[0].box: expected [width, height] in whole pixels"},
      {R"({"sprites": [ {"name": "a", "text": "Hi", "px": 64, "box": [300, 4]} ]})",
       "art/sprites.json: sprites[0].box: expected [width, height] in whole pixels"},
      {R"({"sprites": [ {"name": "a", "text": "Hi", "px": 64, "box": [300, 40], "max_width_px": 200} ]})",
       "art/sprites.json: sprites[0].box: give either a box or max_width_px"},
      {R"({"sprites": [ {"name": "big cat", "emoji": "1F431", "px": 64} ]})",
       "art/sprites.json: sprites[0].name: 'big cat' is not a valid name"},
      {"{\n  \"sprites\": [\n    {\"name\": \"a\", \"px\": 64,}\n  ]\n}",
       "art/sprites.json: malformed JSON: parse error at line 3, column "},
      {R"({"sprites": {"a": 1}})", "art/sprites.json: sprites: expected an array, found an object"},
      {R"({"sprites": []})", "art/sprites.json: sprites: is empty"},
      {R"([1, 2])", "art/sprites.json: top level: expected an object, found an array"},
  };
  for (const Case& c : cases) {
    const std::string message = error_for(c.json);
    // rfind from position 0 gives 0 exactly when the message starts with the expected text. The
    // cases can therefore stop before details such as the column number.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << "recipe: " << c.json << "\n message: " << message;
  }
}

// Spaces around the code point are ignored, and a following FE0F or FE0E is dropped: "26c4 fe0e"
// gives 0x26C4. The value is read as hex, so "30" is 0x30, the digit zero.
TEST(AtlasRecipe, CodePointTextAcceptsOneCodePointAndAPresentationSelector) {
  struct Case {
    const char* text;
    std::uint32_t expected;
  };
  const Case good[] = {{"1F431", 0x1F431}, {"  2764 FE0F ", 0x2764}, {"26c4 fe0e", 0x26C4}, {"30", 0x30}};
  for (const Case& c : good) EXPECT_EQ(parse_emoji_codepoints(c.text), c.expected) << c.text;
  // In order: nothing at all, a selector with no code point before it, two emoji, a flag made of
  // two regional indicators, a surrogate, and an emoji with a skin tone. The sequences are refused
  // because a sprite stores a single code point.
  for (const char* bad : {"", "FE0F", "1F431 1F436", "1F1FA 1F1F8", "D800", "1F44B 1F3FD"}) {
    EXPECT_THROW(parse_emoji_codepoints(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace atlas
