/*
 * Chooses a language from a stored choice, the system's locale names and the languages available.
 * normaliseLocale gives names such as de-de and DE_de.UTF-8 one spelling, so that pickLanguage can
 * compare by plain equality. environmentLocales and contentLanguages build lists of the kind it
 * takes.
 */
#include "engine/language.h"

#include <algorithm>
#include <filesystem>

namespace engine {

std::string normaliseLocale(std::string_view locale) {
  const std::size_t end = locale.find_first_of(".@");
  locale = locale.substr(0, end);
  if (locale.empty() || locale == "C" || locale == "POSIX") return {};
  const std::size_t split = locale.find_first_of("_-");
  std::string language(locale.substr(0, split));
  if (language.size() < 2 || language.size() > 3) return {};
  for (char& c : language) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return {};
  }
  if (split == std::string_view::npos) return language;
  std::string region(locale.substr(split + 1));
  if (region.size() != 2) return language;  // a script or variant tag: the language alone
  for (char& c : region) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return language;
  }
  return language + "_" + region;
}

std::string pickLanguage(std::string_view stored, const std::vector<std::string>& systemLocales,
                         const std::vector<std::string>& available) {
  const auto has = [&](std::string_view code) {
    return !code.empty() && std::find(available.begin(), available.end(), code) != available.end();
  };
  // The stored code is compared as it stands, not normalised: "de-DE" does not match "de_DE".
  if (has(stored)) return std::string(stored);
  for (const std::string& locale : systemLocales) {
    std::string code = normaliseLocale(locale);
    if (has(code)) return code;
    // Tried before the next locale: with pt_BR, de preferred and de, pt available, the result is
    // pt.
    std::string alone = code.substr(0, code.find('_'));
    if (has(alone)) return alone;
  }
  return kFallbackLanguage;
}

std::vector<std::string> environmentLocales(std::string_view language, std::string_view lcAll,
                                            std::string_view lcMessages, std::string_view lang) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  // Empty entries are dropped: "de::en" gives de and en.
  while (pos < language.size()) {
    const std::size_t colon = std::min(language.find(':', pos), language.size());
    if (colon > pos) out.emplace_back(language.substr(pos, colon - pos));
    pos = colon + 1;
  }
  for (std::string_view v : {lcAll, lcMessages, lang}) {
    if (v.empty()) continue;
    out.emplace_back(v);
    break;
  }
  return out;
}

std::vector<std::string> contentLanguages(const std::string& contentDir) {
  std::vector<std::string> out{kFallbackLanguage};
  std::error_code error;
  std::vector<std::string> found;
  // With the error code, a folder that cannot be opened gives no entries, leaving English alone.
  for (const auto& item : std::filesystem::directory_iterator(contentDir + "/translations", error)) {
    if (item.path().extension() == ".po") found.push_back(item.path().stem().string());
  }
  // Directory order is unspecified; sorting makes the list repeatable.
  std::sort(found.begin(), found.end());
  out.insert(out.end(), found.begin(), found.end());
  return out;
}

}  // namespace engine
