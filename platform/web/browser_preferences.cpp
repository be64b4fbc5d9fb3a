#include "platform/web/browser_preferences.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <utility>

namespace {

// The stored value as a malloc'd UTF-8 string, or null when there is none or storage
// cannot be read.
EM_JS(char*, web_storage_get, (const char* key), {
  try {
    var value = window.localStorage.getItem(UTF8ToString(key));
    if (value === null) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
  } catch (e) {
    return 0;
  }
});

// 1 when the value is stored, 0 when the browser refused.
EM_JS(int, web_storage_set, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

}  // namespace

namespace web {

BrowserPreferences::BrowserPreferences(engine::Diagnostics& diag, std::string prefix)
    : diag_(diag), prefix_(std::move(prefix)) {}

std::string BrowserPreferences::get(std::string_view key) const {
  if (auto it = memory_.find(key); it != memory_.end()) return it->second;
  const std::string stored = prefix_ + std::string(key);
  char* value = web_storage_get(stored.c_str());
  if (!value) return {};
  std::string out(value);
  std::free(value);
  return out;
}

void BrowserPreferences::set(std::string_view key, std::string_view value) {
  const std::string stored = prefix_ + std::string(key);
  const std::string text(value);
  if (web_storage_set(stored.c_str(), text.c_str())) {
    memory_.erase(std::string(key));
    return;
  }
  memory_.insert_or_assign(std::string(key), text);
  if (!warned_) {
    warned_ = true;
    diag_.warn("preferences: the browser keeps no storage for this page; choices last until it is closed");
  }
}

Uint32 preferencesChangedEvent() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

}  // namespace web

// Called by the page when another tab changed the page's storage.
extern "C" EMSCRIPTEN_KEEPALIVE void little_sorters_preferences_changed() {
  SDL_Event changed{};
  changed.type = web::preferencesChangedEvent();
  SDL_PushEvent(&changed);
}
