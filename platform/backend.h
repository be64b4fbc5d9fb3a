// What every platform port supplies to the game session above it, and nothing more: the
// world's services that touch the system (audio out, preferences, opening a link, the
// debug log, the player's languages), the window or canvas with its input and the
// presenting of the world's draw list, and who owns the loop. Each port implements it in
// its own folder: the desktop's SDL window (platform/sdl/sdl_backend.h), the browser's
// canvas (platform/web/browser_backend.h), the headless clock
// (platform/headless/headless_backend.h). The session (apps/common/game_session.h) is
// written once against it.
//
// Every call here is made at most a few times a frame; what is done per drawn item
// stays inside the port.
#pragma once

#include <string>
#include <vector>

#include "engine/services.h"
#include "engine/world.h"

namespace game {
class AdService;
}

namespace platform {

class StandinAds;

// Who runs the frames when no script does.
enum class LoopOwner {
  Program,       // the port's own loop, which sleeps while nothing moves (the desktop)
  Browser,       // the browser's animation frames: runLoop() never returns
  VirtualClock,  // nobody: frames run only as a script asks for them (headless)
};

class Backend {
 public:
  virtual ~Backend() = default;

  // ---- the world's services that the port supplies
  [[nodiscard]] virtual engine::AudioOutput& audio() noexcept = 0;
  [[nodiscard]] virtual engine::PreferenceStore& preferences() noexcept = 0;
  [[nodiscard]] virtual engine::LinkOpener& links() noexcept = 0;
  [[nodiscard]] virtual engine::DebugLog& debugLog() noexcept = 0;
  // The languages the player prefers, most preferred first ("de_DE", "en-GB", ...).
  [[nodiscard]] virtual std::vector<std::string> preferredLanguages() = 0;
  // True when the device asks for less motion (the browser's prefers-reduced-motion); the
  // game's own choice, where one is kept, overrides it.
  [[nodiscard]] virtual bool prefersLessMotion() { return false; }
  // Hears the name of every scene the game enters (the browser's page takes a new version
  // of the game at its main menu); the others ignore it.
  virtual void sceneEntered(const std::string& name) = 0;

  // The port's own ad network, for the publisher the settings name (`client`; test ads
  // only in `testMode`): made at the first call and kept for the next builds. nullptr
  // where the port has none: the stand-in's break card is shown instead.
  [[nodiscard]] virtual game::AdService* adNetwork(const std::string& client, bool testMode) = 0;

  // ---- the game shown: the session calls it after each build of a world, before the
  // world's first frame; the port keeps both until the next call.
  virtual void attach(engine::World& world, StandinAds& ads) = 0;

  // ---- a frame asked for by the session (a script, the settling before a screenshot)
  // Feeds the input that came since the last frame; false once the game is to end.
  virtual bool pollInput() = 0;
  // Steps the world by `dt` seconds, with what the port does after each step.
  virtual void step(double dt) = 0;
  // Draws the world's draw list (and what covers it) and puts it on the screen.
  virtual void present() = 0;
  // Seconds on the port's monotonic clock, and a wait on it.
  [[nodiscard]] virtual double now() = 0;
  virtual void sleep(double seconds) = 0;
  // While on, a script drives the frames: the player's pointer is not fed to the world,
  // and the game does not pause when its window goes away.
  virtual void setScripted(bool on) = 0;
  // Draws the world and writes the picture to `path` as PNG; empty, or why it failed.
  [[nodiscard]] virtual std::string screenshot(const std::string& path) = 0;

  // ---- the loop
  [[nodiscard]] virtual LoopOwner loopOwner() const noexcept = 0;
  // Runs the player's frames until the game ends (Browser: never returns).
  virtual void runLoop() = 0;
  // True once the game is to end: closed by the player, or stopped by the port.
  [[nodiscard]] virtual bool ending() const noexcept = 0;
  // 0, or 1 once the port stopped the game for good (the reason is on stderr).
  [[nodiscard]] virtual int exitStatus() const noexcept = 0;
};

}  // namespace platform
