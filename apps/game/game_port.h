// The port the game runs on, chosen by CMake (apps/game/CMakeLists.txt): desktop_port.cpp
// in the desktop build, browser_port.cpp in the browser's.
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "engine/services.h"
#include "platform/sdl/launch_options.h"
#include "platform/sdl/sdl_backend.h"

namespace game {

// How the port makes its window and pictures and reads the content.
[[nodiscard]] desktop::SdlStyle portStyle();

// Where the player's preferences live: a file on the desktop (--prefs, else the user's
// folder for the game), the page's storage in the browser; a message when the path named
// can never hold them (a folder, a FIFO, a device).
[[nodiscard]] std::variant<std::unique_ptr<engine::PreferenceStore>, std::string> makePreferences(
    const desktop::LaunchOptions& options, engine::Diagnostics& diag);

// The port's backend over the window and its graphics (see desktop::SdlBackend).
[[nodiscard]] std::unique_ptr<desktop::SdlBackend> makeBackend(desktop::Window& window, desktop::Graphics& graphics,
                                                               engine::PreferenceStore& prefs,
                                                               engine::Diagnostics& diag, desktop::RecipeSource sounds,
                                                               desktop::StartClock& clock, bool startTimes);

// The game ended with `status` before the port's loop took over, or the loop returned: the
// desktop program exits with it; in the browser a failed start stops the page's game
// (which the page shows), as a failure inside the loop does, since there a return from
// main goes unnoticed.
[[nodiscard]] int startEnded(int status);

}  // namespace game
