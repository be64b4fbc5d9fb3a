// The WAV files sound-tool writes: the header of a mono 16-bit PCM file, and a decoder
// that refuses damaged ones.
#include <gtest/gtest.h>

#include <string>

#include "wav.hpp"

namespace sound {
namespace {

TEST(SoundWav, HeaderDescribesMono16BitPcm) {
  const std::vector<std::int16_t> samples = {0, 1000, -1000, 32767, -32768};
  const std::vector<std::uint8_t> bytes = encode_wav(samples, 22050);
  // The header is 44 bytes: 12 for RIFF and WAVE, 24 for the fmt chunk and 8 for the start of the
  // data chunk.
  ASSERT_EQ(bytes.size(), 44u + samples.size() * 2);
  const auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
  };
  const auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8); };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  // The RIFF size leaves out the tag and the size field itself: 54 bytes in all give 46.
  EXPECT_EQ(u32(4), bytes.size() - 8);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u32(16), 16u);
  EXPECT_EQ(u16(20), 1);  // PCM
  EXPECT_EQ(u16(22), 1);  // mono
  EXPECT_EQ(u32(24), 22050u);
  // 22050 samples of 2 bytes on one channel.
  EXPECT_EQ(u32(28), 44100u);  // bytes per second
  EXPECT_EQ(u16(32), 2);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  EXPECT_EQ(u32(40), samples.size() * 2);
  EXPECT_EQ(u16(44 + 2), 1000);  // little-endian samples
  // The fifth sample, -32768, read back as an unsigned number.
  EXPECT_EQ(u16(44 + 8), 0x8000);

  const auto decoded = decode_wav(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->samples, samples);
}

TEST(SoundWav, DecoderRejectsBrokenFiles) {
  std::vector<std::uint8_t> good = encode_wav({1, 2, 3}, 22050);
  // Cuts off the last sample while the header still announces 6 bytes of data.
  std::vector<std::uint8_t> truncated(good.begin(), good.end() - 2);
  std::vector<std::uint8_t> not_pcm = good;
  not_pcm[20] = 3;
  std::vector<std::uint8_t> wrong_rate = good;
  // Changes the bytes per second from 44100 to 44101, which no longer agrees with the sample rate
  // and the sample size.
  wrong_rate[28] ^= 1;
  for (const auto* bad : {&truncated, &not_pcm, &wrong_rate}) {
    std::string why;
    EXPECT_FALSE(decode_wav(*bad, &why));
    EXPECT_FALSE(why.empty());
  }
}

}  // namespace
}  // namespace sound
