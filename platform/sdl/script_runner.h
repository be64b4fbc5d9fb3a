// Runs game-sim's script commands (platform/headless/script.h) against the window's
// own world, one frame a step as game-sim does, so a script can drive the real game
// on the screen and end in a screenshot.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services.h"
#include "engine/world.h"
#include "platform/headless/script.h"
#include "platform/headless/scripted_hand.h"

namespace desktop {

class ScriptRunner {
 public:
  struct Hooks {
    // Runs one frame of `dt` seconds and shows it; false once the player has closed the window.
    std::function<bool(double dt)> frame;
    // Starts the program again (same preferences, in-memory state reset); the new world.
    std::function<engine::World&()> restart;
  };

  ScriptRunner(engine::World& world, engine::PreferenceStore& prefs, Hooks hooks);

  // Runs one command; the text says why it could not.
  std::optional<std::string> run(const headless::Command& command);
  // Runs a script (the text of its file) to its end: 0 when every line ran, 2 after a bad
  // line (added to `errors` with its line number, as a line of its own), 1 when the window
  // was closed on the way.
  int runScript(std::string_view script, std::string& errors);
  // The frame time of the script's frames (game-sim's default 1/60 s until `dt` changes it).
  [[nodiscard]] double dt() const noexcept { return dt_; }
  [[nodiscard]] bool closed() const noexcept { return closed_; }

  // The objects a selector matches, in scene order.
  [[nodiscard]] std::vector<engine::GameObject*> select(const headless::Selector& s) const;
  // Plays the current level as a child who knows no rules would: each picture that can
  // still be moved is dragged onto each trigger object in turn. Returns the catches.
  int solve();

 private:
  bool step();
  headless::ScriptedHand hand();
  [[nodiscard]] engine::GameObject* selectOne(const headless::Selector& s) const;

  engine::World* world_;
  engine::PreferenceStore& prefs_;
  Hooks hooks_;
  double dt_ = 1.0 / 60.0;
  engine::Vec2 lastPointer_;
  bool closed_ = false;
};

}  // namespace desktop
