/*
 * Asks SDL for three things and turns its answers into plain values; the two requests that can
 * fail log SDL's own error text as a warning and leave the caller to go on without a result.
 */
#include "platform/sdl/desktop_services.h"

#include <SDL.h>

#include <cstring>

namespace desktop {

bool SdlLinks::open(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  diag_.warn(std::string("links: cannot open the address: ") + SDL_GetError());
  return false;
}

game::DeviceKind systemDeviceKind() noexcept {
  // Matching is exact, so the strings must be spelled as SDL 2 reports them, "Mac OS X" included.
  const char* name = SDL_GetPlatform();
  if (std::strcmp(name, "Android") == 0) return game::DeviceKind::Android;
  if (std::strcmp(name, "iOS") == 0) return game::DeviceKind::Ios;
  if (std::strcmp(name, "Mac OS X") == 0) return game::DeviceKind::Macos;
  if (std::strcmp(name, "Windows") == 0) return game::DeviceKind::Windows;
  if (std::strcmp(name, "Linux") == 0) return game::DeviceKind::Linux;
  return game::DeviceKind::Other;  // in a browser the page tells the kind (--device)
}

std::optional<std::string> defaultPreferencesFile(engine::Diagnostics& diag) {
  char* folder = SDL_GetPrefPath("LittleSorters", "little-sorters");
  if (!folder) {
    diag.warn(std::string("preferences: no folder to keep them in (") + SDL_GetError() +
              "); the sound choice is not remembered");
    return std::nullopt;
  }
  // SDL's folder path already ends in a separator, so the file name is simply appended.
  std::string path = std::string(folder) + "preferences.json";
  // SDL allocated the string, so SDL_free releases it, once `path` holds a copy.
  SDL_free(folder);
  return path;
}

}  // namespace desktop
