// The game on the desktop: reads the content and the atlas, opens the window, and runs
// the frame loop (or a script) until the window is closed.
#pragma once

#include "platform/sdl/launch_options.h"

namespace desktop {

// Runs the game; the process's exit status (0, 1 on a start-up fault, 2 on a bad script).
int runDesktopGame(const LaunchOptions& options);

}  // namespace desktop
