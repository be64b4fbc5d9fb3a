/*
 * Turns 16-bit mono samples into WAV bytes and reads WAV bytes back. encode_wav writes a fixed
 * 44-byte header followed by the samples, while decode_wav walks the chunks and checks the header
 * fields against each other. Both go through small helpers that handle little-endian numbers byte
 * by byte, so the host's byte order doesn't matter. The reading helpers don't check bounds;
 * decode_wav tests the length before it calls them.
 */
#include "wav.hpp"

#include <cstring>

namespace sound {

namespace {

// Lowest byte first: 36 becomes 24 00 00 00 in hex.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Copies exactly four characters, so shorter names need padding, as in "fmt ".
void put_tag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::uint32_t get_u32(const std::vector<std::uint8_t>& in, std::size_t at) {
  // Each byte is widened before the shift; as a plain int, a top byte of 128 or more wouldn't fit
  // after moving up 24 bits.
  return static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8 |
         static_cast<std::uint32_t>(in[at + 2]) << 16 | static_cast<std::uint32_t>(in[at + 3]) << 24;
}
std::uint16_t get_u16(const std::vector<std::uint8_t>& in, std::size_t at) {
  return static_cast<std::uint16_t>(in[at] | in[at + 1] << 8);
}
bool tag_is(const std::vector<std::uint8_t>& in, std::size_t at, const char* tag) {
  return std::memcmp(in.data() + at, tag, 4) == 0;
}

}  // namespace

std::vector<std::uint8_t> encode_wav(const std::vector<std::int16_t>& samples, int sample_rate) {
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + data_bytes);
  put_tag(out, "RIFF");
  // Counts all that follows this field: the 44 header bytes less the first 8, plus the data. Three
  // samples give 6 data bytes, 42 here and a file of 50 bytes.
  put_u32(out, 36 + data_bytes);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put_u32(out, 16);
  put_u16(out, 1);  // PCM
  put_u16(out, 1);  // mono
  put_u32(out, static_cast<std::uint32_t>(sample_rate));
  put_u32(out, static_cast<std::uint32_t>(sample_rate) * 2);  // bytes per second
  put_u16(out, 2);                                            // bytes per frame
  put_u16(out, 16);                                           // bits per sample
  put_tag(out, "data");
  put_u32(out, data_bytes);
  // The cast keeps the bit pattern, so -1 is stored as FF FF.
  for (std::int16_t s : samples) put_u16(out, static_cast<std::uint16_t>(s));
  return out;
}

std::optional<WavInfo> decode_wav(const std::vector<std::uint8_t>& bytes, std::string* error) {
  auto fail = [error](const char* why) -> std::optional<WavInfo> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  // The length test comes first because the tags and the size field lie in these 12 bytes.
  if (bytes.size() < 12 || !tag_is(bytes, 0, "RIFF") || !tag_is(bytes, 8, "WAVE")) return fail("not a RIFF/WAVE file");
  if (get_u32(bytes, 4) != bytes.size() - 8) return fail("RIFF size doesn't match the file size");
  WavInfo info;
  bool have_format = false;
  std::size_t at = 12;
  // A chunk header takes 8 bytes; a shorter remainder ends the search.
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = get_u32(bytes, at + 4);
    const std::size_t body = at + 8;
    if (body + size > bytes.size()) return fail("chunk runs past the end of the file");
    if (tag_is(bytes, at, "fmt ")) {
      // The fields read below end at byte 16 of the chunk.
      if (size < 16) return fail("fmt chunk too small");
      if (get_u16(bytes, body) != 1) return fail("not PCM");
      info.channels = get_u16(bytes, body + 2);
      info.sample_rate = static_cast<int>(get_u32(bytes, body + 4));
      info.bits_per_sample = get_u16(bytes, body + 14);
      const std::uint32_t frame = get_u16(bytes, body + 12);
      // For mono 16-bit, 1 * 16 / 8 = 2 bytes per frame; at 44100 Hz the byte rate must then be
      // 88200.
      if (frame != static_cast<std::uint32_t>(info.channels * info.bits_per_sample / 8))
        return fail("inconsistent frame size");
      if (get_u32(bytes, body + 8) != frame * static_cast<std::uint32_t>(info.sample_rate))
        return fail("inconsistent byte rate");
      have_format = true;
    } else if (tag_is(bytes, at, "data")) {
      // The sample width comes from the fmt chunk, so the data can't be interpreted before it.
      if (!have_format) return fail("data before fmt");
      // Other widths still return the format, with samples left empty. With several channels the
      // samples stay interleaved.
      if (info.bits_per_sample == 16) {
        if (size % 2 != 0) return fail("odd data size");
        info.samples.resize(size / 2);
        for (std::size_t i = 0; i < info.samples.size(); ++i) {
          info.samples[i] = static_cast<std::int16_t>(get_u16(bytes, body + 2 * i));
        }
      }
      return info;
    }
    // Unknown chunks are skipped. RIFF pads odd chunks to an even length, so a size of 5 moves on
    // by 8 + 5 + 1 = 14 bytes.
    at = body + size + (size % 2);
  }
  return fail("no data chunk");
}

}  // namespace sound
