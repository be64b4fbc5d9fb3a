// little-sorters: the game in a desktop window. See `little-sorters --help`.
#include <iostream>
#include <string>
#include <vector>

#include "platform/sdl/desktop_game.h"
#include "platform/sdl/launch_options.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = desktop::parseLaunchOptions(args);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    std::cerr << "little-sorters: " << *error << '\n' << desktop::launchUsage();
    return 2;
  }
  const auto& options = std::get<desktop::LaunchOptions>(parsed);
  if (options.help) {
    std::cout << desktop::launchUsage();
    return 0;
  }
  return desktop::runDesktopGame(options);
}
