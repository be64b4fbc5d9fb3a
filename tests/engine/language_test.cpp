// Which language the grown-ups' texts are shown in: the stored choice, else the system's
// preferred languages, else English.
#include "engine/language.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(Language, LocaleNamesAreReducedToLanguageAndRegion) {
  const struct {
    const char* locale;
    const char* code;
  } cases[] = {
      {"de_DE.UTF-8", "de_DE"},
      {"pt-BR", "pt_BR"},
      {"fr", "fr"},
      {"EN_us", "en_US"},
      {"sr@latin", "sr"},
      {"zh-Hant-TW", "zh"},
      {"C", ""},
      {"POSIX", ""},
      {"C.UTF-8", ""},
      {"", ""},
      {"x", ""},
      {"de_DE@euro", "de_DE"},
      {"12_34", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::normaliseLocale(c.locale), c.code) << c.locale;
}

TEST(Language, TheStoredChoiceThenTheSystemsFirstAvailableLanguageThenEnglish) {
  const std::vector<std::string> available{"en", "de", "fr", "pt", "pt_BR"};
  const struct {
    const char* stored;
    std::vector<std::string> system;
    const char* picked;
  } cases[] = {
      {"", {"de_DE.UTF-8"}, "de"},  // by the language alone
      {"", {"pt_BR"}, "pt_BR"},     // exactly, before the language alone
      {"", {"pt_PT"}, "pt"},
      {"", {"ja_JP", "fr_CA", "de"}, "fr"},  // the first one there is, in the system's order
      {"", {"ja_JP", "C"}, "en"},            // none there: English
      {"", {}, "en"},
      {"de", {"fr_FR"}, "de"},     // the player's choice wins
      {"xx", {"fr_FR"}, "fr"},     // a stored language the game no longer has
      {"de_DE", {"fr_FR"}, "fr"},  // stored values are taken as they are
  };
  for (const auto& c : cases) EXPECT_EQ(engine::pickLanguage(c.stored, c.system, available), c.picked) << c.stored;
}

TEST(Language, TheEnvironmentIsReadAsGettextReadsIt) {
  using V = std::vector<std::string>;
  EXPECT_EQ(engine::environmentLocales("de:fr::en", "ru_RU.UTF-8", "it_IT", "es_ES"),
            (V{"de", "fr", "en", "ru_RU.UTF-8"}));
  EXPECT_EQ(engine::environmentLocales("", "", "it_IT", "es_ES"), (V{"it_IT"}));
  EXPECT_EQ(engine::environmentLocales("", "", "", "es_ES.UTF-8"), (V{"es_ES.UTF-8"}));
  EXPECT_EQ(engine::environmentLocales("", "", "", ""), V{});
}

TEST(Language, TheContentsLanguagesAreEnglishAndItsTranslationFiles) {
  const auto dir = std::filesystem::temp_directory_path() / ("little_sorters_languages_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "translations");
  for (const char* f : {"ru.po", "de.po", "README"}) std::ofstream(dir / "translations" / f) << "";
  EXPECT_EQ(engine::contentLanguages(dir.string()), (std::vector<std::string>{"en", "de", "ru"}));
  std::filesystem::remove_all(dir);
  EXPECT_EQ(engine::contentLanguages(dir.string()), (std::vector<std::string>{"en"}));
}

}  // namespace
