// The game session, written once for every port the game runs on (the desktop's window,
// the browser's canvas; the tests run it over the headless port). It builds the world
// with its services (those that touch the system come from the port's backend), picks
// the texts' language and the first scene, builds it all again on a script's `restart`,
// runs a script frame by frame at the script's pace, settles the start before a
// screenshot, and otherwise hands the frames to the port's loop (platform/backend.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "engine/scene_catalogue.h"
#include "engine/world.h"
#include "game_settings/settings.h"
#include "platform/backend.h"
#include "platform/common/seeded_random.h"
#include "platform/common/standin_ads.h"
#include "platform/common/stream_services.h"
#include "platform/sdl/start_clock.h"

namespace game {

struct SessionOptions {
  std::string scene = "MainMenu";          // the first scene: a name or a build index
  std::optional<std::string> script;       // game-sim's commands, one frame a step
  std::optional<std::string> screenshot;   // a PNG once the script (or the start) is done
  bool fast = false;                       // script frames as fast as they can be made
  bool printEvents = false;                // the game's events as JSON lines on stdout
  std::optional<std::uint64_t> seed;       // the same random pictures every run (else the clock's)
  std::string program = "little-sorters";  // the name in front of its messages on stderr
};

class GameSession {
 public:
  // `languages`: those the game has its texts in. `clock`, when given, notes when the
  // sounds and the first scene are made. The world is built at once.
  GameSession(SessionOptions options, const engine::SceneCatalogue& catalogue, const engine::Registry& registry,
              game::Settings settings, std::vector<std::string> languages, engine::Diagnostics& diag,
              platform::Backend& backend, desktop::StartClock* clock = nullptr);
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Runs the script and the screenshot, or the player's frames; the exit status (0, 1 when
  // the game failed or stopped, 2 after a bad script line).
  int run();

  [[nodiscard]] engine::World& world() noexcept { return *world_; }

 private:
  void build();
  bool scriptFrame(double dt);
  int runScript(const std::string& path);
  int screenshot(const std::string& path);
  int fail(const std::string& message) const;

  SessionOptions options_;
  const engine::SceneCatalogue& catalogue_;
  const engine::Registry& registry_;
  game::Settings settings_;
  std::vector<std::string> languages_;
  engine::Diagnostics& diag_;
  platform::Backend& backend_;
  desktop::StartClock* clock_;
  platform::PrintedEvents events_;
  platform::SeededRandom random_;
  std::unique_ptr<platform::StandinAds> ads_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace game
