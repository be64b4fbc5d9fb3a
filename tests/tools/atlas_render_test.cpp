/*
 * Renders emoji and text with the real fonts and measures the pixels, rather than comparing with
 * stored pictures. Most tests build a TextSprite with make_text, render it, and find where the ink
 * lies through its alpha; colours are read after conversion to straight RGBA. The measured facts
 * are sizes, line counts, starting columns and coverage. Failures must arrive as RenderError, and
 * build_atlas must turn them into a RecipeError that names the recipe file and the sprite.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "atlas_builder.hpp"
#include "fonts.hpp"

namespace atlas {
namespace {

class AtlasRender : public ::testing::Test {
 protected:
  // Declared first because the two fonts below are constructed from it. Members are destroyed in
  // reverse order, so it also outlives them.
  FreeType freetype;
  EmojiFont emoji{freetype, EMOJI_FONT_PATH};
  TextRenderer text{freetype, TEXT_FONT_DIR};

  // The box stays unset here; tests that need one assign it afterwards. The colour has three
  // different channels, so a swap of red and blue would show.
  static TextSprite make_text(const std::string& s, std::optional<int> max_width = std::nullopt,
                              Align align = Align::center) {
    TextSprite t;
    t.text = s;
    t.colour = {0x3A, 0x2A, 0x1A};
    t.max_width_px = max_width;
    t.align = align;
    return t;
  }

  // Rows that have any ink, as [first, last] runs.
  static std::vector<std::pair<int, int>> ink_rows(const PremulImage& image) {
    // A run opens at the first row with ink and grows until a row without any. Ink on rows 3, 4, 5
    // and 9 gives {3, 5} and {9, 9}. A text line counts as one run only if its letters leave no
    // empty row between their parts, which holds for "Hello".
    std::vector<std::pair<int, int>> runs;
    bool in_run = false;
    for (int y = 0; y < image.height; ++y) {
      bool ink = false;
      // Channel 3 is alpha. The threshold of a quarter keeps faint edge pixels from joining two
      // lines into one run.
      for (int x = 0; x < image.width && !ink; ++x) ink = image.at(x, y)[3] > 0.25f;
      if (ink && !in_run) runs.push_back({y, y});
      if (ink) runs.back().second = y;
      in_run = ink;
    }
    return runs;
  }

  // Scans column by column within rows y0 to y1, both included, so the result is the leftmost ink
  // of that one line. Gives -1 when the rows are empty.
  static int first_ink_column(const PremulImage& image, int y0, int y1) {
    for (int x = 0; x < image.width; ++x) {
      for (int y = y0; y <= y1; ++y) {
        if (image.at(x, y)[3] > 0.25f) return x;
      }
    }
    return -1;
  }
};

TEST_F(AtlasRender, EmojiIsTrimmedAndScaledToItsLongerSide) {
  for (int px : {32, 77, 128, 200}) {
    const PremulImage cat = make_emoji_sprite(emoji, EmojiSprite{0x1F431, std::nullopt, true}, px);
    // The longer side is exactly px, and the shorter one follows from the shape of the picture.
    EXPECT_EQ(std::max(cat.width, cat.height), px);
    // Trimmed: every edge row and column has some coverage.
    const Rect bounds = opaque_bounds(cat);
    EXPECT_EQ(bounds, (Rect{0, 0, cat.width, cat.height})) << px;
  }
  // Without trimming, the glyph keeps its clear margins. The font's bitmaps are 136 pixels on
  // their longer side, so asking for 136 leaves the raw size unchanged.
  const PremulImage full = make_emoji_sprite(emoji, EmojiSprite{0x1F431, std::nullopt, false}, 136);
  const PremulImage raw = emoji.render(0x1F431);
  EXPECT_EQ(full.width, raw.width);
  EXPECT_EQ(full.height, raw.height);
}

TEST_F(AtlasRender, EmojiKeepsItsColours) {
  // The orange is mostly orange: red high, blue low, in the middle.
  const Rgba8Image orange = to_straight_rgba8(make_emoji_sprite(emoji, EmojiSprite{0x1F34A, std::nullopt, true}, 64));
  // Two thirds of the way down in the middle column is inside the fruit and below its leaf, so the
  // sample is solid orange.
  const std::uint8_t* p = orange.at(orange.width / 2, orange.height * 2 / 3);
  EXPECT_EQ(p[3], 255);
  EXPECT_GT(p[0], 200);
  EXPECT_LT(p[2], 80);

  const Rgba8Image tinted =
      to_straight_rgba8(make_emoji_sprite(emoji, EmojiSprite{0x1F34A, tools::Rgb{0, 0, 255}, true}, 64));
  const std::uint8_t* q = tinted.at(tinted.width / 2, tinted.height * 2 / 3);
  // A tint changes the colour but leaves the coverage: red and green vanish under pure blue, while
  // alpha stays that of the untinted picture.
  EXPECT_EQ(q[0], 0);
  EXPECT_EQ(q[1], 0);
  EXPECT_EQ(q[3], p[3]);
}

TEST_F(AtlasRender, MissingEmojiGlyphIsReported) {
  try {
    // U+E000 is in the private use area, where this font has no picture.
    emoji.render(0xE000);
    FAIL() << "expected an error";
  } catch (const RenderError& e) {
    EXPECT_STREQ(e.what(), "no glyph for U+E000 in NotoColorEmoji.ttf");
  }
}

TEST_F(AtlasRender, NewlinesStartNewLines) {
  const PremulImage one = text.render(make_text("Hello"), 40);
  const PremulImage two = text.render(make_text("Hello\nHello"), 40);
  const PremulImage three = text.render(make_text("Hello\n\nHello"), 40);
  EXPECT_EQ(ink_rows(one).size(), 1u);
  EXPECT_EQ(ink_rows(two).size(), 2u);
  // The empty line has no ink, so it adds no run. Only the height below shows that it was kept.
  EXPECT_EQ(ink_rows(three).size(), 2u);
  EXPECT_EQ(two.width, one.width);
  EXPECT_GT(two.height, one.height + 30);
  EXPECT_GT(three.height, two.height + 30);  // the empty line takes room
}

TEST_F(AtlasRender, LongTextWrapsWithinTheWidthLimit) {
  const std::string words = "the game stores only the sound choice on this device and nothing else";
  const PremulImage unwrapped = text.render(make_text(words), 32);
  for (int limit : {200, 400, 700}) {
    const PremulImage wrapped = text.render(make_text(words, limit), 32);
    EXPECT_LE(wrapped.width, limit) << limit;
    const std::size_t lines = ink_rows(wrapped).size();
    // At least as many lines as the text needs, but words are packed
    // onto each line rather than set one per line.
    const int needed = (unwrapped.width + limit - 1) / limit;
    EXPECT_GE(static_cast<int>(lines), needed) << limit;
    EXPECT_LE(static_cast<int>(lines), 2 * needed) << limit;
  }
}

TEST_F(AtlasRender, ShortLinesAreCentredOrLeftAligned) {
  const std::string s = "a much longer first line\nshort";
  const PremulImage centred = text.render(make_text(s, std::nullopt, Align::center), 30);
  const PremulImage left = text.render(make_text(s, std::nullopt, Align::left), 30);
  const auto rows_c = ink_rows(centred);
  const auto rows_l = ink_rows(left);
  ASSERT_EQ(rows_c.size(), 2u);
  ASSERT_EQ(rows_l.size(), 2u);
  const int first_line_start = first_ink_column(left, rows_l[0].first, rows_l[0].second);
  // Different first letters have different side bearings, so their ink may start a few pixels
  // apart even at the same left edge.
  EXPECT_LE(std::abs(first_ink_column(left, rows_l[1].first, rows_l[1].second) - first_line_start), 3);
  const int short_start = first_ink_column(centred, rows_c[1].first, rows_c[1].second);
  // A centred line of width w in a picture of width W starts near (W - w) / 2. That is below W / 2
  // and, with the short line under half the long one, above W / 4.
  EXPECT_GT(short_start, centred.width / 4);
  EXPECT_LT(short_start, centred.width / 2);
}

TEST_F(AtlasRender, TextUsesTheRequestedColourAndAntiAliasing) {
  const Rgba8Image image = to_straight_rgba8(text.render(make_text("Moo"), 48));
  int partial = 0, solid = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = image.at(x, y);
      if (p[3] == 255) ++solid;
      if (p[3] > 0 && p[3] < 255) ++partial;
      if (p[3] > 0) {
        // Even a faint edge pixel has to give back the exact colour once the premultiplied alpha
        // is divided out.
        ASSERT_EQ(p[0], 0x3A);
        ASSERT_EQ(p[1], 0x2A);
        ASSERT_EQ(p[2], 0x1A);
      }
    }
  }
  EXPECT_GT(solid, 200);
  EXPECT_GT(partial, 50);  // smooth edges, not a 1-bit rendering
}

// The byte position counts from zero: in the first text 'a' is byte 0 and the bad byte is 1. The
// second ends in the UTF-8 bytes of U+732B. In the third a single word is wider than the 60 px
// limit, and words are not split.
TEST_F(AtlasRender, TextProblemsAreReported) {
  struct Case {
    TextSprite sprite;
    const char* message;
  };
  const Case cases[] = {
      {make_text("a\xff"), "malformed UTF-8 at byte 1"},
      {make_text("cat \xE7\x8C\xAB"), "no glyph for U+732B in DejaVuSans.ttf"},
      {make_text("a hippopotamus", 60), "the word 'hippopotamus' is"},
  };
  for (const Case& c : cases) {
    try {
      text.render(c.sprite, 30);
      ADD_FAILURE() << "no error for " << c.sprite.text;
    } catch (const RenderError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

// The renderer knows nothing of recipes, so build_atlas has to add the file, the sprite's index
// and the key that caused the error. The last case concerns the sprites together, so its message
// points at the whole list.
TEST(AtlasBuild, RenderErrorsNameTheRecipeFileAndSprite) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"sprites": [ {"name": "a", "emoji": "1F431", "px": 64}, {"name": "b", "emoji": "E000", "px": 64} ]})",
       "my/sprites.json: sprites[1].emoji: no glyph for U+E000 in NotoColorEmoji.ttf"},
      {R"({"sprites": [ {"name": "a", "text": "Hi", "px": 20, "font": "NoSuchFont"} ]})",
       "my/sprites.json: sprites[0].font: no font file "},
      {R"({"sprites": [ {"name": "a", "text": "Hi \u732B", "px": 20} ]})",
       "my/sprites.json: sprites[0].text: no glyph for U+732B in DejaVuSans.ttf"},
      {R"({"sprites": [ {"name": "a", "emoji": "1F431", "px": 1024}, {"name": "b", "emoji": "1F431", "px": 1024},
                          {"name": "c", "emoji": "1F431", "px": 1024}, {"name": "d", "emoji": "1F431", "px": 1024},
                          {"name": "e", "emoji": "1F431", "px": 1024} ]})",
       "my/sprites.json: sprites: the 5 sprites ("},
  };
  AtlasOptions options;
  options.emoji_font = EMOJI_FONT_PATH;
  options.text_font_dir = TEXT_FONT_DIR;
  for (const Case& c : cases) {
    try {
      build_atlas(parse_recipe(c.json, "my/sprites.json"), options);
      ADD_FAILURE() << "no error for " << c.json;
    } catch (const tools::RecipeError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

// Arabic is written with HarfBuzz: letters take their joined forms and a right-to-left
// paragraph runs from the right, with a Latin name inside it in its own order.
TEST_F(AtlasRender, ArabicLettersJoinIntoTheirContextualForms) {
  // Beh alone has its wide bowl; between letters it is a short stroke of the joined line.
  const int alone = text.render(make_text("\u0628"), 40).width;
  const int three = text.render(make_text("\u0628\u0628\u0628"), 40).width;
  // Three separate letters would be about three times as wide as one. If one takes 40 px, the
  // limit is 80 and unjoined letters would need about 120.
  EXPECT_LT(three, alone * 2) << alone << " " << three;
}

TEST_F(AtlasRender, RightToLeftLinesAreOrderedForTheEye) {
  // An Arabic paragraph with a Latin name at its end shows the name on the left; the
  // same letters written as a Latin paragraph with the Arabic at its end look the same.
  const PremulImage rtl = text.render(make_text("\u0645\u0631\u062D\u0628\u0627 Noto"), 40);
  const PremulImage ltr = text.render(make_text("Noto \u0645\u0631\u062D\u0628\u0627"), 40);
  // Equal sizes have to be settled first, since std::equal below takes its length from the first
  // picture alone.
  ASSERT_EQ(rtl.width, ltr.width);
  ASSERT_EQ(rtl.height, ltr.height);
  EXPECT_TRUE(std::equal(rtl.rgba.begin(), rtl.rgba.end(), ltr.rgba.begin()));
  // And the Latin word reads left to right: "Noto" differs from "otoN".
  const PremulImage reversed = text.render(make_text("\u0645\u0631\u062D\u0628\u0627 otoN"), 40);
  EXPECT_FALSE(std::equal(rtl.rgba.begin(), rtl.rgba.end(), reversed.rgba.begin()));
}

// Align::left means the side where the paragraph starts, so Arabic with the same setting ends up
// at the right edge.
TEST_F(AtlasRender, ABoxIsFilledToItsSizeAndARightToLeftParagraphStartsAtItsRight) {
  TextSprite latin = make_text("Hello", std::nullopt, Align::left);
  latin.box = BoxSize{400, 80};
  TextSprite arabic = make_text("\u0645\u0631\u062D\u0628\u0627", std::nullopt, Align::left);
  arabic.box = latin.box;
  const PremulImage l = text.render(latin, 30);
  const PremulImage a = text.render(arabic, 30);
  EXPECT_EQ(l.width, 400);
  EXPECT_EQ(l.height, 80);
  EXPECT_EQ(a.width, 400);
  // The picture is as large as its box, so the position of the text has to be read from the bounds
  // of its ink.
  const Rect lb = opaque_bounds(l), ab = opaque_bounds(a);
  EXPECT_LT(lb.x, 5);
  EXPECT_GT(ab.x + ab.w, 395);
  EXPECT_GT(ab.x, 200);
  // Centred from top to bottom.
  EXPECT_NEAR(lb.y + lb.h / 2.0, 40, 8);
}

TEST_F(AtlasRender, ATextLargerThanItsBoxOrAGlyphTheFontLacksIsRefused) {
  TextSprite tall = make_text("one two three four five six", std::nullopt, Align::left);
  // At this width the words wrap onto several lines, and 40 px has no room for a second line of 30
  // px text.
  tall.box = BoxSize{120, 40};
  EXPECT_THROW(text.render(tall, 30), RenderError);
  try {
    text.render(make_text("\uE000"), 30);
    FAIL() << "expected an error";
  } catch (const RenderError& e) {
    EXPECT_STREQ(e.what(), "no glyph for U+E000 in DejaVuSans.ttf");
  }
}

}  // namespace
}  // namespace atlas
