// game-sim: the game without a window, driven by a script, printing its events as JSON
// lines. See scripting/script.h for the script language.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/common/game_setup.h"
#include "engine/language.h"
#include "engine/read_file.h"
#include "game_settings/settings.h"
#include "platform/common/file_preferences.h"
#include "platform/common/option_numbers.h"
#include "platform/headless/simulator.h"

namespace {

constexpr const char* kUsage =
    "usage: game-sim [--content DIR] [--prefs FILE] [--settings FILE] [--seed N] [--start SCENE]\n"
    "                [--ads ready|never|after:SECONDS] [--device KIND] [--locale LANG,...] [SCRIPT|-]\n"
    "  --device  android (default), ios, macos, windows, linux or other: whose store page\n"
    "  --locale  the system's preferred languages (de_DE,fr); by default from LANGUAGE,\n"
    "            LC_ALL, LC_MESSAGES and LANG\n";

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t comma = std::min(text.find(',', pos), text.size());
    if (comma > pos) out.push_back(text.substr(pos, comma - pos));
    pos = comma + 1;
  }
  return out;
}

int fail(const std::string& message, int status = 1) {
  std::cerr << "game-sim: " << message << '\n';
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // The streams keep their own buffers: a line that cannot be written fails in the write
  // that found it out, with the system's reason still in errno.
  std::ios::sync_with_stdio(false);
  std::optional<std::string> contentDir, settingsFile, script;
  headless::SimOptions options;
  game::DeviceKind device = game::DeviceKind::Android;
  options.out = &std::cout;
  options.keep = platform::Keep::None;  // events are printed as they happen, not kept
  options.systemLocales = engine::environmentLocales(env("LANGUAGE"), env("LC_ALL"), env("LC_MESSAGES"), env("LANG"));
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--content" || a == "--prefs" || a == "--settings" || a == "--seed" || a == "--start" ||
               a == "--ads" || a == "--device" || a == "--locale") {
      auto v = value();
      if (!v) return fail(a + " needs a value\n" + kUsage, 2);
      if (a == "--content") contentDir = *v;
      if (a == "--prefs") options.prefsFile = *v;
      if (a == "--settings") settingsFile = *v;
      if (a == "--start") options.start = *v;
      if (a == "--locale") options.systemLocales = splitList(*v);
      if (a == "--seed") {
        const auto seed = platform::parseSeed(*v);
        if (!seed) return fail(platform::kSeedExpected, 2);
        options.seed = *seed;
      }
      if (a == "--ads") {
        auto ads = headless::parseAdsOption(*v);
        if (!ads) return fail("--ads: expected ready, never or after:SECONDS (SECONDS from 0 to 86400)", 2);
        options.ads = *ads;
      }
      if (a == "--device") {
        const auto kind = game::deviceKindNamed(*v);
        if (!kind) return fail("--device: expected android, ios, macos, windows, linux or other", 2);
        device = *kind;
      }
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      return fail("unknown option " + a + "\n" + std::string(kUsage), 2);
    } else if (!script) {
      script = a;
    } else {
      return fail(std::string("only one script may be given\n") + kUsage, 2);
    }
  }

  if (options.prefsFile)
    if (auto why = platform::preferencesPathProblem(*options.prefsFile)) return fail(*why);

  engine::Registry registry;
  game::registerGame(registry);
  const std::string dir = game::findContentDir(contentDir);
  options.languages = engine::contentLanguages(dir);
  // The window makes its sounds from the recipe; game-sim plays none but refuses the same
  // broken recipe, so that a check in game-sim is a check of the game.
  auto checked = game::checkGameContent(dir, settingsFile, registry);
  if (auto* e = std::get_if<std::string>(&checked)) return fail(*e);
  game::CheckedContent& content = std::get<game::CheckedContent>(checked);
  const engine::SceneCatalogue& catalogue = content.catalogue;
  game::Settings& settings = content.settings;
  if (!catalogue.byNameOrIndex(options.start)) return fail("--start: no scene " + options.start, 2);

  settings.device = device;
  headless::Simulator sim(catalogue, registry, settings, options);
  int status = 0;
  if (!script || *script == "-") {
    status = sim.runScript(std::cin);
  } else {
    // Read whole first, through the reader every file goes through: a FIFO or a device
    // named as the script is refused at once instead of waited on.
    engine::ReadError error;
    const std::optional<std::string> text = engine::readFile(*script, engine::readLimit::kScript, &error);
    if (!text) return fail(*script + ": the script cannot be read (" + error.reason + ")");
    std::istringstream in(*text);
    status = sim.runScript(in);
  }
  if (!sim.events().flush())
    return fail("standard output: the events cannot be written (" + sim.events().outputError() + "); stopped");
  return status;
}
