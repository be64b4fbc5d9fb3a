// PNG encoding and decoding for the atlas (8-bit straight RGBA).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.hpp"

namespace atlas {

// Encodes with a fixed zlib level and no time or text chunks, so the same
// pixels always give the same bytes. Throws std::runtime_error on failure.
std::vector<std::uint8_t> encode_png(const Rgba8Image& image);

// Decodes any PNG into 8-bit RGBA. Throws std::runtime_error on failure.
Rgba8Image decode_png(const std::vector<std::uint8_t>& bytes);

}  // namespace atlas
