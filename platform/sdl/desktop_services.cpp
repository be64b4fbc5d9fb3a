#include "platform/sdl/desktop_services.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/sdl/data_folders.h"

namespace desktop {

namespace {

// Whether SDL keeps the per-user folder by the XDG rules on this system: every system
// but those with folders of their own.
bool followsXdgRules(const char* platform) {
  for (const char* own : {"Windows", "Mac OS X", "iOS", "tvOS", "Android", "Emscripten", "WinRT", "OS/2", "Haiku"})
    if (std::strcmp(platform, own) == 0) return false;
  return true;
}

}  // namespace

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
  // Where SDL follows the XDG rules it takes an empty XDG_DATA_HOME for the root folder
  // and a relative one as relative to the working folder: the folder is chosen here.
  if (followsXdgRules(SDL_GetPlatform())) {
    const std::optional<std::string> folder = xdgDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!folder) {
      diag.warn("preferences: neither XDG_DATA_HOME nor HOME is an absolute path; the sound choice is not remembered");
      return std::nullopt;
    }
    if (const std::string why = makeFolders(*folder); !why.empty()) {
      diag.warn("preferences: " + why + "; the sound choice is not remembered");
      return std::nullopt;
    }
    return *folder + "preferences.json";
  }
  char* folder = SDL_GetPrefPath("LittleSorters", "little-sorters");
  if (!folder) {
    diag.warn(std::string("preferences: no folder to keep them in (") + SDL_GetError() +
              "); the sound choice is not remembered");
    return std::nullopt;
  }
  std::string path = std::string(folder) + "preferences.json";
  SDL_free(folder);
  return path;
}

}  // namespace desktop
