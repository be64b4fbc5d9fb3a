#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cmath>

#include "engine/wake.h"
#include "platform/sdl/break_card.h"
#include "platform/sdl/frame_interval.h"
#include "platform/sdl/input.h"
#include "platform/sdl/keyboard.h"
#include "platform/sdl/png_io.h"
#include "platform/sdl/system_locales.h"

namespace desktop {

namespace {

constexpr double kFramePace = 1.0 / 60;       // frame pace when presenting does not wait for the display
constexpr double kShortestFrame = 1.0 / 125;  // never faster than this, whatever the display
constexpr double kSoundMaking = 0.002;        // time a frame spends making clips ahead of their first play

}  // namespace

SdlBackend::SdlBackend(Window& window, Graphics& graphics, engine::PreferenceStore& prefs, engine::Diagnostics& diag,
                       RecipeSource sounds, StartClock& clock, bool startTimes, std::FILE* logTo)
    : window_(window),
      graphics_(graphics),
      prefs_(prefs),
      clock_(clock),
      startTimes_(startTimes),
      audio_(std::move(sounds), diag),
      links_(diag),
      log_(logTo),
      pointer_(world_),
      cover_(ads_),
      router_(pointer_, &cover_) {}

std::vector<std::string> SdlBackend::preferredLanguages() { return systemLocales(); }

void SdlBackend::attach(engine::World& world, platform::StandinAds& ads) {
  world_ = &world;
  ads_ = &ads;
}

double SdlBackend::now() { return secondsSince(0); }

double SdlBackend::secondsSince(Uint64 counter) const {
  return static_cast<double>(SDL_GetPerformanceCounter() - counter) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlBackend::sleep(double seconds) { SDL_Delay(static_cast<Uint32>(seconds * 1000)); }

Activity SdlBackend::activity() const {
  Activity a;
  a.animating = world_->animating();
  a.audible = audio_.audible();
  a.pointerHeld = world_->pointerHeld() || mouseHeld_;
  a.loadPending = world_->loadPending();
  a.coverShown = ads_->cardVisible();
  // Frames go on (a few dozen milliseconds after the start) until every clip is made,
  // so that no first play has to make a long one.
  a.framesWanted = engine::nextWake(*world_).when == engine::Wake::When::NextFrame || soundsPending_;
  return a;
}

void SdlBackend::step(double dt) {
  world_->step(dt);
  router_.frame();
  idle_.observe(world_->drawList());
  audio_.rest();
  // From the second frame on, clips nobody has played yet are made a little at a time;
  // one asked for before its turn is made when it is played.
  if (soundsPending_ && stepped_) soundsPending_ = audio_.prepareSounds(kSoundMaking);
  stepped_ = true;
}

bool SdlBackend::draw() {
  if (!graphics_.ready()) return false;
  const WindowGeometry g = window_.geometry();
  router_.setDrawable(g.drawableWidth, g.drawableHeight);
  Renderer& renderer = graphics_.renderer();
  renderer.setFullRedraw(fullRedraw_);
  bool drawn = renderer.drawWorld(world_->drawList());
  if (ads_->cardVisible()) {
    renderer.drawCard(layoutBreakCard(*ads_, g.drawableWidth, g.drawableHeight));
    drawn = true;
  }
  return drawn;
}

void SdlBackend::redrawWhole() {
  if (graphics_.ready()) graphics_.renderer().redrawAll();
  idle_.wake();
}

void SdlBackend::present() { presentIfChanged(); }

bool SdlBackend::presentIfChanged() {
  if (!draw()) return false;
  presentFrame();
  return true;
}

void SdlBackend::presentFrame() {
  clock_.mark("first_draw");
  window_.present();
  if (clock_.marked("first_present")) {
    laterFramePresented();
    return;
  }
  clock_.mark("first_present");
  firstFramePresented();
}

void SdlBackend::firstFramePresented() {
  if (startTimes_) {
    platform::printError(clock_.json());
    quit_ = true;
    return;
  }
  openSound();  // the sound comes once the first frame is on the screen
}

void SdlBackend::openSound() {
  if (const std::string why = audio_.open(); !why.empty()) stop(why);
}

void SdlBackend::remakeGraphics() {
  // A press held through the reset may never see its release (in the browser the
  // canvas's input handlers are made again with the window): let go now.
  router_.handle({PointerInput::Kind::Cancel, 0, {}});
  mouseHeld_ = false;
  idle_.wake();
  const std::string why = graphics_.remake();
  if (!why.empty()) stop("cannot draw again after the graphics device was reset: " + why);
}

void SdlBackend::stop(const std::string& why) {
  platform::printError("little-sorters: " + why);
  exitStatus_ = 1;
  quit_ = true;
  stopped();
}

bool SdlBackend::firstPageIn() {
  if (firstPageIn_ || !graphics_.ready()) return true;
  std::string why;
  const PageSource::State state = graphics_.renderer().firstPage(why);
  if (state == PageSource::State::Failed) stop(why);
  if (state != PageSource::State::Ready) return false;
  firstPageIn_ = true;
  clock_.mark("first_page");
  return true;
}

void SdlBackend::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  const bool wasAway = away();
  hidden_ = hidden;
  awayChanged(wasAway);
}

void SdlBackend::setAdBreak(bool on) {
  const bool wasAway = away();
  adBreak_ = on;
  awayChanged(wasAway);
}

void SdlBackend::awayChanged(bool wasAway) {
  if (away() == wasAway || scripted_) return;  // a script runs on regardless; see beginLoop()
  audio_.suspend(away());
  if (away()) {
    letGo();
  } else {
    lastFrame_ = SDL_GetPerformanceCounter();  // the time away does not count
    idle_.wake();
  }
}

void SdlBackend::focusLost() {
  // Time and sound go on: another window has the focus, which on a display without a
  // window manager may never come back by itself. Only a press is let go, as its
  // release may go to the other window.
  if (!scripted_) letGo();
}

void SdlBackend::letGo() {
  // The release will never come: let go now (it reaches the game in its next frame).
  router_.handle({PointerInput::Kind::Cancel, 0, {}});
  mouseHeld_ = false;
}

void SdlBackend::redrawExposed() {
  redrawWhole();
  // The loop draws nothing while the game is away or still: what covered the window
  // would stay on it until then (without a compositor nobody else keeps the pixels).
  if (clock_.marked("first_present") && firstPageIn()) presentIfChanged();
}

void SdlBackend::handle(const SDL_Event& e) {
  switch (graphicsReset(e)) {
    case GraphicsReset::Remake:
      remakeGraphics();
      return;
    case GraphicsReset::Redraw:
      redrawWhole();
      return;
    case GraphicsReset::None:
      break;
  }
  if (handleOwnEvent(e)) return;
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      setHidden(true);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      setHidden(false);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != window_.id()) return;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focusLost();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          setHidden(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          setHidden(false);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          redrawExposed();
          break;
        default:  // resized, moved, focus gained: draw again
          redrawWhole();
          break;
      }
      return;
    case SDL_KEYDOWN:
      if (e.key.repeat) return;
      if (e.key.keysym.sym == SDLK_F11) window_.setFullscreen(!window_.fullscreen());
      if (e.key.keysym.sym == SDLK_ESCAPE && window_.fullscreen()) window_.setFullscreen(false);
      // The game's keys, unless a script plays or the break card covers the game.
      if (const auto key = translateKey(e.key.keysym.sym); key && !scripted_ && world_ && !ads_->cardVisible())
        world_->keyDown(*key);
      idle_.wake();
      return;
    default:
      break;
  }
  if (scripted_) return;  // the script is the only pointer while it runs
  if (!firstPageIn_ && !firstPageIn()) return;
  const WindowGeometry g = window_.geometry();
  router_.setDrawable(g.drawableWidth, g.drawableHeight);
  if (auto in = translatePointer(e, g, fingers_, mouseHeld_)) {
    router_.handle(*in);
    idle_.wake();
  }
}

bool SdlBackend::pollInput() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  return !quit_;
}

std::string SdlBackend::screenshot(const std::string& path) {
  if (!graphics_.ready()) return path + ": nothing to draw with";
  graphics_.renderer().redrawAll();  // a graphics card need not keep the last frame's pixels
  draw();
  auto pixels = graphics_.renderer().readPixels();
  if (auto* why = std::get_if<std::string>(&pixels)) return path + ": " + *why;
  if (std::string why = writePng(path, std::get<Image>(pixels)); !why.empty()) return path + ": " + why;
  return {};
}

void SdlBackend::beginLoop() {
  lastFrame_ = SDL_GetPerformanceCounter();
  if (away()) audio_.suspend(true);  // it went away while a script ran
}

void SdlBackend::runLoop() {
  beginLoop();
  while (!quit_) {
    SDL_Event e;
    if (away()) {
      if (SDL_WaitEvent(&e)) handle(e);
      continue;
    }
    if (idle_.canSleep(activity())) {
      // Nothing moves: sleep until input or the next timed routine, then let game time
      // catch up with the time slept, so the routine still fires on time.
      auto wait = engine::secondsUntilWake(*world_);
      // A sound device left open after the last sound closes after its quiet hold.
      if (const auto rest = audio_.secondsUntilRest()) wait = wait ? std::min(*wait, *rest) : *rest;
      const int ms = wait ? static_cast<int>(std::min(std::ceil(*wait * 1000) + 1, 3600000.0)) : -1;
      const bool woken = SDL_WaitEventTimeout(&e, ms) == 1;
      const Uint64 now = SDL_GetPerformanceCounter();
      for (double s : catchUpSteps(frameInterval(lastFrame_, now, SDL_GetPerformanceFrequency()))) step(s);
      lastFrame_ = now;
      if (woken) handle(e);
    }
    const Uint64 start = SDL_GetPerformanceCounter();
    while (SDL_PollEvent(&e)) handle(e);
    if (quit_ || away()) continue;
    const Uint64 now = SDL_GetPerformanceCounter();
    step(frameInterval(lastFrame_, now, SDL_GetPerformanceFrequency()));
    lastFrame_ = now;
    const bool shown = presentIfChanged();
    // Presenting paces the loop when it waits for the display; otherwise (and when a
    // driver claims to wait but does not, or nothing was presented) the loop keeps to a
    // frame rate of its own.
    const double left = (window_.vsync() && shown ? kShortestFrame : kFramePace) - secondsSince(start);
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
  }
}

}  // namespace desktop
