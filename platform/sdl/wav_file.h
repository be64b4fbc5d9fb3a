// Reading the game's sound clips: RIFF/WAVE files with 8- or 16-bit PCM samples, mono
// or stereo, turned into mono float samples at the mixer's rate.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace desktop {

struct WavData {
  int rate = 0;                // samples per second
  std::vector<float> samples;  // mono, in [-1, 1]
};

// Decodes a WAV file's bytes; the error text says what is wrong with it.
[[nodiscard]] std::variant<WavData, std::string> parseWav(std::string_view bytes);
// Reads and decodes a file; errors start with the path.
[[nodiscard]] std::variant<WavData, std::string> readWav(const std::string& path);
// The samples at another rate, by linear interpolation (the clips are short and soft).
[[nodiscard]] std::vector<float> resample(const std::vector<float>& samples, int fromRate, int toRate);

}  // namespace desktop
