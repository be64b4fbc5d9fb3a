/*
 * Holds the usage text and turns the argument list into a LaunchOptions, or into a text that says
 * what is wrong. One pass goes from left to right: a flag sets its field, an option with a value
 * also consumes the argument after it, and the first error ends the pass and discards what was
 * gathered. Nothing is opened or started here, so file names and scene names are passed on
 * unchecked.
 */
#include "platform/sdl/launch_options.h"

#include "platform/common/option_numbers.h"

namespace desktop {

const char* launchUsage() noexcept {
  return "usage: little-sorters [--scene NAME|INDEX] [--script FILE] [--screenshot FILE] [--size WxH]\n"
         "                      [--fullscreen] [--fast] [--events] [--seed N] [--prefs FILE]\n"
         "                      [--settings FILE] [--content DIR] [--assets DIR] [--start-times]\n"
         "                      [--full-redraw]\n"
         "                      [--device android|ios|macos|windows|linux|other]\n"
         "  --scene       open this scene first (default MainMenu)\n"
         "  --script      drive the game with game-sim's script commands, one frame a step\n"
         "  --screenshot  write a PNG when the script ends (or after the first 1.5 s) and quit\n"
         "  --size        window size in window units (default 1280x720)\n"
         "  --fullscreen  start full screen (F11 switches at any time)\n"
         "  --fast        run script frames as fast as they can be drawn, not in real time\n"
         "  --events      print the game's events as JSON lines\n"
         "  --start-times once the first frame is shown, print how long each part of the start\n"
         "                took (milliseconds since the program began, JSON on stderr) and quit\n"
         "  --device      the kind of device whose store page the rate button opens\n"
         "                (default: the system the game runs on)\n"
         "  --full-redraw draw every frame whole, even where only a part of the picture changed\n"
         "                or none of it (slower: for comparing)\n";
}

namespace {

// The bounds keep the number small enough for the cast to int; the --size error text repeats them,
// so change both together.
std::optional<int> sizeNumber(std::string_view s) {
  const auto v = platform::parseWholeNumber(s, 64, 16384);
  if (!v) return std::nullopt;
  return static_cast<int>(*v);
}

}  // namespace

std::variant<LaunchOptions, std::string> parseLaunchOptions(const std::vector<std::string>& args) {
  LaunchOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves `i` on to the value, so the loop's own ++i then steps past it. The next argument is
    // taken whatever it begins with: "--scene --fast" names a scene "--fast". At the end of the
    // list `i` stays put and the result is nullopt.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a wrong argument later in the list still gives an error
      // instead of the help.
      o.help = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--fast") {
      o.fast = true;
    } else if (a == "--events") {
      o.printEvents = true;
    } else if (a == "--start-times") {
      o.startTimes = true;
    } else if (a == "--full-redraw") {
      // An option that takes a value must stand both in this condition and in a branch below:
      // missing here it is reported as unknown, missing below its value is swallowed without
      // effect.
      o.fullRedraw = true;
    } else if (a == "--scene" || a == "--script" || a == "--screenshot" || a == "--size" || a == "--content" ||
               a == "--assets" || a == "--prefs" || a == "--settings" || a == "--seed" || a == "--device") {
      auto v = value();
      if (!v || v->empty()) return a + " needs a value";
      if (a == "--scene") o.scene = *v;
      if (a == "--script") o.script = *v;
      if (a == "--screenshot") o.screenshot = *v;
      if (a == "--content") o.contentDir = *v;
      if (a == "--assets") o.assetsDir = *v;
      if (a == "--prefs") o.prefsFile = *v;
      if (a == "--settings") o.settingsFile = *v;
      if (a == "--size") {
        // Split at the first 'x': "1280x720" gives "1280" and "720". With no 'x' both halves are
        // nullopt, and an 'x' at the very end leaves an empty height.
        const auto x = v->find('x');
        const auto w = x == std::string::npos ? std::nullopt : sizeNumber(std::string_view(*v).substr(0, x));
        const auto h = x == std::string::npos ? std::nullopt : sizeNumber(std::string_view(*v).substr(x + 1));
        if (!w || !h) return "--size: expected WIDTHxHEIGHT, each from 64 to 16384, for example 1280x720";
        o.width = *w;
        o.height = *h;
      }
      if (a == "--device") {
        o.device = game::deviceKindNamed(*v);
        if (!o.device) return "--device: expected android, ios, macos, windows, linux or other";
      }
      if (a == "--seed") {
        o.seed = platform::parseSeed(*v);
        if (!o.seed) return std::string(platform::kSeedExpected);
      }
    } else {
      return "unknown option " + a;
    }
  }
  // An option given twice keeps its last value.
  return o;
}

}  // namespace desktop
