// A scripted trip through the whole game, for the whole-game checks: the main menu's
// buttons, the chooser, and every level chain played by `solve`. Where a button or a
// picture is not laid out yet, the trip loads the next scene itself, so it runs on the
// content as it is and covers more as the scenes grow.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game_probe.h"
#include "platform/headless/simulator.h"

namespace gametest {

// One point of the trip: what it had just done, and the state there.
struct Stage {
  std::string label;
  std::string scene;
  std::uint64_t hash = 0;
};

class Player {
 public:
  Player(const gameprobe::GameContent& content, std::uint64_t seed, std::string start = "MainMenu");

  headless::Simulator& sim() { return *sim_; }
  engine::World& world() { return sim_->world(); }
  [[nodiscard]] std::string sceneName() const;

  // Taps the first active object of that name; false when there is none.
  bool tap(const std::string& name);
  // Loads a scene (name or build index) and runs one frame.
  void enter(const std::string& target);
  // Plays the level by `solve` and waits for its end; false when it has no pictures.
  bool playLevel();
  // Records the state under `label`.
  void mark(const std::string& label);

  [[nodiscard]] const std::vector<Stage>& stages() const { return stages_; }
  // The events so far as text, one a line; with `withTimes` their frame and time too.
  [[nodiscard]] std::vector<std::string> events(bool withTimes) const;

 private:
  std::unique_ptr<headless::Simulator> sim_;
  std::vector<Stage> stages_;
};

// The main menu's buttons, then every chain from the chooser to its end.
void journey(Player& player);

}  // namespace gametest
