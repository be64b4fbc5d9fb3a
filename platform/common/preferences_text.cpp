#include "platform/common/preferences_text.h"

#include <cstddef>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at text[i] (no overlong form, no
// surrogate, nothing past U+10FFFF), or 0 when there is none.
std::size_t utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > text.size() || byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return n;
}

// `text` with every byte that is not part of well-formed UTF-8 replaced by U+FFFD; false
// when there was none.
bool replaceBadBytes(std::string_view text, std::string& out) {
  bool replaced = false;
  out.clear();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8Length(text, i);
    if (n == 0) {
      out += kReplacement;
      replaced = true;
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return replaced;
}

// "a", "a and b", "a, b and 3 more".
std::string listed(const std::vector<std::string>& keys) {
  std::string out;
  const std::size_t shown = keys.size() > 3 ? 2 : keys.size();
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) out += i + 1 == shown && shown == keys.size() ? " and " : ", ";
    out += keys[i];
  }
  if (shown < keys.size()) out += " and " + std::to_string(keys.size() - shown) + " more";
  return out;
}

std::string quoted(const std::string& key) {
  return nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

ParsedPreferences parsePreferences(std::string_view text) {
  ParsedPreferences parsed;
  nlohmann::json j;
  bool badBytes = false;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // also numbers too large for a double
    // Bytes that are not UTF-8 make the whole text fail; with them marked, the values
    // they are not in can still be read.
    std::string marked;
    badBytes = replaceBadBytes(text, marked);
    if (!badBytes || !nlohmann::json::accept(marked)) {
      parsed.problem = std::string("not JSON (") + e.what() + ")";
      return parsed;
    }
    j = nlohmann::json::parse(marked);
  }
  if (!j.is_object()) {
    parsed.problem = "not a JSON object";
    return parsed;
  }
  std::vector<std::string> notText, notUtf8;
  for (const auto& [key, value] : j.items()) {
    const bool marked =
        badBytes &&
        (key.find(kReplacement) != std::string::npos ||
         (value.is_string() && value.get_ref<const std::string&>().find(kReplacement) != std::string::npos));
    if (marked) {
      notUtf8.push_back(quoted(key));
    } else if (!value.is_string()) {
      notText.push_back(quoted(key));
    } else {
      parsed.values[key] = value.get<std::string>();
    }
  }
  if (!notText.empty()) parsed.problem = listed(notText) + (notText.size() == 1 ? " is" : " are") + " not a text";
  if (!notUtf8.empty())
    parsed.problem +=
        (parsed.problem.empty() ? "" : "; ") + listed(notUtf8) + (notUtf8.size() == 1 ? " is" : " are") + " not UTF-8";
  return parsed;
}

std::string formatPreferences(const PreferenceValues& values) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : values) j[k] = v;
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";  // non-UTF-8 bytes become U+FFFD
}

}  // namespace platform
