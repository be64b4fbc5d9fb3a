// little-sorters: the game in a desktop window. See `little-sorters --help`.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/game/run_game.h"
#include "platform/sdl/launch_options.h"

int main(int argc, char** argv) {
  // Leaves out argv[0], so the parser sees only the options.
  const std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = desktop::parseLaunchOptions(args);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    const std::string text = "little-sorters: " + *error + '\n' + desktop::launchUsage();
    std::fwrite(text.data(), 1, text.size(), stderr);
    // A bad command line exits with 2 and prints the usage to stderr; requested help below prints
    // it to stdout and exits with 0.
    return 2;
  }
  const auto& options = std::get<desktop::LaunchOptions>(parsed);
  if (options.help) {
    std::fputs(desktop::launchUsage(), stdout);
    return 0;
  }
  // The game's status becomes the exit status of the process.
  return game::runGame(options);
}
