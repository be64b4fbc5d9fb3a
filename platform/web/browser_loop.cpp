#include "platform/web/browser_loop.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <utility>

namespace web {

// The frames run so far and the game time, for the page (see runBrowserLoop).
EM_JS(void, web_publish_clock, (double frames, double time), {
  const clock = Module['gameClock'] || (Module['gameClock'] = {});
  clock['frames'] = frames;
  clock['time'] = time;
});

EM_JS(void, web_first_frame_drawn, (), {
  if (Module['onFirstFrame']) Module['onFirstFrame']();
});

namespace {

std::function<double()>& frameFunction() {
  static std::function<double()> frame;
  return frame;
}
bool inFrame = false;
double framesRun = 0;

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
  // The browser calls runFrame on every animation frame from now on (0: at the display's
  // pace). The last argument makes the call leave the caller through a JavaScript
  // exception that the runtime catches: no code after it runs, no destructor, and the
  // stack is not unwound (its pointer stays where it is), so the caller's objects keep
  // their place for as long as the page lives.
  emscripten_set_main_loop(runFrame, 0, 1);
  __builtin_unreachable();
}

void firstFrameDrawn() { web_first_frame_drawn(); }

void stopGame() { std::abort(); }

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
