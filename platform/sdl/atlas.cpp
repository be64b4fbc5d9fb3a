/*
 * Turns the text of atlas.json into an index of pages and named rectangles, and loads the PNG
 * pages that index describes. Results come back as a variant or an optional holding either the
 * value or one message with the file and the reason, so callers test for the error before taking
 * the value. parseAtlasIndex checks the pages before the sprites, because each sprite is measured
 * against its page. A page's PNG structure and size are checked before it is decoded. FilePages
 * and MemoryPages then hand out rows of pixels, but only for a page whose request() returned Ready
 * and that has not been released.
 */
#include "platform/sdl/atlas.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/read_file.h"
#include "platform/sdl/png_check.h"

namespace desktop {

namespace {

using nlohmann::json;

// A whole number in [lo, hi] under `key`, or a reason.
std::variant<int, std::string> wholeNumber(const json& obj, const char* key, long long lo, long long hi) {
  // The key is looked for first because operator[] on a const json object must not be given a
  // missing key.
  if (!obj.contains(key)) return std::string("\"") + key + "\" is missing";
  const json& v = obj[key];
  // A number written with a fraction is refused even when it is whole: 12.0 is stored as a float.
  if (!v.is_number_integer()) return std::string("\"") + key + "\" must be a whole number";
  // Read wide and compared before narrowing, so a number too large for int is reported instead of
  // being cut down to one that fits.
  const auto n = v.get<long long>();
  if (n < lo || n > hi) return std::string("\"") + key + "\" = " + std::to_string(n) + " is out of range";
  return static_cast<int>(n);
}

// {"x", "y", "w", "h"}, or a reason.
std::variant<AtlasSprite, std::string> rectangle(const json& obj) {
  if (!obj.is_object()) return std::string("expected {\"x\", \"y\", \"w\", \"h\"}");
  AtlasSprite r;
  // Each key is paired with the field it fills, and the first bad one in the order x, y, w, h
  // gives the message.
  for (auto [key, out] : {std::pair{"x", &r.x}, std::pair{"y", &r.y}, std::pair{"w", &r.w}, std::pair{"h", &r.h}}) {
    // A corner may sit at 0 but a size starts at 1, which also keeps aspect() from dividing by
    // zero.
    const bool isSize = key[0] == 'w' || key[0] == 'h';
    auto n = wholeNumber(obj, key, isSize ? 1 : 0, 16384);
    if (auto* why = std::get_if<std::string>(&n)) return *why;
    *out = std::get<int>(n);
  }
  return r;
}

// Reads JSON only to find where it stops being JSON: the parser hands it its error
// instead of throwing it, which the browser's build, without exceptions, could not catch.
class FaultFinder final : public json::json_sax_t {
 public:
  // Stays 0 when the parser reports no error; jsonFault then points at the start of the text.
  std::size_t byte = 0;  // one past the offending character, as nlohmann counts
  std::string why;
  // Here and in the handlers below, true tells the parser to go on; the values themselves are
  // dropped.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    byte = position;
    why = e.what();
    // False ends the parse, so the first fault is the one kept.
    return false;
  }
};

// Where text that is not JSON goes wrong, "LINE:COLUMN: not valid JSON: reason", the
// reason without nlohmann's prefixes ("[json.exception.parse_error.101] parse error at
// line 1, column 5: ").
std::string jsonFault(std::string_view text) {
  // This is a second pass over the text, made only once json::parse has refused it.
  FaultFinder finder;
  (void)json::sax_parse(text, &finder);
  // Turns the count from one into an offset from zero, held within the text because a fault at the
  // end of the input can lie past its last character.
  const std::size_t at = std::min<std::size_t>(finder.byte > 0 ? finder.byte - 1 : 0, text.size());
  const std::string_view before = text.substr(0, at);
  // For "{\n  x" the fault is byte 5, so `at` is 4, one newline comes before it and the line
  // starts at offset 2: the place reads 2:3.
  const auto line = 1 + std::count(before.begin(), before.end(), '\n');
  const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  std::string why = finder.why;
  // The search starts at "column" so that an earlier colon is not taken for the end of the prefix.
  // Without that word or a colon after it, the whole text is kept.
  if (const std::size_t colon = why.find(": ", why.find("column")); colon != std::string::npos)
    why = why.substr(colon + 2);
  return std::to_string(line) + ":" + std::to_string(at - lineStart + 1) + ": not valid JSON" +
         (why.empty() ? std::string() : ": " + why);
}

// Touching the edge is allowed: x 90 with w 10 fits a page 100 wide. The sums cannot overflow,
// since the values read from the index are at most 16384 each.
bool liesOn(const AtlasSprite& r, const AtlasPage& page) {
  return r.x + r.w <= page.width && r.y + r.h <= page.height;
}

// A page's file name: a plain name beside atlas.json.
bool plainFileName(const std::string& name) {
  // The name is later joined as folder + "/" + name, so separators of both kinds and the two dot
  // names are refused to keep it directly inside the folder.
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name != "." && name != "..";
}

}  // namespace

std::vector<int> AtlasIndex::textPages(std::string_view language) const {
  std::vector<int> out;
  for (const auto& [name, sprite] : sprites) {
    // The last @ splits the name, so "info@de" belongs to "de"; a name without @ belongs to no
    // language and is passed over.
    const std::size_t at = name.rfind('@');
    if (at == std::string::npos || std::string_view(name).substr(at + 1) != language) continue;
    bool listed = false;
    // Pages come out in the order their first matching sprite has in the name-sorted map, not in
    // page order.
    for (const int p : out) listed = listed || p == sprite.page;
    if (!listed) out.push_back(sprite.page);
  }
  return out;
}

void AtlasIndex::setLanguage(std::string_view language) {
  // Pointers that find() returned from this map end here, so look the sprites up again after a
  // change of language.
  localised.clear();
  // English first, then the language's own over it.
  for (std::string_view code : {std::string_view("en"), language}) {
    // With "info@en", "info@de" and "help@en", choosing "de" leaves "info" on the German rectangle
    // and "help" on the English one. The entries are copies, so later changes to `sprites` need
    // another call.
    for (const auto& [name, sprite] : sprites) {
      const std::size_t at = name.rfind('@');
      if (at != std::string::npos && std::string_view(name).substr(at + 1) == code)
        localised.insert_or_assign(name.substr(0, at), sprite);
    }
  }
}

const std::string* firstMissingSprite(const AtlasIndex& index, const std::set<std::string, std::less<>>& names) {
  // A name counts as present either as it stands or with @en; one that exists only in another
  // language is missing. The pointer returned refers into `names` and lives as long as that set
  // does.
  for (const std::string& name : names)
    if (!index.sprites.count(name) && !index.sprites.count(name + "@en")) return &name;
  return nullptr;
}

std::variant<AtlasIndex, AtlasError> parseAtlasIndex(std::string_view text, const std::string& file) {
  auto fail = [&](const std::string& why) { return AtlasError{file + ": " + why}; };
  // The false turns exceptions off: bad text gives a discarded value, tested on the next line.
  const json j = json::parse(text, nullptr, false);
  // No space after this colon, unlike in `fail`, because jsonFault starts with the line and
  // column: "atlas.json:2:3: not valid JSON".
  if (j.is_discarded()) return AtlasError{file + ":" + jsonFault(text)};
  if (!j.is_object()) return fail("expected {\"pages\", \"sprites\"}");
  AtlasIndex index;
  if (j.contains("pages")) {
    // An empty list is refused, so every parsed index has a page 0, which loadAtlas and sprites
    // without a "page" rely on.
    if (!j["pages"].is_array() || j["pages"].empty()) return fail("\"pages\" must be a list of pages");
    for (std::size_t p = 0; p < j["pages"].size(); ++p) {
      const json& page = j["pages"][p];
      const std::string place = "pages[" + std::to_string(p) + "]: ";
      if (!page.is_object()) return fail(place + "expected {\"file\", \"width\", \"height\"}");
      AtlasPage out;
      if (!page.contains("file") || !page["file"].is_string() || !plainFileName(page["file"].get<std::string>()))
        return fail(place + "\"file\" must name a file beside the index");
      out.file = page["file"].get<std::string>();
      // The group is optional, and one that is not a string is ignored rather than reported.
      if (page.contains("group") && page["group"].is_string()) out.group = page["group"].get<std::string>();
      // The size has to be known before the white block below can be measured against it.
      for (auto [key, field] : {std::pair{"width", &out.width}, std::pair{"height", &out.height}}) {
        auto n = wholeNumber(page, key, 1, 16384);
        if (auto* why = std::get_if<std::string>(&n)) return fail(place + *why);
        *field = std::get<int>(n);
      }
      if (page.contains("white")) {
        auto block = rectangle(page["white"]);
        if (auto* why = std::get_if<std::string>(&block)) return fail(place + "white: " + *why);
        if (!liesOn(std::get<AtlasSprite>(block), out)) return fail(place + "white: lies outside its page");
        out.white = std::get<AtlasSprite>(block);
        // rectangle() leaves the page at 0, so the block gets its page's place in the list here.
        out.white->page = static_cast<int>(p);
      }
      index.pages.push_back(std::move(out));
    }
  } else {
    // Without "pages" the width and height stand at the top level of the index and describe this
    // single sheet.
    AtlasPage sheet{"atlas.png", 0, 0, std::nullopt, {}};
    for (auto [key, out] : {std::pair{"width", &sheet.width}, std::pair{"height", &sheet.height}}) {
      auto n = wholeNumber(j, key, 1, 16384);
      if (auto* why = std::get_if<std::string>(&n)) return fail(*why);
      *out = std::get<int>(n);
    }
    index.pages.push_back(sheet);
  }
  if (!j.contains("sprites") || !j["sprites"].is_object())
    return fail("\"sprites\" must be an object of named sprites");
  // The highest page number a sprite may name; with a single page, only 0 passes.
  const long long lastPage = static_cast<long long>(index.pages.size()) - 1;
  for (const auto& [name, s] : j["sprites"].items()) {
    const std::string place = "sprites." + name + ": ";
    if (!s.is_object()) return fail(place + "expected {\"x\", \"y\", \"w\", \"h\"}");
    int pageNumber = 0;
    if (s.contains("page")) {
      auto n = wholeNumber(s, "page", 0, lastPage);
      if (auto* why = std::get_if<std::string>(&n)) return fail(place + *why);
      pageNumber = std::get<int>(n);
    }
    const AtlasPage& page = index.pages[static_cast<std::size_t>(pageNumber)];
    auto read = rectangle(s);
    if (auto* why = std::get_if<std::string>(&read)) return fail(place + *why);
    // Written for other readers of the index; a value of another kind means the file
    // is not what the atlas tool writes.
    if (s.contains("aspect") && !s["aspect"].is_number()) return fail(place + "\"aspect\" must be a number");
    AtlasSprite& sprite = std::get<AtlasSprite>(read);
    // Checked before the sprite is stored, so nothing in the index reaches past the size its page
    // declares.
    if (!liesOn(sprite, page))
      return fail(place + "lies outside the " + std::to_string(page.width) + "x" + std::to_string(page.height) +
                  (index.pages.size() > 1 ? " page " + page.file : std::string(" sheet")));
    sprite.page = pageNumber;
    index.sprites.emplace(name, sprite);
  }
  if (j.contains("languages")) {
    const json& codes = j["languages"];
    if (!codes.is_array()) return fail("\"languages\" must be a list of language codes");
    // Entries that are not strings are skipped; if none remain, the list falls back to "en" below.
    for (const json& code : codes)
      if (code.is_string()) index.languages.push_back(code.get<std::string>());
  }
  if (index.languages.empty()) index.languages.push_back("en");
  // Fills `localised`, so find() can resolve a plain NAME to its English picture before any other
  // language is chosen.
  index.setLanguage("en");
  return index;
}

std::variant<AtlasIndex, AtlasError> loadAtlasIndex(const std::string& folder) {
  const std::string indexFile = folder + "/atlas.json";
  engine::ReadError error;
  const std::optional<std::string> text = engine::readFile(indexFile, engine::readLimit::kContent, &error);
  if (!text)
    return AtlasError{indexFile + ": cannot be read (" + error.reason +
                      "; is the game built? the game_assets target writes it)"};
  return parseAtlasIndex(*text, indexFile);
}

namespace {
// Why the page's file is not a whole PNG picture of the size the index says, if it is not.
std::optional<AtlasError> pageFault(const std::string& folder, const AtlasPage& want) {
  // Compares the size found in the PNG's structure with the index, without decoding any pixels.
  const std::string pngFile = folder + "/" + want.file;
  auto structure = pngFileStructure(pngFile);
  if (auto* why = std::get_if<std::string>(&structure)) return AtlasError{pngFile + ": " + *why};
  const PngSize got = std::get<PngSize>(structure);
  if (got.width != want.width || got.height != want.height)
    return AtlasError{pngFile + ": the picture is " + std::to_string(got.width) + "x" + std::to_string(got.height) +
                      " but atlas.json describes a " + std::to_string(want.width) + "x" + std::to_string(want.height) +
                      " sheet"};
  return std::nullopt;
}
}  // namespace

std::optional<AtlasError> checkAtlasPages(const std::string& folder, const AtlasIndex& index) {
  // Stops at the first fault in page order, so later pages may have faults of their own.
  for (const AtlasPage& page : index.pages)
    if (auto fault = pageFault(folder, page)) return fault;
  return std::nullopt;
}

std::variant<Image, AtlasError> loadAtlasPage(const std::string& folder, const AtlasIndex& index, int page) {
  // The negative test comes first, since a negative number cast to size_t would turn into a huge
  // one.
  if (page < 0 || static_cast<std::size_t>(page) >= index.pages.size())
    return AtlasError{folder + "/atlas.json: no page " + std::to_string(page)};
  const AtlasPage& want = index.pages[static_cast<std::size_t>(page)];
  const std::string pngFile = folder + "/" + want.file;
  // The file's structure first: libpng's own words for a folder or a file cut short are
  // only "Read Error".
  if (auto fault = pageFault(folder, want)) return *fault;
  auto image = readPng(pngFile);
  if (auto* why = std::get_if<std::string>(&image)) return AtlasError{pngFile + ": " + *why};
  const Image& got = std::get<Image>(image);
  // readPng opens the file again after pageFault looked at it, so the picture actually decoded is
  // measured as well.
  if (got.width != want.width || got.height != want.height)
    return AtlasError{pngFile + ": the picture is " + std::to_string(got.width) + "x" + std::to_string(got.height) +
                      " but atlas.json describes a " + std::to_string(want.width) + "x" + std::to_string(want.height) +
                      " sheet"};
  return std::move(std::get<Image>(image));
}

std::variant<Atlas, AtlasError> loadAtlas(const std::string& folder) {
  auto index = loadAtlasIndex(folder);
  if (auto* e = std::get_if<AtlasError>(&index)) return *e;
  // Page 0 exists in every index that parsed, so a failure here concerns the picture file.
  auto image = loadAtlasPage(folder, std::get<AtlasIndex>(index), 0);
  if (auto* e = std::get_if<AtlasError>(&image)) return *e;
  return Atlas{std::move(std::get<AtlasIndex>(index)), std::move(std::get<Image>(image)), 0};
}

PageSource::State FilePages::request(int page, std::string& why) {
  // A held page is not read again. A failure is not remembered, so asking again after one goes
  // back to the disk.
  if (held_.count(page)) return State::Ready;
  auto image = loadAtlasPage(folder_, index_, page);
  if (auto* e = std::get_if<AtlasError>(&image)) {
    why = e->message;
    return State::Failed;
  }
  // The decoded pixels stay in memory until release() is called for this page.
  held_.emplace(page, std::move(std::get<Image>(image)));
  return State::Ready;
}

// The whole page is held in one block, so `count` and `scratch` are not needed: row 3 of a page
// 100 wide starts at byte 3 * 100 * 4 = 1200. The pointer holds until the page is released;
// loading other pages does not move it.
const std::uint8_t* FilePages::rows(int page, int y, int /*count*/, std::vector<std::uint8_t>& /*scratch*/) {
  const Image& image = held_.at(page);
  return image.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4;
}

PageSource::State MemoryPages::request(int page, std::string& why) {
  // Nothing can be fetched here, so a page that has been released fails from then on.
  if (pages_.count(page)) return State::Ready;
  why = "page " + std::to_string(page) + " is not in memory";
  return State::Failed;
}

// Same layout as in FilePages: four bytes a pixel, rows without gaps, valid until release().
const std::uint8_t* MemoryPages::rows(int page, int y, int /*count*/, std::vector<std::uint8_t>& /*scratch*/) {
  const Image& image = pages_.at(page);
  return image.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4;
}

}  // namespace desktop
