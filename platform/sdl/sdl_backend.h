// The desktop port: the game in an SDL window. SDL's events feed the world's pointer
// (touch and mouse, one primary pointer) and the window's state (away while hidden or
// minimised: no frames, no sound; a lost focus only lets a press go; an exposed window
// is drawn again at once); the draw list goes out through SDL's renderer; sound
// through SDL's audio device. Its own loop sleeps while nothing moves and wakes for input
// or the next timed routine.
//
// The browser port draws with the same SDL pieces: web::BrowserBackend derives from this
// class and does its own way what the protected hooks below name.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/scene_catalogue.h"
#include "platform/backend.h"
#include "platform/common/standin_ads.h"
#include "platform/common/stream_services.h"
#include "platform/sdl/audio_device.h"
#include "platform/sdl/desktop_services.h"
#include "platform/sdl/graphics.h"
#include "platform/sdl/idle.h"
#include "platform/sdl/pointer_router.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/start_clock.h"
#include "platform/sdl/window.h"
#include "synth/sound_recipe.h"

namespace desktop {

// How a port that draws with SDL starts: its window, its pictures, and how the content
// is read beside them. The defaults are the desktop's.
struct SdlStyle {
  WindowStyle window;
  // How much of the window a reset graphics device makes again.
  Window::Remake remake = Window::Remake::Renderer;
  PageSourceMaker pages = assetPages;
  // The first page is decoded on a thread of its own while the window opens.
  bool firstPageAhead = false;
  // A missing display stops the game at once, with a screenshot too: drawing unseen
  // must be asked for by name (SDL_VIDEODRIVER).
  bool checkDisplay = true;
  bool windowIcon = true;  // the window's icon, cut from the atlas
  // Every page file of the atlas is looked at before the first frame (one missing, a
  // folder, cut short, not a PNG), though each is decoded only when first drawn.
  bool checkPageFiles = true;
  // The content is checked on a second thread while SDL opens the window and the
  // graphics driver starts, which is most of the start with a software renderer.
  bool contentOnThread = true;
  // Whether every scene is parsed at the start or when first entered.
  engine::SceneParsing parsing = engine::SceneParsing::AtLoad;
  // The sound recipe is read and checked with the content, before the first frame; when
  // false, only once the sound opens (see AudioDevice::open).
  bool soundsWithContent = true;
};

class SdlBackend : public platform::Backend {
 public:
  // Draws in `window` with `graphics`; makes the clips from the recipe `sounds` gives
  // once the sound opens (openSound). `startTimes`: print the clock's phases at the first
  // frame. The game's debug log goes to `logTo`: on the desktop it is a diagnostic, on
  // stderr beside the warnings, so that stdout carries only the events (--events).
  SdlBackend(Window& window, Graphics& graphics, engine::PreferenceStore& prefs, engine::Diagnostics& diag,
             RecipeSource sounds, StartClock& clock, bool startTimes, std::FILE* logTo = stderr);
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // ---- platform::Backend
  [[nodiscard]] engine::AudioOutput& audio() noexcept override { return audio_; }
  [[nodiscard]] engine::PreferenceStore& preferences() noexcept override { return prefs_; }
  [[nodiscard]] engine::LinkOpener& links() noexcept override { return links_; }
  [[nodiscard]] engine::DebugLog& debugLog() noexcept override { return log_; }
  [[nodiscard]] std::vector<std::string> preferredLanguages() override;
  void sceneEntered(const std::string& /*name*/) override {}
  // The desktop has no ad network: the stand-in's break card is its ad.
  [[nodiscard]] game::AdService* adNetwork(const std::string& /*client*/, bool /*testMode*/) override {
    return nullptr;
  }
  void attach(engine::World& world, platform::StandinAds& ads) override;
  bool pollInput() override;
  void step(double dt) override;
  void present() override;
  [[nodiscard]] double now() override;
  void sleep(double seconds) override;
  void setScripted(bool on) override { scripted_ = on; }
  // Every frame drawn whole, changed or not (--full-redraw, to compare with).
  void setFullRedraw(bool on) noexcept { fullRedraw_ = on; }
  // The sound device closes while nothing sounds (see AudioDevice::restWhenQuiet).
  void setSoundRests(bool on) { audio_.restWhenQuiet(on); }
  [[nodiscard]] std::string screenshot(const std::string& path) override;
  [[nodiscard]] platform::LoopOwner loopOwner() const noexcept override { return platform::LoopOwner::Program; }
  void runLoop() override;
  [[nodiscard]] bool ending() const noexcept override { return quit_; }
  [[nodiscard]] int exitStatus() const noexcept override { return exitStatus_; }

 protected:
  // ---- what the browser does its own way
  // The first frame is on the screen: the desktop prints the start's phases and ends
  // (--start-times), or opens the sound.
  virtual void firstFramePresented();
  // Every later frame is on the screen.
  virtual void laterFramePresented() {}
  // An SDL event only this port knows; true when it was one.
  virtual bool handleOwnEvent(const SDL_Event& /*event*/) { return false; }
  // After stop(): the desktop's loop sees ending() and returns.
  virtual void stopped() {}

  // ---- the pieces of a frame, for a port's own loop
  void handle(const SDL_Event& event);
  // Whether the first atlas page is on the graphics card. In the browser it arrives after
  // the program has started: until then no frame is drawn, the world does not start and
  // touches are dropped (nothing is on the screen to touch). One that cannot be had
  // stops the game with the file and the reason.
  bool firstPageIn();
  // Draws the frame; false when it would show the picture already shown (nothing to present).
  bool draw();
  // Draws and presents the frame unless it would show the picture already shown; whether it did.
  bool presentIfChanged();
  void presentFrame();
  // What the window shows was lost or changed outside the game: the next frame is drawn whole.
  void redrawWhole();
  // Ends the game for good with exit status 1, `why` on stderr.
  void stop(const std::string& why);
  // Opens the sound (once); a recipe that cannot be had stops the game with its reason.
  void openSound();
  // The loop begins: the time before does not count, and a window that went away while
  // a script ran now pauses the sound.
  void beginLoop();
  // An ad of the port's network covers the game (on) or has gone (off): the game pauses
  // as when the window is hidden (no frames, no sound, a held picture let go).
  void setAdBreak(bool on);
  // Hidden or minimised, or covered by an ad: no frames, no sound. A window without the
  // focus is not away.
  [[nodiscard]] bool away() const noexcept { return hidden_ || adBreak_; }
  [[nodiscard]] double secondsSince(Uint64 counter) const;
  [[nodiscard]] engine::World& world() noexcept { return *world_; }
  [[nodiscard]] AudioDevice& audioDevice() noexcept { return audio_; }
  [[nodiscard]] StartClock& clock() noexcept { return clock_; }
  [[nodiscard]] bool startTimes() const noexcept { return startTimes_; }
  void wake() { idle_.wake(); }

  Uint64 lastFrame_ = 0;
  bool fullRedraw_ = false;

 private:
  void setHidden(bool hidden);
  void focusLost();
  // Lets go of a press whose release will not come.
  void letGo();
  // Part of the window was uncovered: it is drawn whole and presented now, paused or not.
  void redrawExposed();
  void awayChanged(bool wasAway);
  void remakeGraphics();
  [[nodiscard]] Activity activity() const;

  // The world's side of the pointer.
  class WorldPointer final : public PointerSink {
   public:
    explicit WorldPointer(engine::World*& world) : world_(world) {}
    void down(int finger, engine::Vec2 at) override { world_->pointerDown(finger, at); }
    void move(int finger, engine::Vec2 at) override { world_->pointerMove(finger, at); }
    void up(int finger, engine::Vec2 at) override { world_->pointerUp(finger, at); }
    void cancel() override { world_->pointerCancel(); }

   private:
    engine::World*& world_;
  };
  // The stand-in ad service's break card takes the taps while it shows.
  class CardCover final : public ScreenCover {
   public:
    explicit CardCover(platform::StandinAds*& ads) : ads_(ads) {}
    [[nodiscard]] bool covering() const override { return ads_->cardVisible(); }
    void tap(float x, float y) override { ads_->hitClose(x, y); }

   private:
    platform::StandinAds*& ads_;
  };

  Window& window_;
  Graphics& graphics_;
  engine::PreferenceStore& prefs_;
  StartClock& clock_;
  bool startTimes_;
  AudioDevice audio_;
  SdlLinks links_;
  platform::StreamLog log_;
  engine::World* world_ = nullptr;
  platform::StandinAds* ads_ = nullptr;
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
  bool hidden_ = false;
  bool adBreak_ = false;
};

}  // namespace desktop
