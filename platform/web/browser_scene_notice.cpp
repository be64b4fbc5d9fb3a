/*
 * Passes the scene name to JavaScript as a pointer to a C string, decoded there before the page's
 * optional callback runs.
 */
#include "platform/web/browser_scene_notice.h"

#include <emscripten/emscripten.h>

namespace web {

namespace {

EM_JS(void, web_scene_entered, (const char* name), {
  if (Module['onSceneEntered']) Module['onSceneEntered'](UTF8ToString(name));
});

}  // namespace

void sceneEntered(const std::string& name) { web_scene_entered(name.c_str()); }

}  // namespace web
