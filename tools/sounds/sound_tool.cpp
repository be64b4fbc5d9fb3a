#include "sound_tool.hpp"

#include "recipe_reader.hpp"
#include "sound_recipe.hpp"
#include "synth.hpp"
#include "wav.hpp"

#include <filesystem>
#include <fstream>
#include <ostream>

namespace sound {

namespace {

constexpr const char* kUsage =
    "usage: sound-tool --recipe SOUNDS.json --out-dir DIR\n"
    "       sound-tool --recipe SOUNDS.json --list\n"
    "Synthesises every clip in the recipe into DIR/NAME.wav (mono, 16-bit PCM),\n"
    "or lists the clip names.\n";

}  // namespace

int run_sound_tool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string recipe_path, out_dir;
    bool list = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        }
        if (arg == "--list") {
            list = true;
            continue;
        }
        std::string* target = nullptr;
        if (arg == "--recipe") target = &recipe_path;
        else if (arg == "--out-dir") target = &out_dir;
        if (target == nullptr || i + 1 >= args.size()) {
            err << "sound-tool: " << (target == nullptr ? "unknown option " : "missing value after ") << arg << "\n"
                << kUsage;
            return 2;
        }
        *target = args[++i];
    }
    if (recipe_path.empty() || (out_dir.empty() && !list)) {
        err << "sound-tool: --recipe and --out-dir are needed\n" << kUsage;
        return 2;
    }
    try {
        const SoundRecipe recipe = load_sound_recipe(recipe_path);
        if (list) {
            for (const Clip& clip : recipe.clips) out << clip.name << "\n";
            return 0;
        }
        std::error_code ec;
        std::filesystem::create_directories(out_dir, ec);
        if (ec) {
            err << "sound-tool: cannot create " << out_dir << ": " << ec.message() << "\n";
            return 1;
        }
        const tools::RecipeReader reader(recipe.file_label);
        for (const Clip& clip : recipe.clips) {
            std::vector<float> samples;
            try {
                samples = render_clip(clip, recipe.sample_rate, recipe.seed);
            } catch (const std::runtime_error& e) {
                reader.fail(clip.path, e.what());
            }
            const std::vector<std::uint8_t> wav = encode_wav(to_pcm16(samples), recipe.sample_rate);
            const std::string path = (std::filesystem::path(out_dir) / (clip.name + ".wav")).string();
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
            file.close();
            if (!file) {
                err << "sound-tool: cannot write " << path << "\n";
                return 1;
            }
        }
        out << "sound-tool: " << recipe.clips.size() << " clips written to " << out_dir << "\n";
        return 0;
    } catch (const tools::RecipeError& e) {
        err << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "sound-tool: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace sound
