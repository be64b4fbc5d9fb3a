/*
 * Parses the sound tool's arguments, loads the recipe, then lists the clips, times their synthesis
 * or writes them as WAV files. When writing, each clip passes through render_clip, to_pcm16 and
 * encode_wav before it reaches the disk. Results go to `out` and complaints to `err`, both
 * supplied by the caller. Bad arguments return 2, failures in loading, synthesis or writing return
 * 1.
 */
#include "sound_tool.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "synth/sound_recipe.h"
#include "synth/synth.h"
#include "wav.hpp"

namespace sound {

using synth::Clip;
using synth::load_sound_recipe;
using synth::RecipeError;
using synth::render_clip;
using synth::SoundRecipe;
using synth::to_pcm16;

namespace {

constexpr const char* kUsage =
    "usage: sound-tool --recipe SOUNDS.json --out-dir DIR\n"
    "       sound-tool --recipe SOUNDS.json --list\n"
    "       sound-tool --recipe SOUNDS.json --timings\n"
    "Synthesises every clip in the recipe into DIR/NAME.wav (mono, 16-bit PCM),\n"
    "lists the clip names, or prints how long each clip takes to synthesise\n"
    "(the best of 20 runs; the game makes its clips the same way).\n";

// One line per clip: name, length in seconds, synthesis time in milliseconds.
void print_timings(const SoundRecipe& recipe, std::ostream& out) {
  using Clock = std::chrono::steady_clock;
  double total = 0.0;
  for (const Clip& clip : recipe.clips) {
    double best = 1e9;
    std::size_t samples = 0;
    for (int run = 0; run < 20; ++run) {
      const Clock::time_point start = Clock::now();
      samples = render_clip(clip, recipe.sample_rate, recipe.seed).size();
      // The fastest run is kept because other work on the machine can only make a run slower.
      best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    total += best;
    out << clip.name << "\t" << static_cast<double>(samples) / recipe.sample_rate << " s\t" << best << " ms\n";
  }
  out << "all\t\t" << total << " ms\n";
}

}  // namespace

int run_sound_tool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string recipe_path, out_dir;
  bool list = false, timings = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes effect as soon as it is reached, so a faulty argument before it still ends in an
    // error.
    if (arg == "--help" || arg == "-h") {
      out << kUsage;
      return 0;
    }
    if (arg == "--list" || arg == "--timings") {
      (arg == "--list" ? list : timings) = true;
      continue;
    }
    // Stays null for an unknown option, which lets one test below cover both errors. The value is
    // taken as it stands, even if it begins with dashes.
    std::string* target = nullptr;
    if (arg == "--recipe")
      target = &recipe_path;
    else if (arg == "--out-dir")
      target = &out_dir;
    if (target == nullptr || i + 1 >= args.size()) {
      err << "sound-tool: " << (target == nullptr ? "unknown option " : "missing value after ") << arg << "\n"
          << kUsage;
      return 2;
    }
    *target = args[++i];
  }
  // An output directory is needed only when clips are to be written.
  if (recipe_path.empty() || (out_dir.empty() && !list && !timings)) {
    err << "sound-tool: --recipe and --out-dir are needed\n" << kUsage;
    return 2;
  }
  try {
    const SoundRecipe recipe = load_sound_recipe(recipe_path);
    // Listing is tested first, so it wins if --timings is given too. Neither mode touches the
    // output directory.
    if (list) {
      for (const Clip& clip : recipe.clips) out << clip.name << "\n";
      return 0;
    }
    if (timings) {
      print_timings(recipe, out);
      return 0;
    }
    std::error_code ec;
    // With an error code this doesn't throw, and a directory that already exists isn't an error.
    std::filesystem::create_directories(out_dir, ec);
    if (ec) {
      err << "sound-tool: cannot create " << out_dir << ": " << ec.message() << "\n";
      return 1;
    }
    for (const Clip& clip : recipe.clips) {
      std::vector<float> samples;
      try {
        samples = render_clip(clip, recipe.sample_rate, recipe.seed);
      } catch (const std::runtime_error& e) {
        // Adds the recipe file and the clip's place in it, which the synthesis error is not given
        // by this call. The outer handler prints the text without the tool's name.
        throw RecipeError(recipe.file_label + ": " + clip.path + ": " + e.what());
      }
      const std::vector<std::uint8_t> wav = encode_wav(to_pcm16(samples), recipe.sample_rate);
      const std::string path = (std::filesystem::path(out_dir) / (clip.name + ".wav")).string();
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
      // Closing flushes the last bytes, so it must come before the test. A failed open or write is
      // caught there too, since the stream keeps its error state.
      file.close();
      if (!file) {
        err << "sound-tool: cannot write " << path << "\n";
        // Clips written before the failure stay on disk.
        return 1;
      }
    }
    out << "sound-tool: " << recipe.clips.size() << " clips written to " << out_dir << "\n";
    return 0;
  } catch (const RecipeError& e) {
    err << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    err << "sound-tool: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace sound
