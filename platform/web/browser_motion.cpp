/*
 * Evaluates the media query afresh at each call, keeping no result.
 */
#include "platform/web/browser_motion.h"

#include <emscripten/emscripten.h>

namespace web {

namespace {

// Where the browser has no matchMedia, the answer is 0.
EM_JS(int, web_prefers_less_motion, (), {
  return typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});

}  // namespace

bool browserPrefersLessMotion() { return web_prefers_less_motion() != 0; }

}  // namespace web
