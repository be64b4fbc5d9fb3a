#include "apps/game/run_game.h"

#include <SDL.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "apps/common/game_session.h"
#include "apps/common/game_setup.h"
#include "apps/game/game_port.h"
#include "platform/common/stderr_diagnostics.h"
#include "platform/common/stream_services.h"
#include "platform/sdl/atlas.h"
#include "platform/sdl/data_folders.h"
#include "platform/sdl/desktop_services.h"
#include "platform/sdl/display_check.h"
#include "platform/sdl/graphics.h"
#include "platform/sdl/page_read_ahead.h"
#include "platform/sdl/start_clock.h"
#include "platform/sdl/window.h"

#ifndef GAME_ASSETS_DIR
#define GAME_ASSETS_DIR "assets"
#endif
#ifndef GAME_INSTALLED_DATA_DIR
#define GAME_INSTALLED_DATA_DIR "../share/little-sorters"
#endif

namespace game {

namespace {

int fail(const std::string& message) {
  platform::printError("little-sorters: " + message);
  return 1;
}

// The content and assets folders: the options, else the installed ones, else the build folder's.
std::variant<desktop::DataFolders, std::string> findProgramData(const desktop::LaunchOptions& options) {
  std::string programDir = ".";
  if (char* base = SDL_GetBasePath()) {
    programDir = base;
    SDL_free(base);
  }
  return desktop::findDataFolders(
      options.contentDir, options.assetsDir,
      desktop::dataPlaces(programDir, GAME_INSTALLED_DATA_DIR, findContentDir({}), GAME_ASSETS_DIR));
}

// The content, checked, and when the check ended.
struct TimedContent {
  CheckedContent content;
  std::chrono::steady_clock::time_point done;
};

std::variant<TimedContent, std::string> checkContent(const desktop::LaunchOptions& options,
                                                     const engine::Registry& registry, desktop::SdlStyle style) {
  auto checked = checkGameContent(findContentDir(options.contentDir), options.settingsFile, registry, style.parsing,
                                  style.soundsWithContent);
  if (auto* e = std::get_if<std::string>(&checked)) return *e;
  auto& content = std::get<CheckedContent>(checked);
  // Where scenes are parsed when first used, looking the first one up parses it now, with
  // the rest of the start, rather than inside the first frame.
  const engine::SceneCatalogue& catalogue = content.catalogue;
  if (!catalogue.byNameOrIndex(options.scene)) return "--scene: no scene " + options.scene;
  return TimedContent{std::move(content), std::chrono::steady_clock::now()};
}

SessionOptions sessionOptions(const desktop::LaunchOptions& options) {
  SessionOptions s;
  s.scene = options.scene;
  s.script = options.script;
  s.screenshot = options.screenshot;
  s.fast = options.fast;
  s.printEvents = options.printEvents;
  s.seed = options.seed;
  return s;
}

// The game, with options.contentDir and options.assetsDir set (see runGame).
int runLocated(const desktop::LaunchOptions& options) {
  const desktop::SdlStyle style = portStyle();
  desktop::StartClock clock;
  engine::Registry registry;
  registerGame(registry);
  // The check's thread starts once SDL is up: the first thread turns on the C library's
  // locking of every stream, and SDL's start on X11 reads the input method's compose
  // table a character at a time (a few milliseconds more, locked, than alone).
  std::future<std::variant<TimedContent, std::string>> checking;
  const auto startChecking = [&] {
    checking = std::async(style.contentOnThread ? std::launch::async : std::launch::deferred, checkContent,
                          std::cref(options), std::cref(registry), style);
  };
  // A bad content file is reported before anything else, as when it was checked first;
  // either way before the first frame.
  std::optional<std::variant<TimedContent, std::string>> checked;
  auto content = [&]() -> const std::string* {
    if (!checked) {
      checked = checking.get();
      if (auto* c = std::get_if<TimedContent>(&*checked)) clock.markAt("content", c->done);
    }
    return std::get_if<std::string>(&*checked);
  };
  auto stop = [&](const std::string& message) { return fail(content() ? *content() : message); };

  // Touch arrives once, as touch: SDL makes no mouse events from it, nor touches from the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  const std::string sdlError = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0 ? "" : SDL_GetError();
  startChecking();
  if (!sdlError.empty()) return stop("cannot start SDL: " + sdlError);
  clock.mark("sdl_init");
  struct SdlQuit {
    ~SdlQuit() { SDL_Quit(); }
  } sdlQuit;
  // A screenshot needs no display either, but one that was not asked for is a mistake
  // (a lost DISPLAY) rather than a wish: it stops too.
  if (style.checkDisplay)
    if (auto why = desktop::missingDisplay(SDL_GetCurrentVideoDriver(), SDL_GetHint(SDL_HINT_VIDEODRIVER)))
      return stop(*why);

  platform::StderrDiagnostics diag;
  const std::string& assets = *options.assetsDir;
  auto atlas = desktop::loadAtlasIndex(assets);
  if (auto* e = std::get_if<desktop::AtlasError>(&atlas)) return stop(e->message);
  const desktop::AtlasIndex& index = std::get<desktop::AtlasIndex>(atlas);
  if (style.checkPageFiles)
    if (auto fault = desktop::checkAtlasPages(assets, index)) return stop(fault->message);
  clock.mark("atlas");
  // Decoding the first page overlaps opening the window and making its renderer.
  std::unique_ptr<desktop::PageSource> firstPages;
  if (style.firstPageAhead)
    firstPages = std::make_unique<desktop::PageReadAhead>(assets, index, 0, style.pages(assets, index));

  auto window =
      desktop::Window::open("Little Sorters", options.width, options.height, options.fullscreen, &clock, style.window);
  if (auto* e = std::get_if<std::string>(&window)) return stop(*e);
  desktop::Window& win = *std::get<std::unique_ptr<desktop::Window>>(window);
  if (SDL_RendererInfo info{}; SDL_GetRendererInfo(win.renderer(), &info) == 0 && info.name)
    clock.setRenderer(info.name);
  // The first atlas page goes up now, the others when first drawn.
  auto graphics = desktop::Graphics::open(win, index, assets, style.remake, diag, style.pages, std::move(firstPages));
  if (auto* e = std::get_if<std::string>(&graphics)) return stop(*e);
  clock.mark("textures");
  // The window's icon, cut from its page (whose pixels go right after).
  if (style.windowIcon)
    if (const desktop::AtlasSprite* icon = index.find("basket"))
      if (auto page = desktop::loadAtlasPage(assets, index, icon->page);
          auto* image = std::get_if<desktop::Image>(&page))
        win.setIcon(desktop::Atlas{index, std::move(*image), icon->page}, *icon);
  if (const std::string* e = content()) return fail(*e);
  auto& [catalogue, settings, sounds, sprites] = std::get<TimedContent>(*checked).content;
  // The scenes name only pictures of the sprite recipe; the atlas must be built from it.
  if (const std::string* missing = desktop::firstMissingSprite(index, sprites))
    return fail(assets + "/atlas.json: no picture \"" + *missing + "\", which " +
                spriteRecipeFile(findContentDir(options.contentDir)) +
                " names (the atlas is built from another recipe: build the game_assets target)");
  settings.device = options.device.value_or(desktop::systemDeviceKind());

  auto madePrefs = makePreferences(options, diag);
  if (auto* e = std::get_if<std::string>(&madePrefs)) return stop(*e);
  const std::unique_ptr<engine::PreferenceStore> prefs = std::move(std::get<0>(madePrefs));
  desktop::RecipeSource recipe = desktop::recipeInHand(std::move(sounds));
  if (!style.soundsWithContent)
    recipe = [dir = findContentDir(options.contentDir)]() -> std::variant<synth::SoundRecipe, std::string> {
      return loadGameSounds(dir);
    };
  const std::unique_ptr<desktop::SdlBackend> backend =
      makeBackend(win, *std::get<std::unique_ptr<desktop::Graphics>>(graphics), *prefs, diag, std::move(recipe), clock,
                  options.startTimes);
  backend->setFullRedraw(options.fullRedraw);
  GameSession session(sessionOptions(options), catalogue, registry, std::move(settings), index.languages, diag,
                      *backend, &clock);
  return session.run();
}

}  // namespace

int runGame(const desktop::LaunchOptions& options) {
  auto folders = findProgramData(options);
  if (auto* e = std::get_if<std::string>(&folders)) return startEnded(fail(*e));
  desktop::LaunchOptions located = options;
  located.contentDir = std::get<desktop::DataFolders>(folders).content;
  located.assetsDir = std::get<desktop::DataFolders>(folders).assets;
  return startEnded(runLocated(located));
}

}  // namespace game
