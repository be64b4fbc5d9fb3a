#include "platform/web/browser_loop.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <utility>

namespace web {

// The frames run so far and the game time, for the page (see runBrowserLoop).
EM_JS(void, web_publish_clock, (double frames, double time), {
  const clock = Module['gameClock'] || (Module['gameClock'] = {});
  clock['frames'] = frames;
  clock['time'] = time;
});

// Gives the browser back its thread until the next animation frame (none come while
// the page is hidden). Asyncify keeps the program's stack as it is meanwhile, so the
// caller's objects stay where they are.
EM_ASYNC_JS(void, web_wait_for_frame, (), { await new Promise((ready) => requestAnimationFrame(ready)); });

namespace {

std::function<double()>& frameFunction() {
  static std::function<double()> frame;
  return frame;
}
bool inFrame = false;
double framesRun = 0;

// SDL sleeps through Asyncify on its own where it can (presenting, delays), from calls
// that this build does not instrument: it must leave the sleeping to the frame loop. The
// hint is read when SDL starts, before any code of the game runs, hence at load time.
const bool sdlLeavesSleeping = [] { return SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0") == SDL_TRUE; }();

void runFrame() {
  auto& frame = frameFunction();
  if (!frame || inFrame) return;  // a handler reached from inside a frame waits for the next one
  inFrame = true;
  const double time = frame();
  inFrame = false;
  web_publish_clock(++framesRun, time);
}

}  // namespace

void runBrowserLoop(std::function<double()> frame) {
  frameFunction() = std::move(frame);
  (void)sdlLeavesSleeping;
  for (;;) {
    web_wait_for_frame();
    runFrame();
  }
}

}  // namespace web

// Called by the page (page.js), right after SDL has queued a release.
extern "C" EMSCRIPTEN_KEEPALIVE void little_sorters_release_frame() { web::runFrame(); }

// Called by the page when the canvas's WebGL context is restored after a loss: the
// game's event loop sees it as a device reset.
extern "C" EMSCRIPTEN_KEEPALIVE void little_sorters_graphics_restored() {
  SDL_Event reset{};
  reset.type = SDL_RENDER_DEVICE_RESET;
  SDL_PushEvent(&reset);
}
