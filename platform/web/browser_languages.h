// The languages the browser's user prefers, most preferred first (navigator.languages):
// "de-DE", "en", ...
#pragma once

#include <string>
#include <vector>

namespace web {

[[nodiscard]] std::vector<std::string> browserLanguages();

}  // namespace web
