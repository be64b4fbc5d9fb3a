// Reading sound clips: 16- and 8-bit PCM, mono and stereo, and clear reasons for files
// that cannot be played.
#include "platform/sdl/wav_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless_services.h"
#include "platform/sdl/sound_bank.h"

namespace {

// Builds WAV files in memory and checks what desktop::parseWav makes of them: mono floats with
// their rate, or a string giving the reason for refusal. The put helpers append integers low byte
// first, as RIFF requires, so -32768 becomes 00 80; samples16() turns sample values into data
// bytes and wav() wraps those in headers. The later tests cover what follows decoding: resampling,
// and a sound bank that finds its clips in a directory and converts them to the mixer's rate.
void put16(std::string& b, int v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A WAV file with the given format fields and raw sample bytes.
std::string wav(int channels, int rate, int bits, const std::string& data, int format = 1, bool extraChunk = false) {
  std::string fmt;
  put16(fmt, format);
  put16(fmt, channels);
  put32(fmt, static_cast<std::uint32_t>(rate));
  // Bytes per second, then bytes per sample frame: 16-bit stereo at 44100 gives 176400 and 4.
  put32(fmt, static_cast<std::uint32_t>(rate * channels * bits / 8));
  put16(fmt, channels * bits / 8);
  put16(fmt, bits);
  std::string body = "WAVE";
  body += "fmt ";
  put32(body, static_cast<std::uint32_t>(fmt.size()));
  body += fmt;
  if (extraChunk) {  // an odd-sized chunk the reader must skip, with its pad byte
    body += "LIST";
    // The length leaves out the pad byte, so a reader that advances by 3 alone lands on the zero
    // instead of on "data".
    put32(body, 3);
    body += "abc";
    body += '\0';
  }
  body += "data";
  put32(body, static_cast<std::uint32_t>(data.size()));
  body += data;
  std::string file = "RIFF";
  // Counts from "WAVE" onwards, without the eight bytes of "RIFF" and the size itself: three
  // 16-bit samples give 42 in a 50-byte file.
  put32(file, static_cast<std::uint32_t>(body.size()));
  return file + body;
}

std::string samples16(const std::vector<int>& values) {
  std::string b;
  for (int v : values) put16(b, v);
  return b;
}

TEST(WavFile, DecodesPcmToMonoFloats) {
  struct Case {
    const char* name;
    std::string file;
    int rate;
    std::vector<float> expected;
  };
  // 16-bit values are divided by 32768, so 32767 stays just under 1. Stereo averages each pair:
  // (16384 + 0) / 2 gives 0.25. 8-bit samples are unsigned around 128, so 0xC0 is (192 - 128) /
  // 128 = 0.5 and 0x00 is -1.
  const Case cases[] = {
      {"16-bit mono",
       wav(1, 22050, 16, samples16({0, 16384, -32768, 32767})),
       22050,
       {0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}},
      {"16-bit stereo is averaged", wav(2, 44100, 16, samples16({16384, 0, -16384, -16384})), 44100, {0.25f, -0.5f}},
      {"8-bit mono", wav(1, 8000, 8, std::string{'\x80', '\xC0', '\x00'}), 8000, {0.0f, 0.5f, -1.0f}},
      {"other chunks are skipped", wav(1, 22050, 16, samples16({16384}), 1, true), 22050, {0.5f}},
  };
  for (const Case& c : cases) {
    auto parsed = desktop::parseWav(c.file);
    ASSERT_TRUE(std::holds_alternative<desktop::WavData>(parsed)) << c.name << ": " << std::get<std::string>(parsed);
    const auto& w = std::get<desktop::WavData>(parsed);
    EXPECT_EQ(w.rate, c.rate) << c.name;
    ASSERT_EQ(w.samples.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_FLOAT_EQ(w.samples[i], c.expected[i]) << c.name << i;
  }
}

TEST(WavFile, RejectsWhatItCannotPlayWithAReason) {
  const std::string good = wav(1, 22050, 16, samples16({1, 2, 3}));
  struct Case {
    const char* name;
    std::string file;
    const char* reason;
  };
  // The cuts follow the layout of the 50-byte good file: dropping 3 bytes leaves half of the 6 the
  // data header promises, and the first 36 bytes end right after the format chunk. The AVI literal
  // needs its explicit length because it contains zero bytes.
  const Case cases[] = {
      {"empty", "", "not a RIFF/WAVE file"},
      {"not a wave", std::string("RIFF\x04\0\0\0AVI ", 12), "not a RIFF/WAVE file"},
      {"cut short", good.substr(0, good.size() - 3), "runs past the end"},
      {"compressed", wav(1, 22050, 16, samples16({1}), 3), "is not PCM"},
      {"24-bit", wav(1, 22050, 24, "abc"), "24-bit samples"},
      {"six channels", wav(6, 22050, 16, samples16({1, 2, 3, 4, 5, 6})), "6 channels"},
      {"no data", good.substr(0, 36), "no data chunk"},
  };
  for (const Case& c : cases) {
    auto parsed = desktop::parseWav(c.file);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.name;
    EXPECT_NE(std::get<std::string>(parsed).find(c.reason), std::string::npos)
        << c.name << ": " << std::get<std::string>(parsed);
  }
}

TEST(WavFile, ResamplingKeepsTheDurationAndTheShape) {
  std::vector<float> in(2205);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(i) / static_cast<float>(in.size());
  const auto out = desktop::resample(in, 22050, 44100);
  EXPECT_EQ(out.size(), 4410u);  // 0.1 s either way
  EXPECT_FLOAT_EQ(out[0], in[0]);
  EXPECT_NEAR(out[2000], in[1000], 1e-6f);
  // At double the rate, output 2001 falls at input position 1000.5, halfway between two samples,
  // which shows that the conversion interpolates linearly.
  EXPECT_NEAR(out[2001], (in[1000] + in[1001]) / 2, 1e-6f);
  EXPECT_EQ(desktop::resample(in, 22050, 22050), in);
}

TEST(SoundBank, ReportsAMissingClipOnceAndStaysSilent) {
  const auto dir = std::filesystem::temp_directory_path() / ("little_sorters_sound_bank_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the clip is fully written before
  // the bank looks for it.
  std::ofstream(dir / "pop.wav", std::ios::binary) << wav(1, 11025, 16, samples16({16384, 16384}));
  headless::StderrDiagnostics diag(false);
  desktop::SoundBank bank(dir.string(), 22050, diag);
  auto pop = bank.get("pop");
  ASSERT_TRUE(pop);
  EXPECT_EQ(pop->samples.size(), 4u);  // converted to the mixer's rate
  EXPECT_EQ(bank.get("pop"), pop);     // read once
  EXPECT_FALSE(bank.get("nothing"));
  EXPECT_FALSE(bank.get("nothing"));
  EXPECT_FALSE(bank.get("../pop"));
  // One warning for "nothing", though it was asked for twice, and one for "../pop", which gets no
  // clip even though pop.wav exists in the directory.
  ASSERT_EQ(diag.warnings.size(), 2u);
  EXPECT_NE(diag.warnings[0].find("nothing.wav: cannot be read"), std::string::npos) << diag.warnings[0];
  std::filesystem::remove_all(dir);
}

}  // namespace
