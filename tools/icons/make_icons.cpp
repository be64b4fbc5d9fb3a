// make-icons: the game's icons (the web app's and the desktop's), cut from its sprite atlas at build time.
//
//   make-icons --atlas DIR --sprite NAME --out DIR [--sizes 192,512] [--background #RRGGBB]
//   make-icons --atlas DIR --sprite NAME --cut FILE.png
//
// Writes DIR/icon-<size>.png for each size: the sprite, scaled smoothly to fill most of
// the square, over a rounded square of the background colour (an opaque shape reads well
// on any home screen; the corners stay transparent). With --cut, writes the sprite alone,
// pixel for pixel (the loading page shows the game's title that way).
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Pixels are packed without row padding, so (x, y) starts at byte (y * width + x) * 4. Both PNG
// calls rely on this when they pass a row stride of 0.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha, rows top to bottom
};

// A pixel rectangle on the atlas sheet, measured from its top left corner. x + w and y + h are the
// first column and row outside it.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Channels run from 0 to 1, the same scale that texel gives, so makeIcon can blend the two
// directly.
struct Rgb {
  float r = 1, g = 1, b = 1;
};

// On failure the result is empty and `why` holds libpng's message.
std::optional<Image> readPng(const std::string& path, std::string& why) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    why = image.message;
    return std::nullopt;
  }
  // Asking for RGBA here makes libpng convert palette, grey or 16-bit files while reading. It has
  // to come before PNG_IMAGE_SIZE, which works out the buffer size from the format.
  image.format = PNG_FORMAT_RGBA;
  Image out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    why = image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

bool writePng(const std::string& path, const Image& img, std::string& why) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(img.width);
  image.height = static_cast<png_uint_32>(img.height);
  image.format = PNG_FORMAT_RGBA;
  // The first 0 says that no conversion to 8 bits is wanted, the second that the rows are tightly
  // packed.
  if (!png_image_write_to_file(&image, path.c_str(), 0, img.rgba.data(), 0, nullptr)) {
    why = image.message;
    return false;
  }
  return true;
}

// The sprite's pixel at (x, y) of its rectangle, premultiplied, transparent outside it.
struct Premul {
  float r = 0, g = 0, b = 0, a = 0;
};
// Premultiplying keeps the colour stored in transparent pixels from bleeding into blended edges.
// For example, red 255 with alpha 128 becomes r = 0.502, a = 0.502. The bounds are those of the
// sprite, not the sheet, so neighbouring sprites never show at its border.
Premul texel(const Image& atlas, const Rect& r, int x, int y) {
  if (x < 0 || y < 0 || x >= r.w || y >= r.h) return {};
  const std::size_t i =
      (static_cast<std::size_t>(r.y + y) * static_cast<std::size_t>(atlas.width) + static_cast<std::size_t>(r.x + x)) *
      4;
  const float a = atlas.rgba[i + 3] / 255.0f;
  return {atlas.rgba[i] / 255.0f * a, atlas.rgba[i + 1] / 255.0f * a, atlas.rgba[i + 2] / 255.0f * a, a};
}

// Bilinear sample at sprite coordinates (u, v) in pixels.
Premul sample(const Image& atlas, const Rect& r, float u, float v) {
  // Pixel centres lie at halves, so u = 0.5 gives exactly pixel 0, and u = 1.0 gives an even mix
  // of pixels 0 and 1.
  const float fx = u - 0.5f, fy = v - 0.5f;
  // floor matters left of the first centre: u = 0.2 gives fx = -0.3, x0 = -1 and tx = 0.7, which
  // fades the edge into transparency. A plain cast would round towards zero and give x0 = 0.
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  Premul p00 = texel(atlas, r, x0, y0), p10 = texel(atlas, r, x0 + 1, y0);
  Premul p01 = texel(atlas, r, x0, y0 + 1), p11 = texel(atlas, r, x0 + 1, y0 + 1);
  auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
  // Mixes one channel across both rows, then between the rows. The member pointer selects the
  // channel.
  auto both = [&](float Premul::*c) { return mix(mix(p00.*c, p10.*c, tx), mix(p01.*c, p11.*c, tx), ty); };
  return {both(&Premul::r), both(&Premul::g), both(&Premul::b), both(&Premul::a)};
}

// Coverage of a rounded square of side `size` (corner radius `radius`) at pixel (x, y).
float roundedSquare(int size, float radius, int x, int y) {
  const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
  const float s = static_cast<float>(size);
  // The nearest point of the inner square whose corners are the centres of the corner arcs.
  // std::clamp needs radius to be at most half of the size; makeIcon passes 0.22 of it.
  const float cx = std::clamp(px, radius, s - radius), cy = std::clamp(py, radius, s - radius);
  const float d = std::hypot(px - cx, py - cy);
  // Coverage falls from 1 to 0 over one pixel across the outline. With size 192 and radius 42.24,
  // pixel (0, 96) has d = 41.74 and gets 1, while pixel (0, 0) has d = 59.03 and gets 0.
  return std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
}

// Works backwards from each output pixel to a place in the sprite, so no output pixel is left
// unfilled whatever the scale.
Image makeIcon(const Image& atlas, const Rect& sprite, int size, Rgb background) {
  Image out;
  out.width = out.height = size;
  out.rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
  // The sprite fills 78% of the square along its longer side, centred.
  const float fill = 0.78f * static_cast<float>(size);
  // Output pixels per sprite pixel. A 64x32 sprite at size 192 gives fill = 149.76 and scale =
  // 2.34, hence offX = 21.12 and offY = 58.56.
  const float scale = fill / static_cast<float>(std::max(sprite.w, sprite.h));
  const float offX = (static_cast<float>(size) - scale * static_cast<float>(sprite.w)) / 2;
  const float offY = (static_cast<float>(size) - scale * static_cast<float>(sprite.h)) / 2;
  const float radius = 0.22f * static_cast<float>(size);
  // Averages 2x2 samples per pixel so that the downscaled edges stay smooth as well.
  constexpr int kSub = 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Premul acc;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          // The samples sit at 0.25 and 0.75 of the pixel in each direction.
          const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSub;
          const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSub;
          // Undoes the offset and the scale. In the margins this lands outside the sprite, where
          // texel is transparent, so the background shows.
          const Premul p = sample(atlas, sprite, (px - offX) / scale, (py - offY) / scale);
          acc.r += p.r, acc.g += p.g, acc.b += p.b, acc.a += p.a;
        }
      }
      const float n = kSub * kSub;
      acc.r /= n, acc.g /= n, acc.b /= n, acc.a /= n;
      // The sprite over the background shape, then the shape's coverage as alpha.
      const float cover = roundedSquare(size, radius, x, y);
      // acc is premultiplied, so the sprite's colour is added as it is and only the background is
      // weighted. The sum is an opaque colour.
      const float r = acc.r + background.r * (1 - acc.a);
      const float g = acc.g + background.g * (1 - acc.a);
      const float b = acc.b + background.b * (1 - acc.a);
      const std::size_t i =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4;
      auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
      out.rgba[i] = byte(r);
      out.rgba[i + 1] = byte(g);
      out.rgba[i + 2] = byte(b);
      // Coverage goes into alpha alone. The colours aren't multiplied by it, because the PNG holds
      // straight alpha.
      out.rgba[i + 3] = byte(cover);
    }
  }
  return out;
}

// Collects the six digits into one number, then splits it by shifts: "#FFF4D6" gives 255, 244 and
// 214, or about 1.0, 0.957 and 0.839.
std::optional<Rgb> parseColor(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  unsigned value = 0;
  for (char c : text.substr(1)) {
    // The isxdigit test comes first because std::stoi throws on a character that isn't a digit.
    // The cast is needed as isxdigit is undefined for negative char values.
    const int d = std::isxdigit(static_cast<unsigned char>(c)) ? std::stoi(std::string(1, c), nullptr, 16) : -1;
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(d);
  }
  auto channel = [value](int shift) { return static_cast<float>((value >> shift) & 0xFFu) / 255.0f; };
  return Rgb{channel(16), channel(8), channel(0)};
}

// Returns the exit code so that main can report and leave in one statement.
int fail(const std::string& message) {
  std::cerr << "make-icons: " << message << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string atlasDir, spriteName, outDir, cutFile, sizesText = "192,512", colorText = "#FFF4D6";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Each option takes a value, so this is tested before the name is looked at.
    if (i + 1 >= argc) return fail(arg + ": needs a value");
    const std::string value = argv[++i];
    if (arg == "--atlas")
      atlasDir = value;
    else if (arg == "--sprite")
      spriteName = value;
    else if (arg == "--out")
      outDir = value;
    else if (arg == "--cut")
      cutFile = value;
    else if (arg == "--sizes")
      sizesText = value;
    else if (arg == "--background")
      colorText = value;
    else
      return fail("unknown option " + arg);
  }
  // The two emptiness tests are equal when both or neither of --out and --cut are given; exactly
  // one is required.
  if (atlasDir.empty() || spriteName.empty() || (outDir.empty() == cutFile.empty()))
    return fail(
        "usage: make-icons --atlas DIR --sprite NAME (--out DIR [--sizes 192,512] [--background #RRGGBB] | "
        "--cut FILE.png)");
  const auto background = parseColor(colorText);
  if (!background) return fail("--background: expected #RRGGBB, got " + colorText);

  const std::string indexPath = atlasDir + "/atlas.json";
  std::ifstream indexFile(indexPath);
  if (!indexFile) return fail(indexPath + ": cannot be read");
  // The false turns off exceptions, so bad JSON comes back as a discarded value.
  const auto index = nlohmann::json::parse(indexFile, nullptr, false);
  if (index.is_discarded()) return fail(indexPath + ": not valid JSON");
  const auto sprites = index.find("sprites");
  if (sprites == index.end() || !sprites->is_object() || !sprites->contains(spriteName))
    return fail(indexPath + ": no sprite named " + spriteName);
  const auto& s = (*sprites)[spriteName];
  // Missing fields become 0, and a zero width or height is refused once the sheet is loaded.
  Rect rect{s.value("x", 0), s.value("y", 0), s.value("w", 0), s.value("h", 0)};

  // The page the sprite is on (an index of one sheet has atlas.png alone).
  std::string pageFile = "atlas.png";
  if (const auto pages = index.find("pages"); pages != index.end() && pages->is_array()) {
    // A sprite without a page number belongs to page 0.
    const auto page = s.value("page", 0);
    if (page < 0 || static_cast<std::size_t>(page) >= pages->size() ||
        !(*pages)[static_cast<std::size_t>(page)].contains("file"))
      return fail(indexPath + ": sprite " + spriteName + " is on no page");
    pageFile = (*pages)[static_cast<std::size_t>(page)]["file"].get<std::string>();
  }
  std::string why;
  const std::string pngPath = atlasDir + "/" + pageFile;
  const auto atlas = readPng(pngPath, why);
  if (!atlas) return fail(pngPath + ": " + why);
  // Has to wait for the sheet's real size. texel and the cut below index the pixels without
  // checking against the sheet, so they depend on this test.
  if (rect.w <= 0 || rect.h <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.w > atlas->width ||
      rect.y + rect.h > atlas->height)
    return fail(indexPath + ": sprite " + spriteName + " lies outside the sheet");

  if (!cutFile.empty()) {
    Image cut;
    cut.width = rect.w;
    cut.height = rect.h;
    const std::size_t row = static_cast<std::size_t>(rect.w) * 4;
    // Sprite rows aren't adjacent in the sheet, so each row's start is computed from the sheet's
    // width and w * 4 bytes are copied from there.
    for (int y = 0; y < rect.h; ++y) {
      const auto from =
          atlas->rgba.begin() +
          static_cast<std::ptrdiff_t>((static_cast<std::size_t>(rect.y + y) * static_cast<std::size_t>(atlas->width) +
                                       static_cast<std::size_t>(rect.x)) *
                                      4);
      cut.rgba.insert(cut.rgba.end(), from, from + static_cast<std::ptrdiff_t>(row));
    }
    if (!writePng(cutFile, cut, why)) return fail(cutFile + ": " + why);
    return 0;
  }

  std::stringstream sizes(sizesText);
  // Sizes are handled one at a time, so "192,9" writes icon-192.png before it fails on 9.
  for (std::string item; std::getline(sizes, item, ',');) {
    const int size = std::atoi(item.c_str());
    // atoi gives 0 for text that doesn't start with a number, which the lower limit rejects.
    if (size < 16 || size > 2048) return fail("--sizes: " + item + " is not a size from 16 to 2048");
    const std::string path = outDir + "/icon-" + std::to_string(size) + ".png";
    if (!writePng(path, makeIcon(*atlas, rect, size, *background), why)) return fail(path + ": " + why);
  }
  return 0;
}
