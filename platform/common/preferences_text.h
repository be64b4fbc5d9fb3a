// The text of the preferences file: one JSON object whose values are texts. Reading keeps
// every good value of a damaged file and says what was dropped, so that one bad value
// never costs the others.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform {

using PreferenceValues = std::map<std::string, std::string, std::less<>>;

// What reading a preferences text found.
struct ParsedPreferences {
  PreferenceValues values;  // every key whose value is a text of valid UTF-8
  std::string problem;      // what was wrong with the rest ("" when nothing was)
};

// Reads the file format. A text that is not JSON only because of bytes that are not
// UTF-8 still gives the values those bytes are not in.
[[nodiscard]] ParsedPreferences parsePreferences(std::string_view text);

// The file's text for `values` (bytes that are not UTF-8 become U+FFFD).
[[nodiscard]] std::string formatPreferences(const PreferenceValues& values);

}  // namespace platform
