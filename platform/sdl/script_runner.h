// Runs game-sim's script commands (scripting/script.h) against the window's own world,
// one frame a step as game-sim does, so a script can drive the real game on the screen
// and end in a screenshot. The commands are scripting::ScriptInterpreter's; this class
// lends it the window's frames and restart.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services.h"
#include "engine/world.h"
#include "scripting/script.h"
#include "scripting/script_interpreter.h"

namespace desktop {

class ScriptRunner final : private scripting::ScriptHost {
 public:
  struct Hooks {
    // Runs one frame of `dt` seconds and shows it; false once the player has closed the window.
    std::function<bool(double dt)> frame;
    // Starts the program again (same preferences, in-memory state reset); the new world.
    std::function<engine::World&()> restart;
  };

  ScriptRunner(engine::World& world, engine::PreferenceStore& prefs, Hooks hooks);

  // Runs one command; the text says why it could not.
  std::optional<std::string> run(const scripting::Command& command) { return script_.run(command); }
  // Runs a script (the text of its file) to its end: 0 when every line ran, 2 after a bad
  // line (added to `errors` with its line number, as a line of its own), 1 when the window
  // was closed on the way.
  int runScript(std::string_view script, std::string& errors);
  // The frame time of the script's frames (game-sim's default 1/60 s until `dt` changes it).
  [[nodiscard]] double dt() const noexcept { return script_.dt(); }
  [[nodiscard]] bool closed() const noexcept { return script_.closed(); }

  // The objects a selector matches, in scene order.
  [[nodiscard]] std::vector<engine::GameObject*> select(const scripting::Selector& s) const {
    return script_.select(s);
  }
  // Plays the current level as a child who knows no rules would: each picture that can
  // still be moved is dragged onto each trigger object in turn. Returns the catches.
  int solve() { return script_.solve(); }

 private:
  engine::World& world() override { return *world_; }
  engine::PreferenceStore& prefs() override { return prefs_; }
  bool frame(double dt) override { return hooks_.frame(dt); }
  void restart() override { world_ = &hooks_.restart(); }

  engine::World* world_;
  engine::PreferenceStore& prefs_;
  Hooks hooks_;
  scripting::ScriptInterpreter script_{*this};
};

}  // namespace desktop
