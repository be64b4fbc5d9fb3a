// The settings file: a rejected file gives one message naming the file; an accepted one
// holds only store pages that pass the link checks and a seven-digit game id, and reads
// back the same when written out again. The link check itself never lets through an
// address a shell, a URL parser or an intent parser could read differently. Inputs are
// changed as JSON trees with the keys and values of the real file and of hostile
// addresses, and often byte by byte, since the address check reads every byte.
#include <nlohmann/json.hpp>

#include "game_settings/settings.h"
#include "fuzz_support.h"
#include "json_mutator.h"

namespace {

fuzz::Stats stats("settings");

const fuzz::JsonVocabulary& words() {
  static const fuzz::JsonVocabulary w = [] {
    fuzz::JsonVocabulary v;
    v.learnFolder(fuzz::sourcePath("tests/fuzz/seeds/settings"));
    v.learnDocument(fuzz::readText(fuzz::sourcePath("content/settings.json")));
    // Mostly addresses that pass, in many shapes, so a change of a byte or two lands on
    // the edge of the rule; and some that must not pass.
    for (const char* url :
         {"https://example.org/", "https://play.google.com/store/apps/details?id=com.example.game",
          "https://shop.example.co.uk/a/b/c?x=1&y=2#top", "https://EXAMPLE.org/Path", "https://a.b.c.d.example/",
          "https://example.org/~user/%7Ename", "https://xn--bcher-kva.example/", "https://example.org/?q=a+b",
          "https://example.org/#frag", "https://example.org/path/to/app.html", "https://-lead.example/",
          "https://a@b.example/", "https://host.example:8443/x", "https://127.0.0.1/", "https://%0a.example/",
          "http://example.org/", "javascript:alert(1)", "https:///path"})
      v.addValue("", "store_url", url);
    for (const nlohmann::json& id : {nlohmann::json("1234567"), nlohmann::json("0000001"), nlohmann::json("9999999"),
                                     nlohmann::json("12345678"), nlohmann::json(1234567)})
      v.addValue("", "ads_game_id", id);
    return v;
  }();
  return w;
}

// The link check's promise, checked on its own terms.
void checkAddressRule(std::string_view url) {
  if (engine::refuseAddress(url)) return;
  fuzz::require(url.rfind("https://", 0) == 0, "an accepted address does not start with https://", url);
  for (unsigned char c : url) {
    fuzz::require(c > 0x20 && c < 0x7f, "an accepted address holds a space, control or non-ASCII byte", url);
    fuzz::require(std::string_view("\"'`\\<>|;${}^").find(static_cast<char>(c)) == std::string_view::npos,
                  "an accepted address holds a shell or quoting character", url);
  }
  fuzz::require(url.find('@') == std::string_view::npos, "an accepted address holds an @", url);
  const std::string_view rest = url.substr(8);
  const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  fuzz::require(!host.empty() && host.find_first_of(":[]%") == std::string_view::npos && host.front() != '-' &&
                    host.find(".-") == std::string_view::npos && host.find("..") == std::string_view::npos,
                "an accepted address has no plain host name", url);
  for (std::size_t i = url.find('%'); i != std::string_view::npos; i = url.find('%', i + 1)) {
    const std::string_view escape = url.substr(i + 1, 2);
    fuzz::require(escape.size() == 2 && escape[0] != '0' && escape[0] != '1' && escape != "7f" && escape != "7F",
                  "an accepted address holds a percent-encoded control character", url);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ++stats.runs;
  checkAddressRule(text);
  auto parsed = game::parseSettings(text, "content/settings.json");
  if (auto* e = std::get_if<game::SettingsError>(&parsed)) {
    ++stats.rejected;
    fuzz::require(fuzz::namesFile(e->message, "content/settings.json"), "a rejection does not name the file",
                  e->message);
    return 0;
  }
  game::Settings s = std::get<game::Settings>(parsed);
  nlohmann::json pages = nlohmann::json::object();
  for (std::size_t k = 0; k < game::kDeviceKinds; ++k) {
    s.device = static_cast<game::DeviceKind>(k);
    if (s.storeUrl().empty()) continue;
    fuzz::require(!engine::refuseAddress(s.storeUrl(), s.storeRules), "an accepted store address fails the link check",
                  s.storeUrl());
    fuzz::require(!game::refuseLink(s.storeUrl(), s), "the accepted store page cannot be opened", s.storeUrl());
    pages[std::string(game::deviceKindName(s.device))] = s.storeUrl();
  }
  fuzz::require(game::validGameId(s.adsGameId), "an accepted game id is not seven digits", s.adsGameId);
  const std::string again = nlohmann::json{{"store_urls", pages},
                                           {"store_url_allow_ip_and_port", s.storeRules.allowIpAndPort},
                                           {"ads_game_id", s.adsGameId}}
                                .dump();
  auto reread = game::parseSettings(again, "again.json");
  fuzz::require(std::holds_alternative<game::Settings>(reread), "accepted settings written out are rejected", again);
  const auto& r = std::get<game::Settings>(reread);
  fuzz::require(r.storePages == s.storePages && r.adsGameId == s.adsGameId, "accepted settings do not read back the same",
                again);
  return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
  const auto accepts = [](std::string_view text) {
    return std::holds_alternative<game::Settings>(game::parseSettings(text, "content/settings.json"));
  };
  return fuzz::mutateJson(data, size, maxSize, seed, words(), 6, accepts);
}
