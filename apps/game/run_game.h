// The game's composition root: finds and checks the content and the atlas, opens the
// port's window, wires the services and runs the game session until the window closes.
#pragma once

#include "platform/sdl/launch_options.h"

namespace game {

// Runs the game; the process's exit status (0, 1 on a start-up fault, 2 on a bad script).
int runGame(const desktop::LaunchOptions& options);

}  // namespace game
