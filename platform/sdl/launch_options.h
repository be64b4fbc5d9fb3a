// The desktop game's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game_settings/settings.h"

namespace desktop {

struct LaunchOptions {
  std::string scene = "MainMenu";           // --scene NAME|INDEX: the first scene
  std::optional<std::string> script;        // --script FILE: game-sim's commands, one frame per step
  std::optional<std::string> screenshot;    // --screenshot FILE: a PNG once the script (or the start) is done
  int width = 1280, height = 720;           // --size WxH: the window, in window units
  bool fullscreen = false;                  // --fullscreen
  bool fast = false;                        // --fast: script frames as fast as they can be drawn
  bool printEvents = false;                 // --events: the game's events as JSON lines on stdout
  std::optional<std::string> contentDir;    // --content DIR
  std::optional<std::string> assetsDir;     // --assets DIR: atlas.json and its pages
  std::optional<std::string> prefsFile;     // --prefs FILE: instead of the user's preference folder
  std::optional<std::string> settingsFile;  // --settings FILE
  std::optional<std::uint64_t> seed;        // --seed N: the same random pictures every run
  bool startTimes = false;                  // --start-times: print the start's phases at the first frame, quit
  bool fullRedraw = false;                  // --full-redraw: every frame drawn whole, changed or not
  std::optional<game::DeviceKind> device;  // --device KIND: whose store page (default: this system's)
  bool help = false;                        // --help
};

[[nodiscard]] const char* launchUsage() noexcept;
// Parses the arguments after the program name; the text says what is wrong.
[[nodiscard]] std::variant<LaunchOptions, std::string> parseLaunchOptions(const std::vector<std::string>& args);

}  // namespace desktop
