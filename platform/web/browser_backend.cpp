#include "platform/web/browser_backend.h"

#include <cstdio>

#include "platform/web/browser_languages.h"
#include "platform/web/browser_loop.h"
#include "platform/web/browser_motion.h"
#include "platform/web/browser_pages.h"
#include "platform/web/browser_preferences.h"
#include "platform/web/browser_scene_notice.h"

namespace web {

namespace {

// The game draws flat sprites in order: the canvas's WebGL context needs no depth buffer
// (SDL asks for one by default), which the browser would make and clear with each frame.
// Set before the window is made, when SDL chooses its GL configuration.
void withoutDepthBuffer() { SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0); }

}  // namespace

desktop::SdlStyle browserStyle() {
  desktop::SdlStyle style;
  // SDL's renderer draws with WebGL there: a window made for it from the start is not
  // made a second time with the renderer (each time resizing the canvas, which costs the
  // browser a new drawing buffer).
  style.window = {SDL_WINDOW_OPENGL, withoutDepthBuffer};
  // Deleting the old WebGL context also removes every input handler on its canvas, and
  // SDL puts them back only when it opens a window.
  style.remake = desktop::Window::Remake::RendererAndWindow;
  style.pages = browserPages;
  style.checkDisplay = false;  // the page's canvas is always there
  style.windowIcon = false;    // the page has its own
  style.checkPageFiles = false;  // the page fetches and decodes the pages
  // No threads: the content is read after the graphics are made, while the browser's
  // graphics process prepares the drawing and the page decodes the first atlas page.
  style.contentOnThread = false;
  // The package's content was checked when it was packed (scripts/build-web.sh): each
  // scene is parsed when the game first enters it, not all of them before the first frame.
  style.parsing = engine::SceneParsing::WhenUsed;
  // The sound opens with the second frame: its recipe is read then, not in the start.
  style.soundsWithContent = false;
  return style;
}

BrowserBackend::BrowserBackend(desktop::Window& window, desktop::Graphics& graphics, engine::PreferenceStore& prefs,
                               engine::Diagnostics& diag, desktop::RecipeSource sounds, desktop::StartClock& clock,
                               bool startTimes, StoredChoiceChanged storedChoiceChanged)
    : SdlBackend(window, graphics, prefs, diag, std::move(sounds), clock, startTimes, stdout),
      storedChoiceChanged_(std::move(storedChoiceChanged)) {}

std::vector<std::string> BrowserBackend::preferredLanguages() { return browserLanguages(); }

bool BrowserBackend::prefersLessMotion() { return browserPrefersLessMotion(); }

void BrowserBackend::sceneEntered(const std::string& name) { web::sceneEntered(name); }

game::AdService* BrowserBackend::adNetwork(const std::string& client, bool testMode) {
  if (!ads_)
    ads_ = std::make_unique<BrowserAds>(client, testMode, !audio().paused(), [this](bool on) { setAdBreak(on); });
  return ads_.get();
}

void BrowserBackend::step(double dt) {
  SdlBackend::step(dt);
  if (ads_) ads_->soundIs(!audio().paused());
}

void BrowserBackend::firstFramePresented() {
  firstFrameDrawn();
  if (startTimes()) platform::printError(clock().json());  // the page goes on
}

void BrowserBackend::laterFramePresented() {
  // The page shows a frame only once the frame's task ends, and making the audio context
  // takes tens of milliseconds: it is made with the second frame instead.
  openSound();
}

void BrowserBackend::stopped() {
  stopGame();  // the browser loop never ends on its own; the page shows that the game stopped
}

bool BrowserBackend::handleOwnEvent(const SDL_Event& event) {
  if (event.type != preferencesChangedEvent()) return false;
  if (storedChoiceChanged_) storedChoiceChanged_(world());
  wake();
  return true;
}

void BrowserBackend::runLoop() {
  beginLoop();
  runBrowserLoop([this] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    const Uint64 now = SDL_GetPerformanceCounter();
    if (!away() && firstPageIn()) {
      step(static_cast<double>(now - lastFrame_) / static_cast<double>(SDL_GetPerformanceFrequency()));
      present();
    }
    lastFrame_ = now;  // time away does not count
    return world().time();
  });
}

}  // namespace web
