#include "platform/web/browser_ads.h"

#include <emscripten/emscripten.h>

namespace web {

namespace {

BrowserAds* currentAds = nullptr;

// The page's side (browser_ads.js, Module.gameAds). Where it is missing, every break
// ends at once, after the frame that asked for it.
EM_JS(void, web_ads_start, (const char* client, int test, int sound), {
  if (Module['gameAds']) Module['gameAds']['start'](UTF8ToString(client), !!test, !!sound);
});
EM_JS(void, web_ads_break, (const char* name), {
  if (Module['gameAds']) {
    Module['gameAds']['requestBreak'](UTF8ToString(name));
  } else {
    setTimeout(
        function() { Module['_little_sorters_ad_break_ends'](); }, 0);
  }
});
EM_JS(void, web_ads_sound, (int on), {
  if (Module['gameAds']) Module['gameAds']['sound'](!!on);
});

}  // namespace

BrowserAds::BrowserAds(const std::string& client, bool testMode, bool soundOn, Pause pause)
    : pause_(std::move(pause)), soundOn_(soundOn) {
  currentAds = this;
  web_ads_start(client.c_str(), testMode ? 1 : 0, soundOn ? 1 : 0);
}

BrowserAds::~BrowserAds() {
  if (currentAds == this) currentAds = nullptr;
}

BrowserAds* BrowserAds::current() noexcept { return currentAds; }

bool BrowserAds::isReady(const std::string& placement) { return !placement.empty() && !breakOpen_; }

std::optional<game::AdContent> BrowserAds::placementContent(const std::string& placement) {
  if (!isReady(placement)) return std::nullopt;
  return game::AdContent{game::AdContent::Kind::ShowAd, placement};
}

void BrowserAds::show(const game::AdContent& content) {
  if (content.kind != game::AdContent::Kind::ShowAd || breakOpen_) return;
  breakOpen_ = true;
  web_ads_break(content.placement.c_str());
}

void BrowserAds::soundIs(bool on) {
  if (on == soundOn_) return;
  soundOn_ = on;
  web_ads_sound(on ? 1 : 0);
}

void BrowserAds::adStarts() {
  if (paused_) return;
  paused_ = true;
  pause_(true);
}

void BrowserAds::breakEnds() {
  breakOpen_ = false;
  if (!paused_) return;
  paused_ = false;
  pause_(false);
}

}  // namespace web

// Called by the page (ads.js) in the network's beforeAd: the game pauses in this call.
extern "C" EMSCRIPTEN_KEEPALIVE void little_sorters_ad_starts() {
  if (auto* ads = web::BrowserAds::current()) ads->adStarts();
}

// Called by the page when the break is over, however it ended.
extern "C" EMSCRIPTEN_KEEPALIVE void little_sorters_ad_break_ends() {
  if (auto* ads = web::BrowserAds::current()) ads->breakEnds();
}
