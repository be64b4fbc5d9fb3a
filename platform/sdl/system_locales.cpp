/*
 * Copies SDL's locale list into strings and frees it; a null list gives an empty result.
 */
#include "platform/sdl/system_locales.h"

#include <SDL.h>

namespace desktop {

std::vector<std::string> systemLocales() {
  std::vector<std::string> out;
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return out;
  // The list ends at an entry whose language is null.
  for (const SDL_Locale* l = locales; l->language; ++l) {
    std::string code = l->language;
    if (l->country) code += std::string("_") + l->country;
    out.push_back(std::move(code));
  }
  SDL_free(locales);
  return out;
}

}  // namespace desktop
