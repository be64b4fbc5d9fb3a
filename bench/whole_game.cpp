/*
 * Runs a simulator script command by command and tallies how its levels end. A solve on a level is
 * settled by comparing scenes: at once if the solve itself left the level, otherwise after the
 * next command that is not empty has run. The first line that fails to parse or run ends the
 * script.
 */
#include "whole_game.h"

#include <variant>

#include "bench_support.h"
#include "engine/scene_data.h"
#include "scripting/script.h"

namespace bench {

WholeGame playScript(headless::Simulator& sim, std::istream& script) {
  WholeGame run;
  const engine::SceneDef* solved = nullptr;  // the level of the last solve, until the next command
  std::string line;
  for (int number = 1; std::getline(script, line); ++number) {
    auto parsed = scripting::parseCommand(line);
    if (auto* e = std::get_if<scripting::ScriptError>(&parsed)) {
      run.error = "line " + std::to_string(number) + ": " + e->text;
      break;
    }
    const auto& command = std::get<scripting::Command>(parsed);
    if (command.kind == scripting::Command::Kind::None) continue;
    const engine::SceneDef* before = sim.world().currentScene();
    if (auto why = sim.run(command)) {
      run.error = "line " + std::to_string(number) + ": " + *why;
      break;
    }
    // Checked after the command has run, so a wait behind the solve gives the level time to move
    // on.
    if (solved) {
      if (sim.world().currentScene() != solved) {
        ++run.completed;
      } else {
        run.stuck.push_back(solved->name);
      }
      solved = nullptr;
    }
    if (command.kind == scripting::Command::Kind::Solve && before && isLevel(before->name)) {
      ++run.levels;
      solved = before;
      if (sim.world().currentScene() != before) {  // finished within the solve itself
        ++run.completed;
        solved = nullptr;
      }
    }
  }
  // A solve at the end of the script has no later command to settle it.
  if (solved) run.stuck.push_back(solved->name);
  run.frames = sim.world().frame();
  return run;
}

std::string wholeGameScriptPath() { return std::string(GAME_BENCH_DIR) + "/whole_game.sim"; }

}  // namespace bench
