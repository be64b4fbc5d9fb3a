// Turning recipe entries into pictures with FreeType: colour emoji from a
// bitmap emoji font and anti-aliased text from TrueType fonts, shaped with
// HarfBuzz and ordered with FriBidi.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "image.hpp"
#include "recipe.hpp"

namespace atlas {

// A problem drawing one sprite; the caller adds the file name and the place in
// the recipe.
class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Owns the FreeType library handle shared by all fonts.
class FreeType {
 public:
  FreeType();
  ~FreeType();
  FreeType(const FreeType&) = delete;
  FreeType& operator=(const FreeType&) = delete;

  void* handle() const { return library_; }

 private:
  void* library_ = nullptr;
};

class EmojiFont {
 public:
  // Throws RenderError if the font can't be opened.
  EmojiFont(const FreeType& freetype, const std::string& path);
  ~EmojiFont();
  EmojiFont(const EmojiFont&) = delete;
  EmojiFont& operator=(const EmojiFont&) = delete;

  // The glyph for one code point at the font's largest strike, exactly as
  // the font stores it. Throws RenderError if the font has no such glyph.
  PremulImage render(std::uint32_t codepoint) const;

  const std::string& file_name() const { return file_name_; }

 private:
  void* face_ = nullptr;
  std::string file_name_;
};

// Draws text sprites with fonts looked up by name in one folder
// ("DejaVuSans-Bold" -> DIR/DejaVuSans-Bold.ttf).
class TextRenderer {
 public:
  TextRenderer(const FreeType& freetype, std::string font_dir);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // Sets the text with HarfBuzz in its language, each line in its visual
  // order (right-to-left runs reversed as the eye reads them). A text with a
  // box is drawn at exactly the box's size. Throws RenderError for a missing
  // font file, a character the font doesn't have, malformed UTF-8, a word too
  // wide for max_width_px or the box, or a text taller than its box.
  PremulImage render(const TextSprite& text, int px);

  // The font file that `render` would use, for error messages.
  std::string font_path(const std::string& font_name) const;

 private:
  void* face_for(const std::string& font_name);

  const FreeType& freetype_;
  std::string font_dir_;
  std::map<std::string, void*> faces_;
};

// Decodes UTF-8; throws RenderError on malformed input.
std::u32string decode_utf8(const std::string& text);

// The picture for an emoji sprite: cut to its visible part (unless trimming is
// off), scaled so its longer side is `px`, and tinted.
PremulImage make_emoji_sprite(const EmojiFont& font, const EmojiSprite& emoji, int px);

}  // namespace atlas
