#include "platform/sdl/atlas.h"

#include <tuple>

#include "engine/json_reader.h"
#include "engine/read_file.h"

namespace desktop {

namespace {

using engine::JsonReader;

// atlas.json is read in one pass over its text (it is read before the first frame, where a
// document tree of it cost several times as much) into these, which keep of each value
// only what the checks below need; the checks then run once the whole text is known to
// be JSON: the pages first, wherever they stand, then the sprites.

// A whole number, as it was found under its key.
struct Whole {
  enum class Is { Missing, Whole, Other } is = Is::Missing;
  long long value = 0;
};

void readWhole(JsonReader& r, Whole& out) {
  JsonReader::Number n;
  if (r.readNumber(n)) {
    out = {n.whole ? Whole::Is::Whole : Whole::Is::Other, n.value};
  } else {
    r.skip();
    out = {Whole::Is::Other, 0};
  }
}

struct RawRect {
  bool object = false;
  Whole x, y, w, h;
};

// Reads key `key` of a rectangle into `rect`; false for a key that is not one of its.
bool readRectKey(JsonReader& r, std::string_view key, RawRect& rect) {
  Whole* field = key == "x" ? &rect.x : key == "y" ? &rect.y : key == "w" ? &rect.w : key == "h" ? &rect.h : nullptr;
  if (!field) return false;
  readWhole(r, *field);
  return true;
}

RawRect readRect(JsonReader& r) {
  RawRect rect;
  if (!r.enterObject()) {
    r.skip();
    return rect;
  }
  rect.object = true;
  for (std::string_view key; r.nextKey(key);)
    if (!readRectKey(r, key, rect)) r.skip();
  return rect;
}

struct RawPage {
  bool object = false;
  bool fileIsText = false;
  std::string file;
  bool groupIsText = false;
  std::string group;
  Whole width, height;
  bool hasWhite = false;
  RawRect white;
};

RawPage readPage(JsonReader& r) {
  RawPage page;
  if (!r.enterObject()) {
    r.skip();
    return page;
  }
  page.object = true;
  for (std::string_view key; r.nextKey(key);) {
    if (key == "file") {
      page.fileIsText = r.readString(page.file);
      if (!page.fileIsText) r.skip();
    } else if (key == "group") {
      page.groupIsText = r.readString(page.group);
      if (!page.groupIsText) r.skip();
    } else if (key == "width") {
      readWhole(r, page.width);
    } else if (key == "height") {
      readWhole(r, page.height);
    } else if (key == "white") {
      page.hasWhite = true;
      page.white = readRect(r);
    } else {
      r.skip();
    }
  }
  return page;
}

struct RawSprite {
  std::string name;
  Whole page;
  RawRect rect;  // rect.object: the sprite is an object
};

RawSprite readSprite(JsonReader& r, std::string_view name) {
  RawSprite sprite{std::string(name), {}, {}};
  if (!r.enterObject()) {
    r.skip();
    return sprite;
  }
  sprite.rect.object = true;
  for (std::string_view key; r.nextKey(key);) {
    if (key == "page")
      readWhole(r, sprite.page);
    else if (!readRectKey(r, key, sprite.rect))
      r.skip();
  }
  return sprite;
}

struct RawIndex {
  bool object = false;
  bool hasPages = false, pagesIsList = false;
  std::vector<RawPage> pages;
  Whole width, height;  // an index of one sheet
  bool hasSprites = false, spritesIsObject = false;
  std::vector<RawSprite> sprites;  // in file order
  std::vector<std::string> languages;
};

// Reads the whole text; false if it is not valid JSON.
bool readIndex(std::string_view text, RawIndex& index) {
  JsonReader r(text);
  if (!r.enterObject()) {
    r.skip();
    return r.finish();
  }
  index.object = true;
  for (std::string_view key; r.nextKey(key);) {
    if (key == "pages") {
      index.hasPages = true;
      index.pages.clear();
      index.pagesIsList = r.enterArray();
      if (!index.pagesIsList) r.skip();
      if (index.pagesIsList)
        while (r.nextItem()) index.pages.push_back(readPage(r));
    } else if (key == "sprites") {
      index.hasSprites = true;
      index.sprites.clear();
      index.spritesIsObject = r.enterObject();
      if (!index.spritesIsObject) r.skip();
      if (index.spritesIsObject)
        for (std::string_view name; r.nextKey(name);) index.sprites.push_back(readSprite(r, name));
    } else if (key == "languages") {
      index.languages.clear();
      if (r.enterArray()) {
        for (std::string code; r.nextItem();)
          if (r.readString(code))
            index.languages.push_back(code);
          else
            r.skip();
      } else {
        r.skip();
      }
    } else if (key == "width") {
      readWhole(r, index.width);
    } else if (key == "height") {
      readWhole(r, index.height);
    } else {
      r.skip();
    }
  }
  return r.finish();
}

// A whole number in [lo, hi] under `key`, or a reason.
std::variant<int, std::string> wholeNumber(const Whole& v, const char* key, long long lo, long long hi) {
  if (v.is == Whole::Is::Missing) return std::string("\"") + key + "\" is missing";
  if (v.is != Whole::Is::Whole) return std::string("\"") + key + "\" must be a whole number";
  if (v.value < lo || v.value > hi)
    return std::string("\"") + key + "\" = " + std::to_string(v.value) + " is out of range";
  return static_cast<int>(v.value);
}

// {"x", "y", "w", "h"}, or a reason.
std::variant<AtlasSprite, std::string> rectangle(const RawRect& raw) {
  if (!raw.object) return std::string("expected {\"x\", \"y\", \"w\", \"h\"}");
  AtlasSprite r;
  for (auto [key, in, out] : {std::tuple{"x", &raw.x, &r.x}, std::tuple{"y", &raw.y, &r.y},
                              std::tuple{"w", &raw.w, &r.w}, std::tuple{"h", &raw.h, &r.h}}) {
    const bool isSize = key[0] == 'w' || key[0] == 'h';
    auto n = wholeNumber(*in, key, isSize ? 1 : 0, 16384);
    if (auto* why = std::get_if<std::string>(&n)) return *why;
    *out = std::get<int>(n);
  }
  return r;
}

bool liesOn(const AtlasSprite& r, const AtlasPage& page) {
  return r.x + r.w <= page.width && r.y + r.h <= page.height;
}

// A page's file name: a plain name beside atlas.json.
bool plainFileName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name != "." && name != "..";
}

}  // namespace

void AtlasIndex::setLanguage(std::string_view language) {
  localised.clear();
  // English first, then the language's own over it.
  for (std::string_view code : {std::string_view("en"), language}) {
    for (const auto& [name, sprite] : sprites) {
      const std::size_t at = name.rfind('@');
      if (at != std::string::npos && std::string_view(name).substr(at + 1) == code)
        localised.insert_or_assign(name.substr(0, at), sprite);
    }
  }
}

std::variant<AtlasIndex, AtlasError> parseAtlasIndex(std::string_view text, const std::string& file) {
  auto fail = [&](const std::string& why) { return AtlasError{file + ": " + why}; };
  RawIndex j;
  if (!readIndex(text, j)) return fail("not valid JSON");
  if (!j.object) return fail("expected {\"pages\", \"sprites\"}");
  AtlasIndex index;
  if (j.hasPages) {
    if (!j.pagesIsList || j.pages.empty()) return fail("\"pages\" must be a list of pages");
    for (std::size_t p = 0; p < j.pages.size(); ++p) {
      const RawPage& page = j.pages[p];
      const std::string place = "pages[" + std::to_string(p) + "]: ";
      if (!page.object) return fail(place + "expected {\"file\", \"width\", \"height\"}");
      AtlasPage out;
      if (!page.fileIsText || !plainFileName(page.file))
        return fail(place + "\"file\" must name a file beside the index");
      out.file = page.file;
      if (page.groupIsText) out.group = page.group;
      for (auto [key, in, field] :
           {std::tuple{"width", &page.width, &out.width}, std::tuple{"height", &page.height, &out.height}}) {
        auto n = wholeNumber(*in, key, 1, 16384);
        if (auto* why = std::get_if<std::string>(&n)) return fail(place + *why);
        *field = std::get<int>(n);
      }
      if (page.hasWhite) {
        auto block = rectangle(page.white);
        if (auto* why = std::get_if<std::string>(&block)) return fail(place + "white: " + *why);
        if (!liesOn(std::get<AtlasSprite>(block), out)) return fail(place + "white: lies outside its page");
        out.white = std::get<AtlasSprite>(block);
        out.white->page = static_cast<int>(p);
      }
      index.pages.push_back(std::move(out));
    }
  } else {
    AtlasPage sheet{"atlas.png", 0, 0, std::nullopt, {}};
    for (auto [key, in, out] :
         {std::tuple{"width", &j.width, &sheet.width}, std::tuple{"height", &j.height, &sheet.height}}) {
      auto n = wholeNumber(*in, key, 1, 16384);
      if (auto* why = std::get_if<std::string>(&n)) return fail(*why);
      *out = std::get<int>(n);
    }
    index.pages.push_back(sheet);
  }
  if (!j.hasSprites || !j.spritesIsObject) return fail("\"sprites\" must be an object of named sprites");
  // In file order; of a name given twice the last counts (each is checked).
  const long long lastPage = static_cast<long long>(index.pages.size()) - 1;
  for (const RawSprite& s : j.sprites) {
    const std::string& name = s.name;
    const auto place = [&name] { return "sprites." + name + ": "; };  // made only for a message
    if (!s.rect.object) return fail(place() + "expected {\"x\", \"y\", \"w\", \"h\"}");
    int pageNumber = 0;
    if (s.page.is != Whole::Is::Missing) {
      auto n = wholeNumber(s.page, "page", 0, lastPage);
      if (auto* why = std::get_if<std::string>(&n)) return fail(place() + *why);
      pageNumber = std::get<int>(n);
    }
    const AtlasPage& page = index.pages[static_cast<std::size_t>(pageNumber)];
    auto read = rectangle(s.rect);
    if (auto* why = std::get_if<std::string>(&read)) return fail(place() + *why);
    AtlasSprite& sprite = std::get<AtlasSprite>(read);
    if (!liesOn(sprite, page))
      return fail(place() + "lies outside the " + std::to_string(page.width) + "x" + std::to_string(page.height) +
                  (index.pages.size() > 1 ? " page " + page.file : std::string(" sheet")));
    sprite.page = pageNumber;
    index.sprites.insert_or_assign(name, sprite);
  }
  index.languages = std::move(j.languages);
  if (index.languages.empty()) index.languages.push_back("en");
  index.setLanguage("en");
  return index;
}

std::variant<AtlasIndex, AtlasError> loadAtlasIndex(const std::string& folder) {
  const std::string indexFile = folder + "/atlas.json";
  int error = 0;
  const std::optional<std::string> text = engine::readFile(indexFile, &error);
  if (!text)
    return AtlasError{indexFile + ": cannot be read (" + engine::failureReason(error) +
                      "; is the game built? the game_assets target writes it)"};
  return parseAtlasIndex(*text, indexFile);
}

std::variant<Image, AtlasError> loadAtlasPage(const std::string& folder, const AtlasIndex& index, int page) {
  if (page < 0 || static_cast<std::size_t>(page) >= index.pages.size())
    return AtlasError{folder + "/atlas.json: no page " + std::to_string(page)};
  const AtlasPage& want = index.pages[static_cast<std::size_t>(page)];
  const std::string pngFile = folder + "/" + want.file;
  auto image = readPng(pngFile);
  if (auto* why = std::get_if<std::string>(&image)) return AtlasError{pngFile + ": " + *why};
  const Image& got = std::get<Image>(image);
  if (got.width != want.width || got.height != want.height)
    return AtlasError{pngFile + ": the picture is " + std::to_string(got.width) + "x" + std::to_string(got.height) +
                      " but atlas.json describes a " + std::to_string(want.width) + "x" + std::to_string(want.height) +
                      " sheet"};
  return std::move(std::get<Image>(image));
}

std::variant<Atlas, AtlasError> loadAtlas(const std::string& folder) {
  auto index = loadAtlasIndex(folder);
  if (auto* e = std::get_if<AtlasError>(&index)) return *e;
  auto image = loadAtlasPage(folder, std::get<AtlasIndex>(index), 0);
  if (auto* e = std::get_if<AtlasError>(&image)) return *e;
  return Atlas{std::move(std::get<AtlasIndex>(index)), std::move(std::get<Image>(image)), 0};
}

PageSource::State FilePages::request(int page, std::string& why) {
  if (held_.count(page)) return State::Ready;
  auto image = loadAtlasPage(folder_, index_, page);
  if (auto* e = std::get_if<AtlasError>(&image)) {
    why = e->message;
    return State::Failed;
  }
  held_.emplace(page, std::move(std::get<Image>(image)));
  return State::Ready;
}

const std::uint8_t* FilePages::rows(int page, int y, int /*count*/, std::vector<std::uint8_t>& /*scratch*/) {
  const Image& image = held_.at(page);
  return image.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4;
}

PageSource::State MemoryPages::request(int page, std::string& why) {
  if (pages_.count(page)) return State::Ready;
  why = "page " + std::to_string(page) + " is not in memory";
  return State::Failed;
}

const std::uint8_t* MemoryPages::rows(int page, int y, int /*count*/, std::vector<std::uint8_t>& /*scratch*/) {
  const Image& image = pages_.at(page);
  return image.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4;
}

}  // namespace desktop
