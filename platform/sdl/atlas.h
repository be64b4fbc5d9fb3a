// The sprite atlas the build writes: atlas.json (where each named picture sits) and its
// pages, atlas-0.png, atlas-1.png, ... The first page holds the pictures of the scenes
// shown at start; the game loads the others when it first draws one of their pictures
// (PageSource), and frees the decoded pixels once they are on the graphics card. A
// missing or damaged file is one clear message (file and reason), never a crash.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/sdl/png_io.h"

struct SDL_Texture;

namespace desktop {

// One picture's place: its page, and pixels from the page's top-left.
struct AtlasSprite {
  int x = 0, y = 0, w = 0, h = 0;
  int page = 0;
  [[nodiscard]] float aspect() const noexcept { return static_cast<float>(w) / static_cast<float>(h); }
};

struct AtlasPage {
  std::string file;  // beside atlas.json
  int width = 0;
  int height = 0;
  // An opaque white block on the page, if it has one: flat shapes are drawn from it with
  // the page's texture (so that they join the pictures' draws).
  std::optional<AtlasSprite> white;
  std::string group;  // what the page holds: "first", a chain's name, "lang-de" (one language's texts), ...
};

// A text said in several languages is in the atlas once per language, as NAME@LANG
// ("info_credits@de"); a scene names it NAME, and `find` gives the one of the language
// chosen with setLanguage (English where that language lacks it).
struct AtlasIndex {
  std::vector<AtlasPage> pages;
  std::map<std::string, AtlasSprite, std::less<>> sprites;
  std::map<std::string, AtlasSprite, std::less<>> localised;  // NAME -> NAME@LANG of the language
  std::vector<std::string> languages;                         // those the texts are in: "en", "de", ...

  [[nodiscard]] const AtlasSprite* find(std::string_view name) const noexcept {
    if (!localised.empty())
      if (auto it = localised.find(name); it != localised.end()) return &it->second;
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : &it->second;
  }
  // Draws the texts in `language` ("de") from now on.
  void setLanguage(std::string_view language);
  // The pages that hold texts in `language` (its NAME@LANG pictures), each once.
  [[nodiscard]] std::vector<int> textPages(std::string_view language) const;
};

// The index with the pixels of one page in hand.
struct Atlas {
  AtlasIndex index;
  Image image;
  int page = 0;
};

struct AtlasError {
  std::string message;  // "<file>: <reason>"
};

// The first of `names` that the index has no picture for (a text said in several
// languages counts by its English one), or null when it has them all.
[[nodiscard]] const std::string* firstMissingSprite(const AtlasIndex& index,
                                                    const std::set<std::string, std::less<>>& names);

// Parses atlas.json's text; `file` names it in messages. Every sprite must lie on its
// page. {"pages": [{"file", "width", "height", "white"?: {"x", "y", "w", "h"}}, ...],
// "sprites": {name: {"page", "x", "y", "w", "h"}}, "languages"?: ["en", ...]}; an index of one sheet, {"width",
// "height", "sprites"}, is read as one page, atlas.png.
[[nodiscard]] std::variant<AtlasIndex, AtlasError> parseAtlasIndex(std::string_view text, const std::string& file);
// Reads <folder>/atlas.json.
[[nodiscard]] std::variant<AtlasIndex, AtlasError> loadAtlasIndex(const std::string& folder);
// Reads page `page` of `index` from `folder` and checks that it is the size the index says.
[[nodiscard]] std::variant<Image, AtlasError> loadAtlasPage(const std::string& folder, const AtlasIndex& index,
                                                            int page);
// Looks at every page file of `index` in `folder` without decoding it (see png_check.h):
// the first that is missing, a folder, not a PNG, cut short or of another size than the
// index says, as one message naming the file and the reason.
[[nodiscard]] std::optional<AtlasError> checkAtlasPages(const std::string& folder, const AtlasIndex& index);
// Reads <folder>/atlas.json and the first page.
[[nodiscard]] std::variant<Atlas, AtlasError> loadAtlas(const std::string& folder);

// Where the renderer gets the pixels of each page. Reading from disk is immediate; in
// the browser a page arrives some frames after it was asked for.
class PageSource {
 public:
  enum class State { Waiting, Ready, Failed };
  virtual ~PageSource() = default;
  // Asks for page `page`. Ready: rows() gives its pixels; Failed: `why` is one line
  // naming the file and the reason; Waiting: ask again at a later frame.
  virtual State request(int page, std::string& why) = 0;
  // Puts a ready page's pixels straight into `texture` (made for it, RGBA32, the page's
  // size). False: the source cannot, and the renderer copies rows() into it instead.
  virtual bool upload(int /*page*/, SDL_Texture* /*texture*/) { return false; }
  // Rows [y, y + count) of a ready page, RGBA, 4 × width bytes a row; may be kept in `scratch`.
  virtual const std::uint8_t* rows(int page, int y, int count, std::vector<std::uint8_t>& scratch) = 0;
  // The page is on the graphics card: its pixels can go.
  virtual void release(int page) = 0;
  // The first frame has been drawn, its texts in `language`: a source that fetches pages
  // may ask for the rest now, all but those of the other languages' texts.
  virtual void firstFrameDrawn(std::string_view /*language*/) {}
};

// Pages read from PNG files in a folder, each when it is asked for.
class FilePages final : public PageSource {
 public:
  FilePages(std::string folder, AtlasIndex index) : folder_(std::move(folder)), index_(std::move(index)) {}
  State request(int page, std::string& why) override;
  const std::uint8_t* rows(int page, int y, int count, std::vector<std::uint8_t>& scratch) override;
  void release(int page) override { held_.erase(page); }

 private:
  std::string folder_;
  AtlasIndex index_;
  std::map<int, Image> held_;
};

// Pages already in memory (one page read beforehand, or pictures made by a test).
class MemoryPages final : public PageSource {
 public:
  explicit MemoryPages(std::map<int, Image> pages) : pages_(std::move(pages)) {}
  State request(int page, std::string& why) override;
  const std::uint8_t* rows(int page, int y, int count, std::vector<std::uint8_t>& scratch) override;
  void release(int page) override { pages_.erase(page); }

 private:
  std::map<int, Image> pages_;
};

}  // namespace desktop
