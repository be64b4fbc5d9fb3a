// Runs the script language (scripting/script.h) on a program's world: game-sim and the
// tests on the headless clock, the desktop window with --script on the screen. What
// differs between them (how a frame runs, how the program starts again) is the host's;
// everything a command does is written here once, so one script plays the same on both.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services.h"
#include "engine/world.h"
#include "scripting/script.h"
#include "scripting/scripted_hand.h"

namespace scripting {

// What a program lends the interpreter.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // The world the script plays on now (a restart makes a new one).
  [[nodiscard]] virtual engine::World& world() = 0;
  // The preferences `pref` writes.
  [[nodiscard]] virtual engine::PreferenceStore& prefs() = 0;
  // Runs one frame of `dt` seconds; false when no more frames can run (the window was
  // closed), which ends the script.
  virtual bool frame(double dt) = 0;
  // Starts the program again: same preferences, in-memory state reset, the first scene
  // asked for (entered in the next frame).
  virtual void restart() = 0;
};

// Asks for a scene by name or build index (engine::parseBuildIndex), entered in the next frame.
void loadSceneByNameOrIndex(engine::World& world, std::string_view nameOrIndex);

// How a script run ended.
struct ScriptEnd {
  enum class Why { Done, BadLine, Closed } why = Why::Done;
  int line = 0;       // the bad line's number, from 1
  std::string error;  // why it is bad
};

class ScriptInterpreter {
 public:
  explicit ScriptInterpreter(ScriptHost& host) : host_(host) {}

  // ---- the clock: the frame time of the script's frames (1/60 s until `dt` changes it)
  void setDt(double dt) noexcept { dt_ = dt; }
  [[nodiscard]] double dt() const noexcept { return dt_; }
  // Runs `n` frames, fewer when the host can run no more.
  void frames(long long n);
  // Runs frames until `seconds` of game time have passed.
  void waitSeconds(double seconds);
  // The frames `waitSeconds(seconds)` runs at the current frame time.
  [[nodiscard]] long long framesToWait(double seconds) const noexcept;
  // Whether the host could run no more frames.
  [[nodiscard]] bool closed() const noexcept { return closed_; }

  // ---- the pointer (world coordinates), taking effect in the next frame
  void press(engine::Vec2 at);
  void move(engine::Vec2 at);
  void release();

  // ---- commands
  // Runs one parsed command; an error text when it cannot.
  std::optional<std::string> run(const Command& c);
  // Runs a script line by line to its end, its first bad line, or the host's last frame.
  // `nextLine` gives the lines in turn (false once there are none); a stream's lines are
  // read as they come, so that a script piped in runs while it is being written.
  ScriptEnd runLines(const std::function<bool(std::string&)>& nextLine);
  ScriptEnd runScript(std::istream& in);
  // The same for a whole script in memory (no stream: the browser's build has none).
  ScriptEnd runText(std::string_view text);
  // Plays the current level as a child who knows no rules would: every picture that can
  // still be moved is dragged onto every trigger object in turn. Returns the catches made.
  int solve();

  // The objects a selector matches in the current world, in scene order.
  [[nodiscard]] std::vector<engine::GameObject*> select(const Selector& s) const;
  // The selector's `[K]`-th match, or null.
  [[nodiscard]] engine::GameObject* selectOne(const Selector& s) const;

 private:
  bool step();
  ScriptedHand hand();

  ScriptHost& host_;
  double dt_ = 1.0 / 60.0;
  engine::Vec2 lastPointer_;
  bool closed_ = false;
};

}  // namespace scripting
