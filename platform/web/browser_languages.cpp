/*
 * Fetches the browser's language list through JavaScript as one comma-joined string and splits it
 * into a vector in the same order.
 */
#include "platform/web/browser_languages.h"

#include <emscripten/emscripten.h>

namespace web {

namespace {

// The list joined by commas into `out`.
EM_JS(void, web_languages, (char* out, int bytes), {
  const list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
  stringToUTF8(list.join(","), out, bytes);
});

}  // namespace

std::vector<std::string> browserLanguages() {
  char joined[512] = {};
  web_languages(joined, static_cast<int>(sizeof joined));
  std::vector<std::string> out;
  std::string item;
  for (const char* c = joined;; ++c) {
    // The closing zero ends an item as a comma does; empty items are dropped, so "de,,en" gives
    // two.
    if (*c == ',' || *c == '\0') {
      if (!item.empty()) out.push_back(item);
      item.clear();
      if (*c == '\0') break;
    } else {
      item += *c;
    }
  }
  return out;
}

}  // namespace web
