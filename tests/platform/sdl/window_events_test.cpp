// The desktop backend's answer to the window's events, fed to its event handler as SDL
// delivers them, in a window of SDL's dummy video driver over the real game: hidden or
// minimised pauses it; a lost focus only lets a held picture go (a second window on a
// display without a window manager takes the focus and may never give it back); an
// exposed window is drawn again at once, paused or not.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "apps/common/game_setup.h"
#include "platform/common/memory_preferences.h"
#include "platform/common/stderr_diagnostics.h"
#include "platform/headless/simulator.h"

namespace {

// The backend with its event handler and its state in reach, counting what it presents.
class ProbedBackend final : public desktop::SdlBackend {
 public:
  using SdlBackend::SdlBackend;
  using SdlBackend::away;
  using SdlBackend::handle;
  int presented = 0;

 protected:
  void firstFramePresented() override { ++presented; }  // no sound in the test
  void laterFramePresented() override { ++presented; }
};

class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    videoUp_ = true;
    game::registerGame(registry_);
    auto content = game::loadGameContent(GAME_CONTENT_DIR, registry_);
    ASSERT_TRUE(std::holds_alternative<engine::SceneCatalogue>(content)) << std::get<std::string>(content);
    catalogue_ = std::make_unique<engine::SceneCatalogue>(std::move(std::get<engine::SceneCatalogue>(content)));
    headless::SimOptions options;
    options.start = "fruit_1";
    options.printWarnings = false;
    sim_ = std::make_unique<headless::Simulator>(*catalogue_, registry_, game::Settings{}, options);

    auto window = desktop::Window::open("window events test", 320, 180, false);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<desktop::Window>>(window)) << std::get<std::string>(window);
    window_ = std::move(std::get<std::unique_ptr<desktop::Window>>(window));
    auto atlas = desktop::loadAtlasIndex(GAME_ASSETS_DIR);
    ASSERT_TRUE(std::holds_alternative<desktop::AtlasIndex>(atlas)) << std::get<desktop::AtlasError>(atlas).message;
    auto graphics = desktop::Graphics::open(*window_, std::get<desktop::AtlasIndex>(atlas), GAME_ASSETS_DIR,
                                            desktop::Window::Remake::Renderer, diag_);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<desktop::Graphics>>(graphics)) << std::get<std::string>(graphics);
    graphics_ = std::move(std::get<std::unique_ptr<desktop::Graphics>>(graphics));
    backend_ = std::make_unique<ProbedBackend>(
        *window_, *graphics_, prefs_, diag_, [] { return std::variant<synth::SoundRecipe, std::string>("no sound"); },
        clock_, false);
    backend_->attach(sim_->world(), ads_);
    // The first frames, as the loop runs them: the level is in and on the screen.
    for (int i = 0; i < 3; ++i) {
      backend_->step(1.0 / 60);
      backend_->present();
    }
    ASSERT_GE(backend_->presented, 1) << "the first frame is on the screen";
  }
  void TearDown() override {
    backend_.reset();
    graphics_.reset();
    window_.reset();
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void windowEvent(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window_->id();
    e.window.event = static_cast<Uint8>(what);
    backend_->handle(e);
  }
  // Holds the first orange, as a finger on it would, for a frame.
  void holdAPicture() {
    engine::GameObject* orange = sim_->byName("orange_1");
    ASSERT_NE(orange, nullptr);
    sim_->world().pointerDown(0, orange->position().xy());
    backend_->step(1.0 / 60);
    ASSERT_TRUE(sim_->world().pointerHeld());
  }

  bool videoUp_ = false;
  engine::Registry registry_;
  std::unique_ptr<engine::SceneCatalogue> catalogue_;
  std::unique_ptr<headless::Simulator> sim_;
  platform::StderrDiagnostics diag_{false};
  platform::MemoryPreferences prefs_;
  platform::StandinAds ads_;
  desktop::StartClock clock_;
  std::unique_ptr<desktop::Window> window_;
  std::unique_ptr<desktop::Graphics> graphics_;
  std::unique_ptr<ProbedBackend> backend_;
};

TEST_F(WindowEvents, OnlyAHiddenOrMinimisedWindowPausesTheGame) {
  struct Case {
    const char* what;
    std::vector<SDL_WindowEventID> events;
    bool away;
  };
  const std::vector<Case> cases = {
      {"the focus lost", {SDL_WINDOWEVENT_FOCUS_LOST}, false},
      {"a second window came and went (no window manager gives the focus back)",
       {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_EXPOSED}, false},
      {"hidden", {SDL_WINDOWEVENT_HIDDEN}, true},
      {"minimised", {SDL_WINDOWEVENT_MINIMIZED}, true},
      {"minimised, then the focus lost", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST}, true},
      {"hidden, then the focus gained", {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_FOCUS_GAINED}, true},
      {"minimised, then restored", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, false},
      {"hidden, then shown", {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (SDL_WindowEventID e : c.events) windowEvent(e);
    EXPECT_EQ(backend_->away(), c.away);
    windowEvent(SDL_WINDOWEVENT_SHOWN);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_FALSE(backend_->away());
  }
}

TEST_F(WindowEvents, ALostFocusLetsAHeldPictureGo) {
  for (SDL_WindowEventID e : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED}) {
    SCOPED_TRACE(static_cast<int>(e));
    holdAPicture();
    windowEvent(e);
    backend_->step(1.0 / 60);
    EXPECT_FALSE(sim_->world().pointerHeld());
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_SHOWN);
  }
}

TEST_F(WindowEvents, AnExposedWindowIsDrawnAgainAtOncePausedOrNot) {
  struct Case {
    const char* what;
    std::vector<SDL_WindowEventID> before;
  };
  const std::vector<Case> cases = {
      {"still, with the focus", {}},
      {"without the focus", {SDL_WINDOWEVENT_FOCUS_LOST}},
      {"paused", {SDL_WINDOWEVENT_HIDDEN}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (SDL_WindowEventID e : c.before) windowEvent(e);
    const int before = backend_->presented;
    windowEvent(SDL_WINDOWEVENT_EXPOSED);
    EXPECT_EQ(backend_->presented, before + 1) << "presented in the event's handling, before any frame";
    windowEvent(SDL_WINDOWEVENT_SHOWN);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  }
}

}  // namespace
