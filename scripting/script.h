// game-sim's script language: one command a line, '#' starts a comment.
//
//   dt SECONDS | frames N | wait SECONDS | press X Y | move X Y | release
//   tap SELECTOR | drag SELECTOR to TARGET [STEPS] | hold SELECTOR to TARGET [STEPS]
//   load SCENE | pref KEY VALUE | dump [SELECTOR] | restart | solve
//
// SELECTOR is name=NAME, tag=TAG or class=CLASS, optionally followed by [K] (the K-th
// match in scene order, from 0). TARGET is a SELECTOR or X,Y.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/math.h"

namespace scripting {

// The most frames one line may run: `frames N`, and a `wait` at the frame time then in force.
inline constexpr long long kMostFramesPerLine = 10'000'000;

struct Selector {
  enum class By { Name, Tag, Class } by = By::Name;
  std::string value;
  int nth = 0;
  bool indexed = false;  // [K] was given
};

struct Target {
  std::optional<Selector> selector;
  engine::Vec2 point;
};

struct Command {
  enum class Kind { None, Dt, Frames, Wait, Press, Move, Release, Tap, Drag, Hold, Load, Pref, Dump, Restart, Solve, Key };
  Kind kind = Kind::None;  // None: an empty or comment line
  double number = 0;       // dt, wait
  long long count = 0;     // frames, steps
  engine::Vec2 point;      // press, move
  Selector selector;       // tap, drag, hold, dump
  bool hasSelector = false;
  Target target;           // drag, hold
  std::string text;        // load (scene), pref (key), key (its name)
  std::string value;       // pref
};

struct ScriptError {
  std::string text;
};

// Parses one line; an empty or comment line gives Kind::None.
[[nodiscard]] std::variant<Command, ScriptError> parseCommand(std::string_view line);
// Parses "name=X[2]" and the like.
[[nodiscard]] std::optional<Selector> parseSelector(std::string_view text);

}  // namespace scripting
