/*
 * Judges from two strings alone, without calling SDL, whether the chosen video driver shows a
 * window. A driver that draws nowhere passes only if its name is found in the list asked for;
 * names compare without regard to case.
 */
#include "platform/sdl/display_check.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace desktop {

namespace {

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast matters: std::tolower is undefined for a negative char.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool listed(std::string_view list, std::string_view name) {
  // For "x11,dummy" and the name "dummy", the first pass compares "x11" and drops four characters;
  // the second finds no comma, so substr takes all that is left and it matches.
  while (!list.empty()) {
    const auto comma = list.find(',');
    if (sameName(list.substr(0, comma), name)) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

std::optional<std::string> missingDisplay(const char* chosen, const char* asked) {
  constexpr const char* kHow =
      "start it in a desktop session or under xvfb-run, or ask for drawing without one with "
      "SDL_VIDEODRIVER=offscreen";
  if (!chosen) return std::string("no display: SDL has no video driver; ") + kHow;
  if (!sameName(chosen, "offscreen") && !sameName(chosen, "dummy")) return std::nullopt;
  if (asked && listed(asked, chosen)) return std::nullopt;
  return std::string("no display to show the window on (SDL could open none and would draw with its \"") + chosen +
         "\" driver, unseen); " + kHow;
}

}  // namespace desktop
