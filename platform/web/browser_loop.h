// The frame loop in the browser, which owns the loop: the page asks for a frame on
// every animation frame, and once more, at once, from its handlers of a released finger
// or mouse button. That second frame lets the game react to a click inside the user's
// gesture, the only place where browsers let a page open a window or start sound.
//
// A lost WebGL context that the browser restores reaches the program as SDL's own
// SDL_RENDER_DEVICE_RESET event: everything that lived on the graphics card (the SDL
// renderer, the atlas texture) must then be made again, as after a device reset on the
// desktop.
#pragma once

#include <functional>

namespace web {

// Hands `frame` to the browser: it runs once per animation frame from now on, and
// whenever the page reports a release (see releaseFrame in page.js). The browser's loop
// never sleeps while the page shows (the browser itself stops animation frames for a
// hidden page, when game time stands still too), so every timed routine comes in the
// first animation frame after its wait; a loop that does sleep asks engine/wake.h when
// to step again. Never returns: the
// call ends the caller without unwinding its stack (emscripten's main loop), so objects
// on it live as long as the page.
//
// `frame` returns the game time after it. After each frame the page can read
// Module.gameClock = {frames, time}: the frames run so far (game time stands still in
// those run while the page is hidden) and the game time, so that the browser tests wait
// for the game itself rather than for the wall clock.
[[noreturn]] void runBrowserLoop(std::function<double()> frame);

// Tells the page that the game's first frame has been drawn (Module.onFirstFrame): the
// page shows the canvas with it. Until then the canvas stays hidden, so that the browser
// does not put the empty drawing buffer on the screen (for software compositing, a read
// back of the whole canvas) while the game starts.
void firstFrameDrawn();

// Ends the game for good: the page's Module.onAbort shows the player that it stopped and
// asks for a reload. For a failure at the start as for one inside the loop (whose reason
// has been printed before).
[[noreturn]] void stopGame();

}  // namespace web
