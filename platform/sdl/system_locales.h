// The languages the player's system prefers, most preferred first: the desktop's
// settings (on Linux LANGUAGE, LC_ALL, LC_MESSAGES, LANG), the browser's languages.
#pragma once

#include <string>
#include <vector>

namespace desktop {

// "de_DE", "pt", ... as SDL reports them; empty when the system says nothing.
[[nodiscard]] std::vector<std::string> systemLocales();

}  // namespace desktop
