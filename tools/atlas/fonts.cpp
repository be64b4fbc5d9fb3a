/*
 * Draws single sprites as premultiplied float images, either one emoji glyph or a block of text.
 * For emoji, a font renders the glyph at the size fixed when it was opened, and the result is
 * trimmed, scaled and tinted. For text, UTF-8 is decoded, split into paragraphs and lines, shaped
 * and measured, drawn glyph by glyph into a coverage plane, and coloured last. Measuring and
 * drawing go through the same shaping code and share one FreeType face, whose size must be set
 * before shaping starts and whose single glyph slot is overwritten by each load. Failures are
 * thrown as RenderError.
 */
#include "fonts.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace atlas {

namespace {

// The header keeps the handle as void*, so the FreeType headers are needed here and not by its
// users.
FT_Library lib(const FreeType& freetype) { return static_cast<FT_Library>(freetype.handle()); }

std::string base_name(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Row `y` (0 = top) of a FreeType bitmap, whichever way it is stored.
const unsigned char* bitmap_row(const FT_Bitmap& bitmap, unsigned y) {
  // With a negative pitch the bottom row comes first in memory. For 3 rows and a pitch of -8, the
  // top row starts at byte 16 and the bottom row at byte 0.
  if (bitmap.pitch >= 0) return bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
  return bitmap.buffer + static_cast<std::ptrdiff_t>(bitmap.rows - 1 - y) * -bitmap.pitch;
}

// Pixel width of a 26.6 fixed-point length, rounded up.
int ceil_px(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }

}  // namespace

// The handle is stored only after FreeType has started. If the constructor throws, the destructor
// doesn't run and there is nothing to release.
FreeType::FreeType() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw RenderError("cannot start FreeType");
  library_ = library;
}

// Closing the library also frees the faces opened from it, so every EmojiFont and TextRenderer
// must be destroyed before this object.
FreeType::~FreeType() { FT_Done_FreeType(static_cast<FT_Library>(library_)); }

// Opens the first face in the file and fixes its size once; render relies on that size and doesn't
// set one itself.
EmojiFont::EmojiFont(const FreeType& freetype, const std::string& path) : file_name_(base_name(path)) {
  FT_Face face = nullptr;
  if (FT_New_Face(lib(freetype), path.c_str(), 0, &face) != 0) {
    throw RenderError("cannot open emoji font " + path);
  }
  face_ = face;
  if (face->num_fixed_sizes > 0) {
    // Colour bitmap fonts come in fixed strikes; the largest keeps the
    // most detail for scaling down.
    int best = 0;
    // The comparison is strict, so of two strikes with equal y_ppem the earlier one is kept.
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
      if (face->available_sizes[i].y_ppem > face->available_sizes[best].y_ppem) best = i;
    }
    if (FT_Select_Size(face, best) != 0) throw RenderError("cannot select a size in " + path);
  } else if (FT_Set_Pixel_Sizes(face, 0, 128) != 0) {
    // A scalable font has no strikes, so it is set to 128 pixels high; the width of 0 means the
    // same as the height.
    throw RenderError("cannot set a size in " + path);
  }
}

EmojiFont::~EmojiFont() { FT_Done_Face(static_cast<FT_Face>(face_)); }

// Although const, this overwrites the face's glyph slot. The pixels are copied out before
// returning, so a later call can't change an image already handed back.
PremulImage EmojiFont::render(std::uint32_t codepoint) const {
  const auto face = static_cast<FT_Face>(face_);
  const FT_UInt glyph = FT_Get_Char_Index(face, codepoint);
  // Index 0 is the font's missing-glyph entry. Without this check an unknown code point would be
  // drawn as a placeholder shape.
  if (glyph == 0) throw RenderError("no glyph for " + hex_codepoint(codepoint) + " in " + file_name_);
  if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR | FT_LOAD_RENDER) != 0) {
    throw RenderError("cannot load the glyph for " + hex_codepoint(codepoint) + " from " + file_name_);
  }
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  PremulImage image(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    const unsigned char* row = bitmap_row(bitmap, y);
    for (unsigned x = 0; x < bitmap.width; ++x) {
      float* out = image.at(static_cast<int>(x), static_cast<int>(y));
      if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
        // FreeType hands colour bitmaps over premultiplied, in BGRA order.
        const unsigned char* p = row + x * 4;
        out[0] = p[2] / 255.0f;
        out[1] = p[1] / 255.0f;
        out[2] = p[0] / 255.0f;
        out[3] = p[3] / 255.0f;
      } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        // A monochrome font still works: black ink.
        out[3] = row[x] / 255.0f;
      } else {
        throw RenderError("unsupported bitmap format for " + hex_codepoint(codepoint) + " in " + file_name_);
      }
    }
  }
  // A blank glyph, such as a space, has a bitmap without pixels. Stopping here also keeps
  // make_emoji_sprite from dividing by a longer side of zero.
  if (image.width == 0 || image.height == 0) {
    throw RenderError("the glyph for " + hex_codepoint(codepoint) + " in " + file_name_ + " is empty");
  }
  return image;
}

// The order matters: trimming comes before scaling, so that px measures the visible part and not
// the font's empty margin around it.
PremulImage make_emoji_sprite(const EmojiFont& font, const EmojiSprite& emoji, int px) {
  PremulImage picture = font.render(emoji.codepoint);
  if (emoji.trim) {
    const Rect bounds = opaque_bounds(picture);
    if (bounds.w == 0) {
      throw RenderError("the glyph for " + hex_codepoint(emoji.codepoint) + " is fully transparent");
    }
    picture = crop(picture, bounds);
  }
  const int longer = std::max(picture.width, picture.height);
  // One factor for both sides keeps the proportions. A 136 x 128 picture at px 64 is scaled by
  // about 0.47 and becomes 64 x 60.
  const double scale = static_cast<double>(px) / longer;
  // A very thin picture keeps at least one pixel on its short side: 200 x 1 at px 50 would
  // otherwise round to a height of 0.
  const int w = std::max(1, static_cast<int>(std::lround(picture.width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(picture.height * scale)));
  picture = resize(picture, w, h);
  if (emoji.tint) {
    apply_tint(picture, emoji.tint->r / 255.0f, emoji.tint->g / 255.0f, emoji.tint->b / 255.0f);
  }
  return picture;
}

// The lead byte tells how many bytes follow and gives the top bits; each following byte adds six
// more. C3 A9 starts with 3, and (3 << 6) | 0x29 gives U+00E9. Empty text gives an empty result.
std::u32string decode_utf8(const std::string& text) {
  std::u32string out;
  std::size_t i = 0;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  while (i < text.size()) {
    const unsigned char lead = byte(i);
    std::uint32_t cp = 0;
    std::size_t extra = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      cp = lead & 0x1Fu;
      extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0Fu;
      extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      cp = lead & 0x07u;
      extra = 3;
    } else {
      // Reached by a continuation byte with no lead before it (0x80 to 0xBF) and by lead values
      // from 0xF8 up.
      throw RenderError("malformed UTF-8 at byte " + std::to_string(i));
    }
    // The sequence's last byte is at i + extra, so this must be checked before the loop below
    // reads ahead.
    if (i + extra >= text.size()) {
      throw RenderError("malformed UTF-8 at byte " + std::to_string(i));
    }
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) throw RenderError("malformed UTF-8 at byte " + std::to_string(i));
      cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    // Indexed by the number of following bytes: the smallest code point that needs that length. C0
    // 80 decodes to 0, which is below 0x80 and so is refused as overlong. Surrogates and values
    // above U+10FFFF are refused too.
    static constexpr std::uint32_t kMinForLength[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      throw RenderError("malformed UTF-8 at byte " + std::to_string(i));
    }
    out.push_back(static_cast<char32_t>(cp));
    i += extra + 1;
  }
  return out;
}

// Only a reference to the FreeType object is kept, so that object must outlive the renderer.
TextRenderer::TextRenderer(const FreeType& freetype, std::string font_dir)
    : freetype_(freetype), font_dir_(std::move(font_dir)) {}

TextRenderer::~TextRenderer() {
  for (auto& [name, face] : faces_) FT_Done_Face(static_cast<FT_Face>(face));
}

// An empty folder gives a path relative to the working directory, and a folder that already ends
// in a slash doesn't get a second one.
std::string TextRenderer::font_path(const std::string& font_name) const {
  std::string path = font_dir_;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + font_name + ".ttf";
}

// Opens each font on first use and keeps it until the renderer is destroyed. The map owns the
// face, so callers must not release it.
void* TextRenderer::face_for(const std::string& font_name) {
  if (auto it = faces_.find(font_name); it != faces_.end()) return it->second;
  FT_Face face = nullptr;
  const std::string path = font_path(font_name);
  if (FT_New_Face(lib(freetype_), path.c_str(), 0, &face) != 0) {
    throw RenderError("cannot open font " + path);
  }
  // Stored only after a successful open, so a missing font is tried again, and reported again, at
  // the next request.
  faces_[font_name] = face;
  return face;
}

namespace {

// Holds its own copy of the pixels, because the face's glyph slot is overwritten when the next
// glyph is loaded.
struct PlacedGlyph {
  int x = 0;  // top-left of the coverage bitmap, relative to the line's pen origin
  int y = 0;  // relative to the baseline, growing downwards
  int w = 0;
  int h = 0;
  // w * h bytes, row after row without padding; 0 is empty and 255 fully covered.
  std::vector<unsigned char> coverage;
};

// The width comes from Shaper::width, so it also counts ink that reaches past the pen's start or
// the last advance.
struct Line {
  std::u32string text;
  int width = 0;  // advance width in pixels
};

// One glyph of a shaped line, in drawing order from left to right.
struct ShapedGlyph {
  FT_UInt index = 0;
  FT_Pos x = 0;  // pen position plus offset, 26.6
  FT_Pos y = 0;  // offset upwards from the baseline, 26.6
};

// Sets lines with HarfBuzz: the font's own rules join letters, pick their forms and
// place marks, so a script with joined letters needs nothing of its own here. FriBidi
// orders each line: runs of right-to-left text (and Latin names inside them) are put in
// their visual order before they are shaped, each in its own direction.
class Shaper {
 public:
  // The HarfBuzz font takes its scale from the face's current size, so the size must be set before
  // a Shaper is made. It also holds its own reference to the face. An empty language is left for
  // HarfBuzz to fill in.
  Shaper(FT_Face face, std::string font_file, const std::string& language)
      : face_(face),
        font_file_(std::move(font_file)),
        font_(hb_ft_font_create_referenced(face)),
        language_(language.empty() ? HB_LANGUAGE_INVALID : hb_language_from_string(language.c_str(), -1)),
        buffer_(hb_buffer_create()) {}
  ~Shaper() {
    hb_buffer_destroy(buffer_);
    hb_font_destroy(font_);
  }
  // A copy would destroy the same font and buffer a second time.
  Shaper(const Shaper&) = delete;
  Shaper& operator=(const Shaper&) = delete;

  // Whether a paragraph reads from right to left: its first letter with a direction decides.
  static bool right_to_left(const std::u32string& paragraph) {
    // Digits, spaces and punctuation are passed over, so "12." followed by a Hebrew word counts as
    // right to left.
    for (char32_t c : paragraph) {
      const FriBidiCharType type = fribidi_get_bidi_type(static_cast<FriBidiChar>(c));
      if (FRIBIDI_IS_LETTER(type)) return FRIBIDI_IS_RTL(type);
    }
    // Without any letter, as in an empty or purely numeric paragraph, the text reads from left to
    // right.
    return false;
  }

  // The glyphs of one line, left to right, and its advance width (26.6).
  std::vector<ShapedGlyph> shape(const std::u32string& text, bool rtl, FT_Pos& advance) const {
    // The pen position carries on from one run to the next, so the glyphs of all runs share one
    // origin. HarfBuzz returns right-to-left runs in visual order too, so adding up the advances
    // works for both directions.
    std::vector<ShapedGlyph> glyphs;
    advance = 0;
    for (const Run& run : visual_runs(text, rtl)) {
      // Clearing also drops the direction, script and language, which is why they are set anew for
      // each run.
      hb_buffer_clear_contents(buffer_);
      // The whole line is passed with the run's range, not just the run's own characters. HarfBuzz
      // can then see the neighbouring letters when it joins, and cluster numbers are indexes into
      // the whole text, as the error below needs.
      hb_buffer_add_utf32(buffer_, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(text.size()),
                          static_cast<unsigned>(run.start), static_cast<int>(run.length));
      hb_buffer_set_direction(buffer_, run.rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
      if (language_ != HB_LANGUAGE_INVALID) hb_buffer_set_language(buffer_, language_);
      // Fills in only what is still unset, mainly the script, so the direction and language must
      // be set before it.
      hb_buffer_guess_segment_properties(buffer_);
      hb_shape(font_, buffer_, nullptr, 0);
      unsigned count = 0;
      const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
      const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
      for (unsigned i = 0; i < count; ++i) {
        if (info[i].codepoint == 0) {
          throw RenderError("no glyph for " + hex_codepoint(static_cast<std::uint32_t>(text[info[i].cluster])) +
                            " in " + font_file_);
        }
        // After shaping, HarfBuzz's codepoint field holds a glyph index of the font and no longer
        // a character.
        glyphs.push_back({info[i].codepoint, advance + pos[i].x_offset, pos[i].y_offset});
        advance += pos[i].x_advance;
      }
    }
    return glyphs;
  }

  // Width of a line in pixels: from the pen's start or the leftmost ink, whichever is
  // further left, to the end of the last advance or the rightmost ink, whichever is
  // further right. This is the width the drawn line takes up.
  int width(const std::u32string& text, bool rtl) const {
    // Both edges start at the pen's origin, so an empty line has width 0 and a first glyph set in
    // from the origin doesn't narrow the line.
    FT_Pos advance = 0;
    FT_Pos left = 0;
    FT_Pos right = 0;
    for (const ShapedGlyph& g : shape(text, rtl, advance)) {
      load(g.index);
      const FT_Glyph_Metrics& m = face_->glyph->metrics;
      // Spaces have no ink and are skipped here; they still count through the advance.
      if (m.width > 0) {
        left = std::min(left, g.x + m.horiBearingX);
        right = std::max(right, g.x + m.horiBearingX + m.width);
      }
    }
    right = std::max(right, advance);
    // Both edges round outwards to whole pixels. With left at -10 and right at 650, in 1/64 pixel,
    // this is 11 - (-1) = 12 pixels.
    return ceil_px(right) - static_cast<int>(left >> 6);
  }

  // Shapes the line again as width does, then renders each glyph and copies it out. Positions are
  // relative to the line's origin and baseline; render moves them to their place in the block.
  std::vector<PlacedGlyph> draw(const std::u32string& text, bool rtl) const {
    std::vector<PlacedGlyph> placed;
    FT_Pos advance = 0;
    for (const ShapedGlyph& g : shape(text, rtl, advance)) {
      load(g.index);
      if (FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        throw RenderError("cannot draw glyph " + std::to_string(g.index) + " of " + font_file_);
      }
      const FT_GlyphSlot slot = face_->glyph;
      const FT_Bitmap& bitmap = slot->bitmap;
      // Blank glyphs leave no picture, but their advance is already part of the following glyphs'
      // positions.
      if (bitmap.width == 0 || bitmap.rows == 0) continue;
      PlacedGlyph p;
      // Glyphs sit on whole pixels: the fraction of the pen position is dropped, so a pen at
      // 100/64 lands on pixel 1.
      p.x = static_cast<int>(g.x >> 6) + slot->bitmap_left;
      // FreeType counts upwards and the image downwards, so both parts change sign. A bitmap_top
      // of 10 with an offset of 128/64 puts the top row at -12.
      p.y = -slot->bitmap_top - static_cast<int>(std::lround(static_cast<double>(g.y) / 64.0));
      p.w = static_cast<int>(bitmap.width);
      p.h = static_cast<int>(bitmap.rows);
      p.coverage.resize(static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h));
      for (unsigned y = 0; y < bitmap.rows; ++y) {
        // Copied row by row because FreeType's rows may be padded or stored bottom up.
        std::copy_n(bitmap_row(bitmap, y), bitmap.width, &p.coverage[y * bitmap.width]);
      }
      placed.push_back(std::move(p));
    }
    return placed;
  }

 private:
  struct Run {
    std::size_t start = 0;
    std::size_t length = 0;
    bool rtl = false;
    FriBidiLevel level = 0;
  };

  // Replaces whatever the face's glyph slot held, so callers must finish with one glyph before
  // loading the next.
  void load(FT_UInt index) const {
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0) throw RenderError("cannot load a glyph from " + font_file_);
  }

  // The line's runs of one embedding level, in the order they are seen: the Unicode
  // bidirectional algorithm's levels, then its rule L2 (from the highest level down to
  // the lowest odd one, every stretch at that level or above is reversed).
  static std::vector<Run> visual_runs(const std::u32string& text, bool rtl) {
    std::vector<Run> runs;
    if (text.empty()) return runs;
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    fribidi_get_bidi_types(chars, n, types.data());
    fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
    // The direction is the paragraph's, passed in and not worked out from this line. A wrapped
    // line that happens to start with a Latin word thus keeps its paragraph's direction.
    FriBidiParType direction = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()) == 0) {
      throw RenderError("cannot order the line's directions");
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (runs.empty() || runs.back().level != levels[i]) {
        // Starts with length 0, as the line below counts this character. Odd levels read from
        // right to left.
        runs.push_back({i, 0, (levels[i] & 1) != 0, levels[i]});
      }
      ++runs.back().length;
    }
    int highest = 0;
    // Higher than any bidi level, so a line without right-to-left runs skips the reordering loop
    // altogether.
    int lowest_odd = 1000;
    for (const Run& r : runs) {
      highest = std::max(highest, static_cast<int>(r.level));
      if (r.level & 1) lowest_odd = std::min(lowest_odd, static_cast<int>(r.level));
    }
    for (int level = highest; level >= lowest_odd && level > 0; --level) {
      for (std::size_t i = 0; i < runs.size();) {
        if (runs[i].level < level) {
          ++i;
          continue;
        }
        std::size_t j = i;
        while (j < runs.size() && runs[j].level >= level) ++j;
        // Whole runs change places; the characters inside are left to HarfBuzz. Levels 1, 2, 1 (a
        // Latin name inside Hebrew) stay put at level 2, then reverse as a group at level 1, so
        // the last run is drawn leftmost.
        std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
      }
    }
    return runs;
  }

  FT_Face face_;
  std::string font_file_;
  hb_font_t* font_;
  hb_language_t language_;
  // Reused by each shape call. The const methods therefore still change shared state, and one
  // Shaper must not be used from two threads at once.
  hb_buffer_t* buffer_;
};

// The reverse of decode_utf8, used to quote a word in an error message. It doesn't check its
// input, which decode_utf8 has already done. U+20AC becomes E2 82 AC.
std::string utf32_to_utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    const auto cp = static_cast<std::uint32_t>(c);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// All lines share the direction found for the whole paragraph, however it is wrapped.
struct Paragraph {
  std::vector<Line> lines;
  bool rtl = false;
};

// Splits text into paragraphs at "\n" and, with a width limit, into lines between words.
std::vector<Paragraph> break_lines(const std::u32string& text, std::optional<int> max_width, const Shaper& shaper) {
  std::vector<Paragraph> paragraphs;
  std::size_t start = 0;
  // Runs once more than there are line breaks, so there is at least one paragraph, and a trailing
  // "\n" adds an empty one.
  while (true) {
    const std::size_t end = text.find(U'\n', start);
    const std::u32string paragraph =
        text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
    Paragraph out;
    out.rtl = Shaper::right_to_left(paragraph);
    if (!max_width) {
      out.lines.push_back({paragraph, shaper.width(paragraph, out.rtl)});
    } else {
      std::vector<std::u32string> words;
      std::size_t pos = 0;
      while (pos <= paragraph.size()) {
        const std::size_t space = paragraph.find(U' ', pos);
        const std::size_t stop = space == std::u32string::npos ? paragraph.size() : space;
        // Empty pieces are dropped, so when wrapping, several spaces shrink to one and those at
        // either end vanish. Without a width limit the spaces stay as written.
        if (stop > pos) words.push_back(paragraph.substr(pos, stop - pos));
        pos = stop + 1;
      }
      Line current;
      for (const std::u32string& word : words) {
        const int word_width = shaper.width(word, out.rtl);
        // Words are not split, so one that is too wide can't be placed at all. After this check a
        // word alone on a line is known to fit.
        if (word_width > *max_width) {
          throw RenderError("the word '" + utf32_to_utf8(word) + "' is " + std::to_string(word_width) +
                            " px wide, more than the " + std::to_string(*max_width) + " px the text may take");
        }
        if (current.text.empty()) {
          current = {word, word_width};
          continue;
        }
        const std::u32string joined = current.text + U' ' + word;
        // The joined text is measured afresh, since the space, kerning and overhanging ink mean
        // that the widths of the parts don't simply add up.
        const int joined_width = shaper.width(joined, out.rtl);
        if (joined_width <= *max_width) {
          current = {joined, joined_width};
        } else {
          out.lines.push_back(current);
          current = {word, word_width};
        }
      }
      // Adds the last line, and for a paragraph without words an empty one, so that a blank line
      // keeps its height.
      out.lines.push_back(current);
    }
    paragraphs.push_back(std::move(out));
    if (end == std::u32string::npos) break;
    start = end + 1;
  }
  return paragraphs;
}

}  // namespace

PremulImage TextRenderer::render(const TextSprite& text, int px) {
  const auto face = static_cast<FT_Face>(face_for(text.font));
  // Faces are cached and shared between sprites, so the size is set on every call, and before the
  // Shaper below reads it.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) {
    throw RenderError("cannot set size " + std::to_string(px) + " for " + font_path(text.font));
  }
  const Shaper shaper(face, text.font + ".ttf", text.language);
  // In a box, lines wrap a little short of its width: a glyph's drawn pixels may reach
  // one past its measured width.
  const std::optional<int> wrap = text.box ? std::optional<int>(text.box->w - 2) : text.max_width_px;
  const std::vector<Paragraph> paragraphs = break_lines(decode_utf8(text.text), wrap, shaper);

  const FT_Size_Metrics& metrics = face->size->metrics;
  const int ascender = ceil_px(metrics.ascender);
  // FreeType gives the descender as a negative number, below the baseline; negated, it is a depth.
  const int descender = ceil_px(-metrics.descender);
  const int line_height = static_cast<int>(std::lround(static_cast<double>(metrics.height) / 64.0 * text.line_spacing));

  struct SetLine {
    // Points into paragraphs, which must stay alive and unchanged until the drawing is done.
    const Line* line;
    bool rtl;
  };
  std::vector<SetLine> lines;
  int widest = 0;
  for (const Paragraph& p : paragraphs) {
    for (const Line& line : p.lines) {
      lines.push_back({&line, p.rtl});
      widest = std::max(widest, line.width);
    }
  }
  // In a box the lines are set across its whole width.
  const int measure = text.box ? text.box->w : widest;

  // Lay out every glyph relative to the top-left of the text block, then
  // grow the box to include any ink that pokes outside it.
  struct Positioned {
    int x, y;
    const PlacedGlyph* glyph;
  };
  // Owns the glyphs that the entries of all point to, so it must live until they have been
  // blended.
  std::vector<std::vector<PlacedGlyph>> drawn;
  drawn.reserve(lines.size());
  std::vector<Positioned> all;
  int min_x = 0, min_y = 0;
  // At least one pixel, so that a text without any width still gives a valid picture.
  int max_x = std::max(measure, 1);
  // Starts inside out, so that the first glyph sets both edges. A text without ink leaves them so
  // and passes the box check below.
  int ink_left = measure, ink_right = 0;
  // Needs at least one line, which break_lines guarantees. With an ascender of 19, a descender of
  // 5 and a line height of 24, three lines take 19 + 5 + 48 = 72 pixels.
  int max_y = ascender + descender + line_height * static_cast<int>(lines.size() - 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int room = measure - lines[i].line->width;
    // Unless centred, a line starts at the edge its paragraph reads from. With 40 pixels to spare,
    // centring moves it by 20, right-to-left text by 40 and left-to-right text by 0.
    const int offset = text.align == Align::center ? room / 2 : (lines[i].rtl ? room : 0);
    const int baseline = ascender + line_height * static_cast<int>(i);
    drawn.push_back(shaper.draw(lines[i].line->text, lines[i].rtl));
    for (const PlacedGlyph& g : drawn.back()) {
      const int gx = offset + g.x;
      const int gy = baseline + g.y;
      all.push_back({gx, gy, &g});
      ink_left = std::min(ink_left, gx);
      ink_right = std::max(ink_right, gx + g.w);
      min_x = std::min(min_x, gx);
      min_y = std::min(min_y, gy);
      max_x = std::max(max_x, gx + g.w);
      max_y = std::max(max_y, gy + g.h);
    }
  }

  int width = max_x - min_x;
  int height = max_y - min_y;
  int shift_x = -min_x;
  int shift_y = -min_y;
  if (text.box) {
    // Checks the drawn ink and not the measured widths. Ink no wider than the box can be shifted
    // fully inside it, which keeps the indexes into alpha in range.
    if (ink_right - ink_left > text.box->w) {
      throw RenderError("the text is " + std::to_string(ink_right - ink_left) + " px wide, more than its box's " +
                        std::to_string(text.box->w) + " px");
    }
    if (height > text.box->h) {
      throw RenderError("the text's " + std::to_string(lines.size()) + " lines are " + std::to_string(height) +
                        " px high, more than its box's " + std::to_string(text.box->h) +
                        " px; shorten it or make the box taller");
    }
    // Centred from top to bottom, so that a text of fewer lines sits in the middle.
    // Ink that pokes out at one side moves the whole text in by as much.
    shift_x = ink_left < 0 ? -ink_left : std::min(0, text.box->w - ink_right);
    // Subtracting min_y makes up for ink above the block's top. For a box 100 high, a text 60 high
    // and min_y at -4, the shift is 24 and the highest ink lands on row 20.
    shift_y = (text.box->h - height) / 2 - min_y;
    width = text.box->w;
    height = text.box->h;
  }

  std::vector<float> alpha(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f);
  for (const Positioned& p : all) {
    for (int y = 0; y < p.glyph->h; ++y) {
      for (int x = 0; x < p.glyph->w; ++x) {
        const float a = p.glyph->coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.glyph->w) +
                                          static_cast<std::size_t>(x)] /
                        255.0f;
        float& dst = alpha[static_cast<std::size_t>(p.y + y + shift_y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(p.x + x + shift_x)];
        // Covers what is left open instead of adding, so two coverages of 0.5 give 0.75 and the
        // result can't pass 1.
        dst = a + dst * (1.0f - a);  // neighbouring glyphs may overlap
      }
    }
  }

  PremulImage image(width, height);
  const float r = text.colour.r / 255.0f, g = text.colour.g / 255.0f, b = text.colour.b / 255.0f;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float a =
          alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      float* out = image.at(x, y);
      // The image is premultiplied, so each colour channel is scaled by the coverage: pure red at
      // half coverage is stored as 0.5, 0, 0, 0.5.
      out[0] = r * a;
      out[1] = g * a;
      out[2] = b * a;
      out[3] = a;
    }
  }
  return image;
}

}  // namespace atlas
