// Mono 16-bit PCM WAV files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sound {

std::vector<std::uint8_t> encode_wav(const std::vector<std::int16_t>& samples, int sample_rate);

struct WavInfo {
  int channels = 0;
  int sample_rate = 0;
  int bits_per_sample = 0;
  std::vector<std::int16_t> samples;  // only filled for 16-bit PCM
};

// Reads a canonical PCM WAV; returns nothing (with a reason in `error`) if the
// bytes aren't one.
std::optional<WavInfo> decode_wav(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);

}  // namespace sound
