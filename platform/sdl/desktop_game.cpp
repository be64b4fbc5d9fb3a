#include "platform/sdl/desktop_game.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <future>
#include <memory>

#include "ads/ad_requests.h"
#include "apps/common/game_setup.h"
#include "engine/language.h"
#include "engine/read_file.h"
#include "engine/wake.h"
#include "engine/world.h"
#include "game_settings/settings_service.h"
#include "navigation/main_menu.h"
#include "navigation/scenes.h"
#include "platform/common/standin_ads.h"
#include "platform/headless/file_preferences.h"
#include "platform/headless/headless_services.h"
#include "platform/sdl/atlas.h"
#include "platform/sdl/audio_device.h"
#include "platform/sdl/break_card.h"
#include "platform/sdl/data_folders.h"
#include "platform/sdl/desktop_services.h"
#include "platform/sdl/display_check.h"
#include "platform/sdl/frame_interval.h"
#include "platform/sdl/graphics.h"
#include "platform/sdl/idle.h"
#include "platform/sdl/input.h"
#include "platform/sdl/pointer_router.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/script_runner.h"
#include "platform/sdl/start_clock.h"
#include "platform/sdl/system_locales.h"
#include "platform/sdl/window.h"
#include "synth/sound_recipe.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/browser_languages.h"
#include "platform/web/browser_loop.h"
#include "platform/web/browser_preferences.h"
#include "platform/web/browser_scene_notice.h"
#endif

#ifndef GAME_ASSETS_DIR
#define GAME_ASSETS_DIR "assets"
#endif
#ifndef GAME_INSTALLED_DATA_DIR
#define GAME_INSTALLED_DATA_DIR "../share/little-sorters"
#endif

namespace desktop {

namespace {

constexpr double kSettleSeconds = 1.5;        // a screenshot without a script waits this long
constexpr double kFramePace = 1.0 / 60;       // frame pace when presenting does not wait for the display
constexpr double kShortestFrame = 1.0 / 125;  // never faster than this, whatever the display
constexpr double kSoundMaking = 0.002;        // time a frame spends making clips ahead of their first play

// How much of the window a reset graphics device makes again. In the browser, deleting
// the old WebGL context also removes every input handler on its canvas, and SDL puts
// them back only when it opens a window; elsewhere the window stays as it is.
#ifdef __EMSCRIPTEN__
constexpr Window::Remake kGraphicsRemake = Window::Remake::RendererAndWindow;
#else
constexpr Window::Remake kGraphicsRemake = Window::Remake::Renderer;
#endif

// Where the game's debug log goes. On the desktop it is a diagnostic, on stderr beside
// the warnings, so that stdout carries only the events (--events). The page shows the
// lines of the browser's stdout that are not events as its console's log.
#ifdef __EMSCRIPTEN__
std::FILE* debugLogStream() { return stdout; }
#else
std::FILE* debugLogStream() { return stderr; }
#endif

// Who hears of each scene entered besides the printed events: the page, in the browser.
#ifdef __EMSCRIPTEN__
constexpr PrintedEvents::SceneHook kSceneHook = web::sceneEntered;
#else
constexpr PrintedEvents::SceneHook kSceneHook = nullptr;
#endif

// A line on stderr, with C stdio: iostreams would bring their locale machinery into the
// web build.
void printError(const std::string& text) {
  const std::string line = text + '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

int fail(const std::string& message) {
  printError("little-sorters: " + message);
  return 1;
}

bool isBuildIndex(const std::string& s) {
  return !s.empty() && s.size() < 6 && s.find_first_not_of("0123456789") == std::string::npos;
}

// The content and assets folders: the options, else the installed ones, else the build folder's.
std::variant<DataFolders, std::string> findProgramData(const LaunchOptions& options) {
  std::string programDir = ".";
  if (char* base = SDL_GetBasePath()) {
    programDir = base;
    SDL_free(base);
  }
  return findDataFolders(options.contentDir, options.assetsDir,
                         dataPlaces(programDir, GAME_INSTALLED_DATA_DIR, game::findContentDir({}), GAME_ASSETS_DIR));
}

double seconds(Uint64 ticks) { return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency()); }

// The world's side of the pointer.
class WorldPointer final : public PointerSink {
 public:
  explicit WorldPointer(std::unique_ptr<engine::World>& world) : world_(world) {}
  void down(int finger, engine::Vec2 at) override { world_->pointerDown(finger, at); }
  void move(int finger, engine::Vec2 at) override { world_->pointerMove(finger, at); }
  void up(int finger, engine::Vec2 at) override { world_->pointerUp(finger, at); }
  void cancel() override { world_->pointerCancel(); }

 private:
  std::unique_ptr<engine::World>& world_;
};

// The stand-in ad service's break card takes the taps while it shows.
class CardCover final : public ScreenCover {
 public:
  explicit CardCover(std::unique_ptr<platform::StandinAds>& ads) : ads_(ads) {}
  [[nodiscard]] bool covering() const override { return ads_->cardVisible(); }
  void tap(float x, float y) override { ads_->hitClose(x, y); }

 private:
  std::unique_ptr<platform::StandinAds>& ads_;
};

// The languages the player prefers: the browser's, or the desktop's.
std::vector<std::string> preferredLocales() {
#ifdef __EMSCRIPTEN__
  return web::browserLanguages();
#else
  return systemLocales();
#endif
}

class DesktopGame {
 public:
  DesktopGame(const LaunchOptions& options, const engine::SceneCatalogue& catalogue, const engine::Registry& registry,
              game::Settings settings, Window& window, Graphics& graphics, engine::PreferenceStore& prefs,
              engine::Diagnostics& diag, synth::SoundRecipe sounds, std::vector<std::string> languages,
              StartClock& clock)
      : options_(options),
        catalogue_(catalogue),
        registry_(registry),
        settings_(std::move(settings)),
        window_(window),
        graphics_(graphics),
        prefs_(prefs),
        diag_(diag),
        clock_(clock),
        languages_(std::move(languages)),
        audio_(std::move(sounds), diag),
        links_(diag),
        log_(debugLogStream()),
        events_(options.printEvents ? stdout : nullptr, kSceneHook),
        random_(options.seed ? *options.seed
                             : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())),
        pointer_(world_),
        cover_(ads_),
        router_(pointer_, &cover_) {
    build();
  }

  int run();

 private:
  void build();
  bool scriptFrame(double dt);
  void handle(const SDL_Event& e);
  void setAway(bool focusLost, bool hidden);
  void remakeGraphics();
  // Ends the game for good with exit status 1, `why` on stderr (in the browser, where the
  // loop never ends on its own, it aborts, and the page says that the game stopped).
  void stop(const std::string& why);
  // Whether the first atlas page is on the graphics card. In the browser it arrives after
  // the program has started: until then no frame is drawn, the world does not start and
  // touches are dropped (nothing is on the screen to touch). One that cannot be had
  // stops the game with the file and the reason.
  bool firstPageIn();
  void stepWorld(double dt);
  void draw();
  void present();
  [[nodiscard]] Activity activity() const;
  void interactive();
  int screenshot(const std::string& path);
  int runScript(const std::string& path);
#ifdef __EMSCRIPTEN__
  void followStoredSound();  // the browser's storage changed in another tab
#endif

  const LaunchOptions& options_;
  const engine::SceneCatalogue& catalogue_;
  const engine::Registry& registry_;
  game::Settings settings_;
  Window& window_;
  Graphics& graphics_;
  engine::PreferenceStore& prefs_;
  engine::Diagnostics& diag_;
  StartClock& clock_;
  std::vector<std::string> languages_;  // those the atlas has the texts in
  AudioDevice audio_;
  SdlLinks links_;
  StreamLog log_;
  PrintedEvents events_;
  headless::SeededRandom random_;
  std::unique_ptr<platform::StandinAds> ads_;
  std::unique_ptr<engine::World> world_;
  WorldPointer pointer_;
  CardCover cover_;
  PointerRouter router_;
  FingerIds fingers_;
  IdleGate idle_;
  bool mouseHeld_ = false;
  bool stepped_ = false;       // a frame has been stepped
  bool soundsPending_ = true;  // clips are left to make ahead of their first play
  bool quit_ = false;
  bool firstPageIn_ = false;
  int exitStatus_ = 0;
  bool scripted_ = false;  // a script drives the frames: no pause when the window is away
  bool focusLost_ = false;
  bool hidden_ = false;
  Uint64 lastFrame_ = 0;
};

void DesktopGame::build() {
  clock_.mark("sounds");
  registry_.resetProgramState();
  world_.reset();
  ads_ = std::make_unique<platform::StandinAds>();
  audio_.setPaused(false);
  engine::GameServices gameServices;
  game::offerSettings(gameServices, settings_);
  game::offerAds(gameServices, *ads_);
  world_ = std::make_unique<engine::World>(
      catalogue_, engine::Services{audio_, prefs_, links_, log_, diag_, random_, events_, std::move(gameServices)});
  world_->setLanguage(engine::pickLanguage(prefs_.get(engine::kLanguageKey), preferredLocales(), languages_));
  if (isBuildIndex(options_.scene))
    world_->loadScene(std::stoi(options_.scene));
  else
    world_->loadScene(options_.scene);
  clock_.mark("scene");
}

Activity DesktopGame::activity() const {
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

void DesktopGame::stepWorld(double dt) {
  world_->step(dt);
  router_.frame();
  idle_.observe(world_->drawList());
  // From the second frame on, clips nobody has played yet are made a little at a time;
  // one asked for before its turn is made when it is played.
  if (soundsPending_ && stepped_) soundsPending_ = audio_.prepareSounds(kSoundMaking);
  stepped_ = true;
}

void DesktopGame::draw() {
  if (!graphics_.ready()) return;
  const WindowGeometry g = window_.geometry();
  router_.setDrawable(g.drawableWidth, g.drawableHeight);
  Renderer& renderer = graphics_.renderer();
  renderer.drawWorld(world_->drawList());
  if (ads_->cardVisible()) renderer.drawCard(layoutBreakCard(*ads_, g.drawableWidth, g.drawableHeight));
}

void DesktopGame::present() {
  clock_.mark("first_draw");
  window_.present();
  if (clock_.marked("first_present")) {
#ifdef __EMSCRIPTEN__
    // The page shows a frame only once the frame's task ends, and making the audio
    // context takes tens of milliseconds: it is made with the second frame instead.
    audio_.open();
#endif
    return;
  }
  clock_.mark("first_present");
#ifdef __EMSCRIPTEN__
  web::firstFrameDrawn();
  if (options_.startTimes) printError(clock_.json());  // the page goes on
#else
  if (options_.startTimes) {
    printError(clock_.json());
    quit_ = true;
    return;
  }
  audio_.open();  // the sound comes once the first frame is on the screen
#endif
}

void DesktopGame::remakeGraphics() {
  // A press held through the reset may never see its release (in the browser the
  // canvas's input handlers are made again with the window): let go now.
  router_.handle({PointerInput::Kind::Cancel, 0, {}});
  mouseHeld_ = false;
  idle_.wake();
  const std::string why = graphics_.remake();
  if (!why.empty()) stop("cannot draw again after the graphics device was reset: " + why);
}

void DesktopGame::stop(const std::string& why) {
  printError("little-sorters: " + why);
  exitStatus_ = 1;
  quit_ = true;
#ifdef __EMSCRIPTEN__
  std::abort();  // the browser loop never ends on its own; the page shows that the game stopped
#endif
}

bool DesktopGame::firstPageIn() {
  if (firstPageIn_ || !graphics_.ready()) return true;
  std::string why;
  const PageSource::State state = graphics_.renderer().firstPage(why);
  if (state == PageSource::State::Failed) stop(why);
  if (state != PageSource::State::Ready) return false;
  firstPageIn_ = true;
  clock_.mark("first_page");
  return true;
}

void DesktopGame::setAway(bool focusLost, bool hidden) {
  const bool wasAway = focusLost_ || hidden_;
  focusLost_ = focusLost;
  hidden_ = hidden;
  const bool away = focusLost_ || hidden_;
  if (away == wasAway || scripted_) return;  // a script runs on regardless; see interactive()
  audio_.suspend(away);
  if (away) {
    // The release will never come: let go now (it reaches the game in its next frame).
    router_.handle({PointerInput::Kind::Cancel, 0, {}});
    mouseHeld_ = false;
  } else {
    lastFrame_ = SDL_GetPerformanceCounter();  // the time away does not count
    idle_.wake();
  }
}

#ifdef __EMSCRIPTEN__
// Another tab changed the stored sound choice: the main menu is entered anew, so that its
// audio button shows and applies the choice as it does at every entry (a tap then does
// what its picture shows); in any other scene the game's sound follows it at once.
void DesktopGame::followStoredSound() {
  const engine::SceneDef* scene = world_->currentScene();
  if (scene && scene->name == game::scenes::kMainMenu.name)
    world_->loadScene(game::scenes::kMainMenu.name);
  else
    world_->setAudioPaused(!game::MainMenu::soundOn(world_->preference(game::MainMenu::kMusicKey)));
  idle_.wake();
}
#endif

void DesktopGame::handle(const SDL_Event& e) {
  switch (graphicsReset(e)) {
    case GraphicsReset::Remake:
      remakeGraphics();
      return;
    case GraphicsReset::Redraw:
      idle_.wake();
      return;
    case GraphicsReset::None:
      break;
  }
#ifdef __EMSCRIPTEN__
  if (e.type == web::preferencesChangedEvent()) {
    followStoredSound();
    return;
  }
#endif
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      setAway(focusLost_, true);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      setAway(focusLost_, false);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != window_.id()) return;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          setAway(true, hidden_);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          setAway(false, hidden_);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          setAway(focusLost_, true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          setAway(focusLost_, false);
          break;
        default:  // resized, exposed, moved: draw again
          idle_.wake();
          break;
      }
      return;
    case SDL_KEYDOWN:
      if (e.key.repeat) return;
      if (e.key.keysym.sym == SDLK_F11) window_.setFullscreen(!window_.fullscreen());
      if (e.key.keysym.sym == SDLK_ESCAPE && window_.fullscreen()) window_.setFullscreen(false);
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

bool DesktopGame::scriptFrame(double dt) {
  const Uint64 start = SDL_GetPerformanceCounter();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  if (quit_) return false;
  stepWorld(dt);
  draw();
  present();
  if (!options_.fast) {
    const double left = dt - seconds(SDL_GetPerformanceCounter() - start);
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
  }
  return true;
}

int DesktopGame::screenshot(const std::string& path) {
  if (!graphics_.ready()) return fail(path + ": nothing to draw with");
  draw();
  auto pixels = graphics_.renderer().readPixels();
  if (auto* why = std::get_if<std::string>(&pixels)) return fail(path + ": " + *why);
  if (std::string why = writePng(path, std::get<Image>(pixels)); !why.empty()) return fail(path + ": " + why);
  printError("little-sorters: wrote " + path);
  return 0;
}

int DesktopGame::runScript(const std::string& path) {
  int error = 0;
  const std::optional<std::string> script = engine::readFile(path, &error);
  if (!script) return fail(path + ": the script cannot be read (" + engine::failureReason(error) + ")");
  ScriptRunner runner(*world_, prefs_,
                      {[this](double dt) { return scriptFrame(dt); },
                       [this]() -> engine::World& {
                         build();
                         return *world_;
                       }});
  std::string errors;
  const int status = runner.runScript(*script, errors);
  std::fwrite(errors.data(), 1, errors.size(), stderr);
  if (exitStatus_ != 0) return exitStatus_;
  return status == 2 ? 2 : 0;
}

void DesktopGame::interactive() {
  lastFrame_ = SDL_GetPerformanceCounter();
  if (focusLost_ || hidden_) audio_.suspend(true);  // it went away while a script ran
#ifdef __EMSCRIPTEN__
  // The browser owns the loop: a frame per animation frame (none while the page is hidden).
  web::runBrowserLoop([this] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    const Uint64 now = SDL_GetPerformanceCounter();
    if (!focusLost_ && !hidden_ && firstPageIn()) {
      stepWorld(seconds(now - lastFrame_));
      draw();
      present();
    }
    lastFrame_ = now;  // time away does not count
    return world_->time();
  });
#endif
  while (!quit_) {
    SDL_Event e;
    if (focusLost_ || hidden_) {
      if (SDL_WaitEvent(&e)) handle(e);
      continue;
    }
    if (idle_.canSleep(activity())) {
      // Nothing moves: sleep until input or the next timed routine, then let game time
      // catch up with the time slept, so the routine still fires on time.
      const auto wait = engine::secondsUntilWake(*world_);
      const int ms = wait ? static_cast<int>(std::min(std::ceil(*wait * 1000) + 1, 3600000.0)) : -1;
      const bool woken = SDL_WaitEventTimeout(&e, ms) == 1;
      const Uint64 now = SDL_GetPerformanceCounter();
      for (double s : catchUpSteps(frameInterval(lastFrame_, now, SDL_GetPerformanceFrequency()))) stepWorld(s);
      lastFrame_ = now;
      if (woken) handle(e);
    }
    const Uint64 start = SDL_GetPerformanceCounter();
    while (SDL_PollEvent(&e)) handle(e);
    if (quit_ || focusLost_ || hidden_) continue;
    const Uint64 now = SDL_GetPerformanceCounter();
    stepWorld(frameInterval(lastFrame_, now, SDL_GetPerformanceFrequency()));
    lastFrame_ = now;
    draw();
    present();
    // Presenting paces the loop when it waits for the display; otherwise (and when a
    // driver claims to wait but does not) the loop keeps to a frame rate of its own.
    const double left = (window_.vsync() ? kShortestFrame : kFramePace) - seconds(SDL_GetPerformanceCounter() - start);
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
  }
}

int DesktopGame::run() {
  if (options_.script) {
    scripted_ = true;
    const int status = runScript(*options_.script);
    scripted_ = false;
    if (status != 0 || quit_) return status;
    if (options_.screenshot) return screenshot(*options_.screenshot);
  } else if (options_.screenshot) {
    scripted_ = true;
    for (double t = 0; t < kSettleSeconds && scriptFrame(1.0 / 60); t += 1.0 / 60) {
    }
    if (quit_) return exitStatus_;
    return screenshot(*options_.screenshot);
  }
  interactive();
  return exitStatus_;
}

}  // namespace

// Everything the game reads from its content folder, checked.
struct CheckedContent {
  engine::SceneCatalogue catalogue;
  game::Settings settings;
  synth::SoundRecipe sounds;
  std::chrono::steady_clock::time_point done;  // when the check ended
};

std::variant<CheckedContent, std::string> checkContent(const LaunchOptions& options, const engine::Registry& registry) {
  const std::string contentDir = game::findContentDir(options.contentDir);
#ifdef __EMSCRIPTEN__
  // The package's content was checked when it was packed (scripts/build-web.sh): each
  // scene is parsed when the game first enters it, not all of them before the first frame.
  constexpr engine::SceneParsing kParsing = engine::SceneParsing::WhenUsed;
#else
  constexpr engine::SceneParsing kParsing = engine::SceneParsing::AtLoad;
#endif
  auto content = game::loadGameContent(contentDir, registry, kParsing);
  if (auto* e = std::get_if<std::string>(&content)) return *e;
  auto& catalogue = std::get<engine::SceneCatalogue>(content);
  auto settings = game::loadGameSettings(options.settingsFile, contentDir);
  if (auto* e = std::get_if<std::string>(&settings)) return *e;
  auto sounds = game::loadGameSounds(contentDir);
  if (auto* e = std::get_if<std::string>(&sounds)) return *e;
  // Where scenes are parsed when first used, looking the first one up parses it now, with
  // the rest of the start, rather than inside the first frame.
  if (!(isBuildIndex(options.scene) ? catalogue.byIndex(std::stoi(options.scene)) : catalogue.byName(options.scene)))
    return "--scene: no scene " + options.scene;
  return CheckedContent{std::move(catalogue), std::move(std::get<game::Settings>(settings)),
                        std::move(std::get<synth::SoundRecipe>(sounds)), std::chrono::steady_clock::now()};
}

// On the desktop the content is checked on a second thread while SDL opens the window
// and the graphics driver starts, which is most of the start with a software renderer.
// The browser build has no threads: it reads the content after the graphics are made,
// while the browser's graphics process prepares the drawing and the page decodes the
// first atlas page.
#ifdef __EMSCRIPTEN__
constexpr std::launch kContentCheck = std::launch::deferred;
#else
constexpr std::launch kContentCheck = std::launch::async;
#endif

namespace {

// The game, with options.contentDir and options.assetsDir set (see runDesktopGame).
int runGame(const LaunchOptions& options) {
  StartClock clock;
  engine::Registry registry;
  game::registerGame(registry);
  auto checking = std::async(kContentCheck, checkContent, std::cref(options), std::cref(registry));
  // A bad content file is reported before anything else, as when it was checked first;
  // either way before the first frame.
  std::optional<std::variant<CheckedContent, std::string>> checked;
  auto content = [&]() -> const std::string* {
    if (!checked) {
      checked = checking.get();
      if (auto* c = std::get_if<CheckedContent>(&*checked)) clock.markAt("content", c->done);
    }
    return std::get_if<std::string>(&*checked);
  };
  auto fail = [&](const std::string& message) { return desktop::fail(content() ? *content() : message); };

  // Touch arrives once, as touch: SDL makes no mouse events from it, nor touches from the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("cannot start SDL: ") + SDL_GetError());
  clock.mark("sdl_init");
  struct SdlQuit {
    ~SdlQuit() { SDL_Quit(); }
  } sdlQuit;
#ifndef __EMSCRIPTEN__
  // A screenshot needs no display either, but one that was not asked for is a mistake
  // (a lost DISPLAY) rather than a wish: it stops too.
  if (auto why = missingDisplay(SDL_GetCurrentVideoDriver(), SDL_GetHint(SDL_HINT_VIDEODRIVER))) return fail(*why);
#endif

  headless::StderrDiagnostics diag;
  const std::string& assets = *options.assetsDir;
  auto atlas = loadAtlasIndex(assets);
  if (auto* e = std::get_if<AtlasError>(&atlas)) return fail(e->message);
  const AtlasIndex& index = std::get<AtlasIndex>(atlas);
  clock.mark("atlas");

  auto window = Window::open("Little Sorters", options.width, options.height, options.fullscreen, &clock);
  if (auto* e = std::get_if<std::string>(&window)) return fail(*e);
  Window& win = *std::get<std::unique_ptr<Window>>(window);
  if (SDL_RendererInfo info{}; SDL_GetRendererInfo(win.renderer(), &info) == 0 && info.name) clock.setRenderer(info.name);
  // The first atlas page goes up now, the others when first drawn.
  auto graphics = Graphics::open(win, index, assets, kGraphicsRemake, diag);
  if (auto* e = std::get_if<std::string>(&graphics)) return fail(*e);
  clock.mark("textures");
#ifndef __EMSCRIPTEN__
  // The window's icon, cut from its page (whose pixels go right after).
  if (const AtlasSprite* icon = index.find("basket"))
    if (auto page = loadAtlasPage(assets, index, icon->page); auto* image = std::get_if<Image>(&page))
      win.setIcon(Atlas{index, std::move(*image), icon->page}, *icon);
#endif
  if (const std::string* e = content()) return fail(*e);
  auto& [catalogue, settings, sounds, checkedAt] = std::get<CheckedContent>(*checked);
  settings.device = options.device.value_or(systemDeviceKind());

  std::unique_ptr<engine::PreferenceStore> prefs;
#ifdef __EMSCRIPTEN__
  prefs = std::make_unique<web::BrowserPreferences>(diag);  // the page's storage, written at each change
#else
  const std::optional<std::string> prefsFile = options.prefsFile ? options.prefsFile : defaultPreferencesFile(diag);
  if (prefsFile)
    prefs = std::make_unique<headless::FilePreferences>(*prefsFile, diag);
  else
    prefs = std::make_unique<headless::MemoryPreferences>();
#endif

  DesktopGame game(options, catalogue, registry, std::move(settings), win,
                   *std::get<std::unique_ptr<Graphics>>(graphics), *prefs, diag, std::move(sounds), index.languages,
                   clock);
  return game.run();
}

}  // namespace

int runDesktopGame(const LaunchOptions& options) {
  auto folders = findProgramData(options);
  if (auto* e = std::get_if<std::string>(&folders)) return fail(*e);
  LaunchOptions located = options;
  located.contentDir = std::get<DataFolders>(folders).content;
  located.assetsDir = std::get<DataFolders>(folders).assets;
  return runGame(located);
}

}  // namespace desktop
