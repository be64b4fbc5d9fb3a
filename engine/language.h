// The language of the grown-ups' texts (the information screen, the break card). The
// atlas holds those texts once per language; the world says which one to draw. The
// player's choice is kept as the preference "Language"; without one the system's
// preferred languages decide, and English when none of them is there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr const char* kLanguageKey = "Language";
inline constexpr const char* kFallbackLanguage = "en";

// "de_DE.UTF-8", "pt-BR", "sr@latin", "EN" -> "de_DE", "pt_BR", "sr", "en": the language
// in lower case, the region in upper case, without the encoding or a modifier. Empty for
// the "C" and "POSIX" locales and for anything that is not a locale name.
[[nodiscard]] std::string normaliseLocale(std::string_view locale);

// The language to show: `stored` when it is one of `available`; else the first of the
// system's locales (most preferred first) that is available, exactly ("pt_BR") or by its
// language alone ("pt"); else English.
[[nodiscard]] std::string pickLanguage(std::string_view stored, const std::vector<std::string>& systemLocales,
                                       const std::vector<std::string>& available);

// The locales a POSIX system prefers, from the values of LANGUAGE (a list separated by
// ':'), LC_ALL, LC_MESSAGES and LANG, as gettext reads them: LANGUAGE first, then the
// first of the others that is set.
[[nodiscard]] std::vector<std::string> environmentLocales(std::string_view language, std::string_view lcAll,
                                                          std::string_view lcMessages, std::string_view lang);

// The languages the content has texts for: English and every translations/LANG.po.
[[nodiscard]] std::vector<std::string> contentLanguages(const std::string& contentDir);

}  // namespace engine
