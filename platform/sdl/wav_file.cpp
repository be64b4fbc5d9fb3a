/*
 * Reads a PCM WAV file into mono float samples at the file's own rate, or returns a text saying
 * why it cannot. readWav loads the whole file and puts the path before an error; parseWav works on
 * the bytes alone, walking the chunks up to the first data chunk. Changing the rate is a separate
 * step, left to resample.
 */
#include "platform/sdl/wav_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace desktop {

namespace {

// Put together byte by byte, so the host's byte order does not matter. Going through unsigned char
// keeps a byte such as 0xFF from spreading its sign into the higher bits. The caller makes sure
// that four bytes are there.
std::uint32_t le32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t le16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

}  // namespace

std::variant<WavData, std::string> parseWav(std::string_view b) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::string("not a RIFF/WAVE file");
  int channels = 0, bits = 0, rate = 0;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string_view id = b.substr(at, 4);
    const std::size_t size = le32(b, at + 4);
    const std::size_t body = at + 8;
    // The loop condition keeps body within the file, so the subtraction cannot wrap; body + size
    // could where size_t has 32 bits.
    if (size > b.size() - body) return std::string("chunk '") + std::string(id) + "' runs past the end of the file";
    if (id == "fmt ") {
      if (size < 16) return std::string("the format chunk is too short");
      const int format = le16(b, body);
      channels = le16(b, body + 2);
      rate = static_cast<int>(le32(b, body + 4));
      bits = le16(b, body + 14);
      if (format != 1) return "sample format " + std::to_string(format) + " is not PCM";
      if (channels < 1 || channels > 2) return std::to_string(channels) + " channels (1 or 2 expected)";
      if (bits != 8 && bits != 16) return std::to_string(bits) + "-bit samples (8 or 16 expected)";
      if (rate < 1000 || rate > 384000) return "sample rate " + std::to_string(rate) + " is out of range";
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return std::string("the data chunk comes before the format chunk");
      const std::size_t bytesPerFrame = static_cast<std::size_t>(channels * bits / 8);
      // A partial frame at the end is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, give
      // 2 frames.
      const std::size_t frames = size / bytesPerFrame;
      WavData out;
      out.rate = rate;
      out.samples.resize(frames);
      for (std::size_t f = 0; f < frames; ++f) {
        // 16-bit samples are signed, 8-bit ones unsigned around 128, so 16384 and 192 both become
        // 0.5. Stereo is averaged, which keeps the result within -1 to 1.
        float sum = 0;
        for (int c = 0; c < channels; ++c) {
          const std::size_t p = body + f * bytesPerFrame + static_cast<std::size_t>(c * bits / 8);
          if (bits == 16)
            sum += static_cast<float>(static_cast<std::int16_t>(le16(b, p))) / 32768.0f;
          else
            sum += (static_cast<float>(static_cast<unsigned char>(b[p])) - 128.0f) / 128.0f;
        }
        out.samples[f] = sum / static_cast<float>(channels);
      }
      return out;
    }
    // A chunk of 5 bytes moves on by 6. The step may land past the end, which ends the loop.
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  return std::string(haveFormat ? "no data chunk" : "no format chunk");
}

std::variant<WavData, std::string> readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot be read";
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto parsed = parseWav(bytes);
  if (auto* e = std::get_if<std::string>(&parsed)) return path + ": " + *e;
  return parsed;
}

std::vector<float> resample(const std::vector<float>& samples, int fromRate, int toRate) {
  if (fromRate == toRate || samples.empty() || fromRate <= 0 || toRate <= 0) return samples;
  const double step = static_cast<double>(fromRate) / toRate;
  // From 48000 to 32000 the step is 1.5, so 4 samples give 3, read at positions 0, 1.5 and 3; the
  // second is halfway between samples 1 and 2.
  const auto n = static_cast<std::size_t>(std::ceil(static_cast<double>(samples.size()) / step));
  std::vector<float> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double src = static_cast<double>(i) * step;
    const auto j = static_cast<std::size_t>(src);
    const auto k = static_cast<float>(src - static_cast<double>(j));
    const float a = samples[std::min(j, samples.size() - 1)];
    const float c = samples[std::min(j + 1, samples.size() - 1)];
    out[i] = a + (c - a) * k;
  }
  return out;
}

}  // namespace desktop
