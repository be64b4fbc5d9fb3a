// The languages the player's desktop prefers, most preferred first, as SDL reads them
// (on Linux LANGUAGE, LC_ALL, LC_MESSAGES, LANG). The browser build asks the browser
// itself (platform/web/browser_languages.h): its SDL has no locale support.
#pragma once

#include <string>
#include <vector>

namespace desktop {

// "de_DE", "pt", ... as SDL reports them; empty when the system says nothing.
[[nodiscard]] std::vector<std::string> systemLocales();

}  // namespace desktop
