// Places rectangles into one power-of-two sized sheet.
#pragma once

#include <optional>
#include <vector>

#include "image.hpp"

namespace atlas {

struct Size {
  int w = 0;
  int h = 0;
};

struct Packing {
  int width = 0;
  int height = 0;
  // Top-left corner of each input rectangle (inside its padding), in input order.
  std::vector<Rect> rects;
};

// Packs the rectangles, each surrounded by `padding` free pixels on every
// side, into the smallest sheet of the sizes 64x64, 128x64, 128x128, ...
// (width equal to or twice the height) up to max_side x max_side. The result
// depends only on the input sizes and their order. Returns nothing if they
// don't fit.
std::optional<Packing> pack_rects(const std::vector<Size>& sizes, int padding, int max_side);

// Packs the rectangles the same way into the sheet of least area (then the squarer one)
// of any width and height up to max_side that are multiples of `step`: a page is no
// larger than its pictures need. Deterministic like pack_rects; nothing if they don't fit.
std::optional<Packing> pack_tight(const std::vector<Size>& sizes, int padding, int max_side, int step = 4);

}  // namespace atlas
