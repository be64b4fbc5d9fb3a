#include "platform/sdl/atlas.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace desktop {

namespace {

using nlohmann::json;

// A whole number in [lo, hi] under `key`, or a reason.
std::variant<int, std::string> wholeNumber(const json& obj, const char* key, long long lo, long long hi) {
  if (!obj.contains(key)) return std::string("\"") + key + "\" is missing";
  const json& v = obj[key];
  if (!v.is_number_integer()) return std::string("\"") + key + "\" must be a whole number";
  const auto n = v.get<long long>();
  if (n < lo || n > hi) return std::string("\"") + key + "\" = " + std::to_string(n) + " is out of range";
  return static_cast<int>(n);
}

}  // namespace

std::variant<AtlasIndex, AtlasError> parseAtlasIndex(std::string_view text, const std::string& file) {
  auto fail = [&](const std::string& why) { return AtlasError{file + ": " + why}; };
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return fail("not valid JSON");
  if (!j.is_object()) return fail("expected {\"width\", \"height\", \"sprites\"}");
  AtlasIndex index;
  for (auto [key, out] : {std::pair{"width", &index.width}, std::pair{"height", &index.height}}) {
    auto n = wholeNumber(j, key, 1, 16384);
    if (auto* why = std::get_if<std::string>(&n)) return fail(*why);
    *out = std::get<int>(n);
  }
  if (!j.contains("sprites") || !j["sprites"].is_object())
    return fail("\"sprites\" must be an object of named sprites");
  for (const auto& [name, s] : j["sprites"].items()) {
    const std::string place = "sprites." + name + ": ";
    if (!s.is_object()) return fail(place + "expected {\"x\", \"y\", \"w\", \"h\"}");
    AtlasSprite sprite;
    for (auto [key, out] :
         {std::pair{"x", &sprite.x}, std::pair{"y", &sprite.y}, std::pair{"w", &sprite.w}, std::pair{"h", &sprite.h}}) {
      const bool isSize = key[0] == 'w' || key[0] == 'h';
      auto n = wholeNumber(s, key, isSize ? 1 : 0, 16384);
      if (auto* why = std::get_if<std::string>(&n)) return fail(place + *why);
      *out = std::get<int>(n);
    }
    if (sprite.x + sprite.w > index.width || sprite.y + sprite.h > index.height)
      return fail(place + "lies outside the " + std::to_string(index.width) + "x" + std::to_string(index.height) +
                  " sheet");
    index.sprites.emplace(name, sprite);
  }
  return index;
}

std::variant<Atlas, AtlasError> loadAtlas(const std::string& folder) {
  const std::string indexFile = folder + "/atlas.json";
  const std::string pngFile = folder + "/atlas.png";
  std::ifstream in(indexFile, std::ios::binary);
  if (!in) return AtlasError{indexFile + ": cannot be read (is the game built? the game_assets target writes it)"};
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto index = parseAtlasIndex(text, indexFile);
  if (auto* e = std::get_if<AtlasError>(&index)) return *e;
  auto image = readPng(pngFile);
  if (auto* why = std::get_if<std::string>(&image)) return AtlasError{pngFile + ": " + *why};
  Atlas atlas{std::move(std::get<AtlasIndex>(index)), std::move(std::get<Image>(image))};
  if (atlas.image.width != atlas.index.width || atlas.image.height != atlas.index.height)
    return AtlasError{pngFile + ": the picture is " + std::to_string(atlas.image.width) + "x" +
                      std::to_string(atlas.image.height) + " but atlas.json describes a " +
                      std::to_string(atlas.index.width) + "x" + std::to_string(atlas.index.height) + " sheet"};
  return atlas;
}

}  // namespace desktop
