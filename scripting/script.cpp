/*
 * Turns one line of script text into a Command to run, or into an error text for the person who
 * wrote it. The comment is cut off, the rest is split into words, and the first word picks a
 * branch that checks the number of arguments before it reads them. Nothing here touches a world: a
 * selector is checked for its form, and whether it matches an object shows when the command runs.
 */
#include "scripting/script.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/keys.h"

namespace scripting {

namespace {

// The words are views into `line`, so they last only as long as its text; parseCommand copies what
// a Command keeps. A '\r' counts as a blank, so lines ending in CRLF parse like the others.
std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// strtod needs a terminated string, which a view does not promise, hence the copy. It must use up
// the whole word: "5s" stops at the s and is refused, and "nan", which it does read, falls to the
// finite check.
std::optional<double> toNumber(std::string_view s) {
  if (s.empty() || s.size() > 64) return std::nullopt;
  std::string copy(s);
  char* end = nullptr;
  const double d = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(d) || std::fabs(d) > 1e9) return std::nullopt;  // fits a float
  return d;
}

// from_chars reports overflow through `ec` and stops "2.5" at the dot, so both are refused.
// Negative numbers pass; the callers check the range.
std::optional<long long> toCount(std::string_view s) {
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// The selector is tried first, so "name=a,b" means an object called a,b and not a point.
std::optional<Target> parseTarget(std::string_view s) {
  if (auto sel = parseSelector(s)) return Target{sel, {}};
  const auto comma = s.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto x = toNumber(s.substr(0, comma));
  auto y = toNumber(s.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return Target{std::nullopt, {static_cast<float>(*x), static_cast<float>(*y)}};
}

}  // namespace

// "name=Box[2]" gives By::Name, value "Box", nth 2 and indexed true; "name=Box" leaves nth 0 and
// indexed false.
std::optional<Selector> parseSelector(std::string_view text) {
  const auto eq = text.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  Selector s;
  const std::string_view by = text.substr(0, eq);
  if (by == "name") s.by = Selector::By::Name;
  else if (by == "tag") s.by = Selector::By::Tag;
  else if (by == "class") s.by = Selector::By::Class;
  else return std::nullopt;
  std::string_view value = text.substr(eq + 1);
  if (!value.empty() && value.back() == ']') {
    // Only a bracket pair at the very end is an index, and the last '[' opens it: "a[1][2]" is the
    // value "a[1]" with nth 2.
    const auto open = value.rfind('[');
    if (open == std::string_view::npos) return std::nullopt;
    auto k = toCount(value.substr(open + 1, value.size() - open - 2));
    if (!k || *k < 0 || *k > 1000000) return std::nullopt;
    s.nth = static_cast<int>(*k);
    s.indexed = true;
    value = value.substr(0, open);
  }
  // Tested after the index is cut off, so "name=[2]" is refused as well.
  if (value.empty()) return std::nullopt;
  s.value = std::string(value);
  return s;
}

std::variant<Command, ScriptError> parseCommand(std::string_view line) {
  // '#' cuts even inside a word, so no name or preference value can contain one.
  if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  const auto w = split(line);
  Command c;
  if (w.empty()) return c;
  const std::string_view cmd = w[0];
  auto argc = [&](std::size_t lo, std::size_t hi) { return w.size() - 1 >= lo && w.size() - 1 <= hi; };
  auto bad = [&](const std::string& why) { return ScriptError{std::string(cmd) + ": " + why}; };

  if (cmd == "dt" || cmd == "wait") {
    if (!argc(1, 1)) return bad("expected one number of seconds");
    auto v = toNumber(w[1]);
    if (!v || *v < 0 || *v > 86400) return bad("expected a number of seconds from 0 to 86400");
    // framesToWait divides by this number, so it stays clear of zero. How many frames a wait comes
    // to depends on the frame time then in force, so that limit is checked in
    // ScriptInterpreter::run.
    if (cmd == "dt" && !(*v >= 1e-4)) return bad("the frame time must be at least 0.0001 s");
    c.kind = cmd == "dt" ? Command::Kind::Dt : Command::Kind::Wait;
    c.number = *v;
  } else if (cmd == "frames") {
    if (!argc(1, 1)) return bad("expected a number of frames");
    auto n = toCount(w[1]);
    if (!n || *n < 0 || *n > kMostFramesPerLine)
      return bad("expected a whole number of frames from 0 to " + std::to_string(kMostFramesPerLine));
    c.kind = Command::Kind::Frames;
    c.count = *n;
  } else if (cmd == "press" || cmd == "move") {
    if (!argc(2, 2)) return bad("expected X Y");
    auto x = toNumber(w[1]);
    auto y = toNumber(w[2]);
    if (!x || !y) return bad("expected two numbers");
    c.kind = cmd == "press" ? Command::Kind::Press : Command::Kind::Move;
    c.point = {static_cast<float>(*x), static_cast<float>(*y)};
  } else if (cmd == "release" || cmd == "restart" || cmd == "solve") {
    if (!argc(0, 0)) return bad("takes no arguments");
    c.kind = cmd == "release" ? Command::Kind::Release : cmd == "restart" ? Command::Kind::Restart : Command::Kind::Solve;
  } else if (cmd == "tap") {
    if (!argc(1, 1)) return bad("expected a selector");
    auto s = parseSelector(w[1]);
    if (!s) return bad("expected name=NAME, tag=TAG or class=CLASS, optionally followed by [K]");
    c.kind = Command::Kind::Tap;
    c.selector = *s;
    c.hasSelector = true;
  } else if (cmd == "drag" || cmd == "hold") {
    // STEPS is optional, so `w` holds four or five words; the count is checked first so that w[2]
    // exists.
    if (!argc(3, 4) || w[2] != "to") return bad("expected SELECTOR to TARGET [STEPS]");
    auto s = parseSelector(w[1]);
    if (!s) return bad("expected a selector before \"to\"");
    auto t = parseTarget(w[3]);
    if (!t) return bad("expected a selector or X,Y after \"to\"");
    c.count = 10;
    if (w.size() == 5) {
      auto n = toCount(w[4]);
      if (!n || *n < 1 || *n > 100000) return bad("expected a whole number of steps from 1 to 100000");
      c.count = *n;
    }
    c.kind = cmd == "drag" ? Command::Kind::Drag : Command::Kind::Hold;
    c.selector = *s;
    c.hasSelector = true;
    c.target = *t;
  } else if (cmd == "load") {
    if (!argc(1, 1)) return bad("expected a scene name or build index");
    c.kind = Command::Kind::Load;
    c.text = std::string(w[1]);
  } else if (cmd == "pref") {
    if (!argc(1, 2)) return bad("expected KEY VALUE");
    c.kind = Command::Kind::Pref;
    c.text = std::string(w[1]);
    // A key alone is accepted and gets an empty value.
    c.value = w.size() == 3 ? std::string(w[2]) : std::string();
  } else if (cmd == "key") {
    if (!argc(1, 1) || !engine::keyNamed(w[1]))
      return bad("expected a key: space, enter, tab, left, right, up, down or a digit 0 to 9");
    c.kind = Command::Kind::Key;
    c.text = std::string(w[1]);
  } else if (cmd == "dump") {
    if (!argc(0, 1)) return bad("expected at most one selector");
    c.kind = Command::Kind::Dump;
    if (w.size() == 2) {
      auto s = parseSelector(w[1]);
      if (!s) return bad("expected name=NAME, tag=TAG or class=CLASS, optionally followed by [K]");
      c.selector = *s;
      c.hasSelector = true;
    }
  } else {
    return ScriptError{"unknown command \"" + std::string(cmd) + "\""};
  }
  return c;
}

}  // namespace scripting
