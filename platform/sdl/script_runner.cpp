/*
 * Hands the script text to the interpreter, which drives the window through this class's hooks,
 * and turns how it ended into a number.
 */
#include "platform/sdl/script_runner.h"

namespace desktop {

// The world is kept as a pointer because restart() points it at the new one; the preferences stay
// bound.
ScriptRunner::ScriptRunner(engine::World& world, engine::PreferenceStore& prefs, Hooks hooks)
    : world_(&world), prefs_(prefs), hooks_(std::move(hooks)) {}

int ScriptRunner::runScript(std::string_view script, std::string& errors) {
  const scripting::ScriptEnd end = script_.runText(script);
  switch (end.why) {
    case scripting::ScriptEnd::Why::Done:
      return 0;
    case scripting::ScriptEnd::Why::Closed:
      return 1;
    case scripting::ScriptEnd::Why::BadLine:
      break;
  }
  errors += "script line " + std::to_string(end.line) + ": " + end.error + '\n';
  return 2;
}

}  // namespace desktop
